// The two sounds of a move and the samples they play. The rules play them;
// the assets fill the samples from the data folder at start-up, and until
// then (or with no sound device) a sound is a null sample, which the library
// ignores.
#ifndef TARNOWEN_MOVE_SOUND_H
#define TARNOWEN_MOVE_SOUND_H

#include <allegro.h>

extern SAMPLE *mine_sample;          // wav/mine.wav; init_samples (assets.h)
extern SAMPLE *block_sample;         // wav/block.wav; init_samples (assets.h)

// The sounds of a move.
enum class MoveSound {
   MINE,    // a mine was flagged
   BLOCK,   // a cell was opened
};

// Plays the sound once, at half volume, centred, at its own pitch, through
// game_play_sample. Whether sound is on is the caller's rule.
void play_move_sound(MoveSound sound);

#endif
