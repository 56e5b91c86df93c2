// Lays out many boards from consecutive clock readings and prints how the
// mines spread over the rows:  board_stats [BOARDS [FIRST_SEED]]
#include "platform/platform.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Seed for the next layout: main stores first_seed + b here before each board, and counting_clock
// reports it as the current time.
time_t next_seed;

// Follows the contract of time(), but does not advance by itself, so repeated calls during one
// layout all get the same seed.
time_t counting_clock(time_t *out)
{
   if (out)
      *out = next_seed;
   return next_seed;
}

long parse_count(const char *text, const char *what)
{
   char *end = nullptr;
   long value = std::strtol(text, &end, 10);
   // Rejects text without leading digits, trailing characters as in "12x", and negatives; failure
   // ends the program with status 2, so callers need no check.
   if (end == text || *end != '\0' || value < 0) {
      std::fprintf(stderr, "board_stats: not a %s: %s\n", what, text);
      std::exit(2);
   }
   return value;
}

}  // namespace

int main(int argc, char **argv)
{
   if (argc > 3) {
      std::fprintf(stderr, "usage: %s [BOARDS [FIRST_SEED]]\n", argv[0]);
      return 2;
   }
   long boards = argc > 1 ? parse_count(argv[1], "board count") : 10000;
   long first_seed = argc > 2 ? parse_count(argv[2], "seed") : 1;
   // Zero passes parse_count but would make the per-board averages divide by zero.
   if (boards == 0) {
      std::fprintf(stderr, "board_stats: no boards to count\n");
      return 2;
   }

   long mines_in_row[BOARD_SIZE] = {};
   board_clock = counting_clock;
   for (long b = 0; b < boards; b++) {
      next_seed = static_cast<time_t>(first_seed + b);
      set_rand_mine_field();
      for (int r = 0; r < BOARD_SIZE; r++)
         for (int c = 0; c < BOARD_SIZE; c++)
            if (mine_field[r][c] == CELL_MINE)
               mines_in_row[r]++;
   }

   std::printf("boards: %ld (seeds %ld to %ld)\n", boards, first_seed, first_seed + boards - 1);
   for (int r = 0; r < BOARD_SIZE; r++)
      std::printf("row %2d: %.3f mines a board\n", r, double(mines_in_row[r]) / boards);
   // The fixed indices up to 15 need BOARD_SIZE to be at least 16.
   long top = mines_in_row[0] + mines_in_row[1] + mines_in_row[2] + mines_in_row[3];
   long bottom = mines_in_row[12] + mines_in_row[13] + mines_in_row[14] + mines_in_row[15];
   // A ratio near 1 means an even spread; 0.000 is also printed when the bottom row collected no
   // mines.
   std::printf("top row / bottom row: %.3f\n",
               mines_in_row[BOARD_SIZE - 1] ? double(mines_in_row[0]) / mines_in_row[BOARD_SIZE - 1] : 0.0);
   std::printf("rows 0-3 / rows 12-15: %.3f\n", bottom ? double(top) / bottom : 0.0);
   return 0;
}
