// A whole computer-against-computer game from a seed, for the cpu_game tool
// and the pinned transcript test.
#include "tarnowen/rules/cpu_game.h"

#include "platform/platform.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

#include <cstdio>

namespace {

time_t chosen_seed;

time_t seed_clock(time_t *out)
{
   if (out)
      *out = chosen_seed;
   return chosen_seed;
}

void new_board_from(unsigned seed)
{
   time_t (*saved_clock)(time_t *) = board_clock;
   chosen_seed = static_cast<time_t>(seed);
   board_clock = seed_clock;
   new_board();
   board_clock = saved_clock;
}

// Lets the clock run until the computer may move, as the timer would; gives
// the milliseconds that took, or -1 when no wait lets it move (a person's
// turn, or the game is won).
long wait_for_the_delay()
{
   const long longest = static_cast<long>(cpu_play_time) + 1;
   for (long waited = 0; waited <= longest; waited++, cpu_time++)
      if (cpu_may_move())
         return waited;
   return -1;
}

}  // namespace

std::string play_cpu_game(unsigned seed, long *waited_ms)
{
   new_board_from(seed);
   player[0].type = PLAYER_CPU;
   player[1].type = PLAYER_CPU;
   turn = 0;
   sound_status = 0;
   cpu_time = 0;
   cpu_play_time = 0;

   long waited_in_all = 0;
   std::string transcript;
   char line[128];
   // Every move uncovers at least one covered cell, so a game has at most
   // one move per cell.
   for (int number = 1; number <= BOARD_SIZE * BOARD_SIZE; number++) {
      const long waited = wait_for_the_delay();
      if (waited < 0)
         break;
      waited_in_all += waited;
      int mover = turn;
      int row, column, flagged;
      if (!cpu_move(&row, &column, &flagged))
         break;
      std::snprintf(line, sizeof line,
                    "move %d: player %d row %d column %d flagged %d turn %d mines %d %d\n",
                    number, mover, row, column, flagged, turn, player[0].mines, player[1].mines);
      transcript += line;
   }

   if (waited_ms)
      *waited_ms = waited_in_all;
   const int winner = has_won(player[0]) ? 0 : has_won(player[1]) ? 1 : -1;
   if (winner < 0) {
      transcript += "winner: none\n";
   } else {
      std::snprintf(line, sizeof line, "winner: player %d with %d mines to %d\n", winner,
                    player[winner].mines, player[1 - winner].mines);
      transcript += line;
   }
   return transcript;
}
