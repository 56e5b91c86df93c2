// The table of computer levels and the look-ups over it.
#include "tarnowen/engine/levels.h"

#include "tarnowen/rules/state.h"

// Weakest first. A level's seat type is its entry in the seat lists and
// the stored "p1type" / "p2type"; -1 keeps it to the engine program.
const ComputerLevel computer_levels[] = {
   {"cpu", "Cpu", PLAYER_CPU, choose_cpu_move},
   {"sharp", "Sharp", PLAYER_SHARP, choose_sharp_move},
   {"cunning", "Cunning", PLAYER_CUNNING, choose_cunning_move},
};
const std::size_t computer_level_count = sizeof computer_levels / sizeof computer_levels[0];

const ComputerLevel *find_level(const std::string &name)
{
   for (const ComputerLevel &level : computer_levels)
      if (name == level.name)
         return &level;
   return nullptr;
}

const ComputerLevel *level_of_seat_type(int type)
{
   if (type < 0)
      return nullptr;
   for (const ComputerLevel &level : computer_levels)
      if (level.seat_type == type)
         return &level;
   return nullptr;
}

const ComputerLevel &strongest_level(void)
{
   const ComputerLevel *strongest = &computer_levels[0];
   for (const ComputerLevel &level : computer_levels)
      if (level.seat_type >= 0)
         strongest = &level;
   return *strongest;
}
