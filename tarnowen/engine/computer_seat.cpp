// The computer seats of a game: "Cpu" through the rules, the other levels
// through the engine, all paced by the same rule.
#include "tarnowen/engine/computer_seat.h"

#include "tarnowen/engine/levels.h"
#include "tarnowen/engine/position.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

#include <random>
#include <string>

namespace {

// The waits after a move, as "Cpu" draws them from the standard generator.
constexpr int SHORTEST_WAIT_MS = 500;
constexpr int LONGEST_WAIT_MS = 1500;

}  // namespace

EngineRandom &seat_random(void)
{
   static EngineRandom rng((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                           std::random_device{}());
   return rng;
}

int computer_move(int *row, int *column, int *flagged)
{
   const int type = player[turn].type;
   if (type == PLAYER_CPU)
      return cpu_move(row, column, flagged);  // its draws stay the old ones
   const ComputerLevel *level = level_of_seat_type(type);
   if (!level)
      return 0;
   int x = 0, y = 0;
   std::string why;
   if (!level->choose(position_from_game(), seat_random(), &x, &y, &why))
      return 0;
   const int result = unspoof(y, x);
   cpu_time = 0;
   cpu_play_time = seat_random().between(SHORTEST_WAIT_MS, LONGEST_WAIT_MS);
   *row = y;
   *column = x;
   *flagged = result;
   return 1;
}

int computer_idle_move(void)
{
   if (!cpu_may_move())
      return 0;
   int row, column, flagged;
   return computer_move(&row, &column, &flagged);
}
