// The game's resources: the globals that hold every font, sound and picture,
// their loading at start-up, and the two sounds of a move, which the rules
// play through this module.
#ifndef TARNOWEN_ASSETS_H
#define TARNOWEN_ASSETS_H

#include <allegro.h>

extern DATAFILE *font_datafile;      // fonts.dat, kept so its fonts stay owned; init_fonts
extern FONT *big_font;               // fonts.dat object 1: titles; init_fonts
extern FONT *default_font;           // the library's built-in font; init_fonts
extern SAMPLE *mine_sample;          // wav/mine.wav; init_samples
extern SAMPLE *block_sample;         // wav/block.wav; init_samples
extern BITMAP *game_tiles[3];        // water, block, bomb; init_bitmaps
extern BITMAP *flags_bmps[2];        // blue and red flag; init_bitmaps
extern BITMAP *turnbox[3];           // blue box, red box, panel background; init_bitmaps
extern BITMAP *windowed_button[2];   // window, fullscreen; init_bitmaps
extern BITMAP *sound_button[2];      // sounds off, sounds on; init_bitmaps
extern BITMAP *instructions_picture; // the instructions screen's background; init_bitmaps

// Each loads its files into the globals above and returns 0. A file that is
// missing or damaged is reported by name (startup_failure) and gives -1.
int init_fonts(void);
int init_samples(void);
int init_bitmaps(void);

// The sounds of a move.
enum class MoveSound {
   MINE,    // a mine was flagged
   BLOCK,   // a cell was opened
};

// Plays the sound once, at half volume, centred, at its own pitch, through
// game_play_sample. Whether sound is on is the caller's rule.
void play_move_sound(MoveSound sound);

#endif
