// The computer levels: the old "Cpu" rule and the levels that reckon the
// chances, one row each, with the names the engine program and the seat
// lists use. Every level decides from the visible position alone and draws
// from the random generator it is given, never from the standard one.
#ifndef TARNOWEN_ENGINE_LEVELS_H
#define TARNOWEN_ENGINE_LEVELS_H

#include "tarnowen/engine/engine_random.h"
#include "tarnowen/engine/position.h"

#include <cstddef>
#include <string>

struct ComputerLevel {
   const char *name;    // the engine program's name, lower case
   const char *title;   // the seat list's entry and the name a seat takes
   int seat_type;       // PLAYER::type of a seat playing it; -1 when not offered
   // Writes the chosen covered cell; false with the reason when there is
   // none (nothing covered, or no placement of the mines fits the numbers).
   bool (*choose)(const Position &position, EngineRandom &rng, int *column, int *row,
                  std::string *why);
};

// Weakest first; "cpu" is the first row.
extern const ComputerLevel computer_levels[];
extern const std::size_t computer_level_count;

// The row of that name, or null.
const ComputerLevel *find_level(const std::string &name);
// The row a seat of that type plays, or null (a person, or a type the game
// does not know).
const ComputerLevel *level_of_seat_type(int type);
// The strongest level the game offers: the engine program's default.
const ComputerLevel &strongest_level(void);

// The levels' own choices, for the tests and the benchmark.
bool choose_cpu_move(const Position &position, EngineRandom &rng, int *column, int *row,
                     std::string *why);
bool choose_sharp_move(const Position &position, EngineRandom &rng, int *column, int *row,
                       std::string *why);
bool choose_cunning_move(const Position &position, EngineRandom &rng, int *column, int *row,
                         std::string *why);

#endif
