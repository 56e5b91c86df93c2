// The game-state reset between tests.
#include "support/game_state.h"

#include "tarnowen/rules/state.h"

void reset_game_state()
{
   turn = 0;
   play_again = 0;
   sound_status = 1;
   cpu_time = 0;
   cpu_play_time = 0;
   cpu_pace = CPU_PACE_NORMAL;
   clear_player_scores();
}
