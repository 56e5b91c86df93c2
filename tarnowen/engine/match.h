// Matches between two players on the game's own boards and rules: a
// built-in level or any program that speaks the engine protocol. Each board
// is played twice, the seats swapped, so neither side gains from moving
// first. The runner also measures how well the chances match what lies
// under the covers (the calibration table).
#ifndef TARNOWEN_ENGINE_MATCH_H
#define TARNOWEN_ENGINE_MATCH_H

#include "tarnowen/engine/levels.h"
#include "tarnowen/engine/solver.h"

#include <cstdio>
#include <string>
#include <vector>

// How long a program may take over one move before it loses the game.
constexpr int PROGRAM_ANSWER_MS = 10000;

struct MatchPlayer {
   std::string name;                     // as the report names it
   const ComputerLevel *level = nullptr;  // a built-in level, or
   std::string program;                   // a command run by /bin/sh
};

enum class BoardLaying {
   GAME,     // the game's own pass scheme, from seeds S, S+1, ...
   UNIFORM,  // 51 cells chosen evenly, from the same seeds
};

struct MatchOptions {
   MatchPlayer players[2];
   int games = 100;
   unsigned seed = 1;
   BoardLaying laying = BoardLaying::GAME;
};

struct MatchFigures {
   int games = 0;
   int wins[2] = {0, 0};
   long margin = 0;                      // mines of player 0 less player 1's, summed
   std::vector<double> move_ms[2];       // every move's time, per player
   std::vector<std::string> faults;      // the illegal moves, one line each
};

// Lays the board of one seed into the game's state, all covered and both
// seats at 0 flags, with the game's rules: the pass scheme through the
// board clock, or mines placed evenly and numbered by the game.
void lay_match_board(unsigned seed, BoardLaying laying);

MatchFigures play_match(const MatchOptions &options);

// The Wilson score interval, 95%, of `wins` in `games`.
void wilson_interval(int wins, int games, double *low, double *high);

// The report: wins, the interval, the mean margin, the move times.
void print_match(const MatchOptions &options, const MatchFigures &figures, std::FILE *out);

// Plays `games` games of `level` against itself and compares the chances
// it is given before each move with the mines under the covers, in bands
// of a tenth. Prints the table.
// With rows, the chances weigh the placements by the rows' odds.
void print_calibration(const ComputerLevel &level, int games, unsigned seed, BoardLaying laying,
                       const RowOdds *rows, std::FILE *out);

#endif
