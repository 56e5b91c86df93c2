// The samples of a move's two sounds and their playing.
#include "tarnowen/rules/move_sound.h"

#include "platform/platform.h"

SAMPLE *mine_sample = nullptr;
SAMPLE *block_sample = nullptr;

void play_move_sound(MoveSound sound)
{
   SAMPLE *sample = sound == MoveSound::MINE ? mine_sample : block_sample;
   game_play_sample(sample, 128, 128, 1000, 0);
}
