// Laying out a board: the 51 mines by the pass scheme, then the neighbour
// counts of every other cell.
#include "platform/platform.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

#include <cstdlib>

namespace {

// One row-major pass: every cell draws from a range six wide starting at
// row * column and turns into a mine when the draw hits the low end. The
// pass always draws for every cell, so the sequence a board uses depends on
// the number of passes only, never on where the mines fell.
int place_mines_in_one_pass(int placed, int (*draw)(int lo, int hi))
{
   for (int r = 0; r < BOARD_SIZE; r++) {
      for (int c = 0; c < BOARD_SIZE; c++) {
         int low = r * c;
         int v = draw(low, low + 5);
         if (v == low && mine_field[r][c] != CELL_MINE && placed < MINE_COUNT) {
            mine_field[r][c] = CELL_MINE;
            placed++;
         }
      }
   }
   return placed;
}

int neighbouring_mines(int row, int column)
{
   int mines = 0;
   for_each_neighbour(row, column, [&mines](int r, int c) {
      if (mine_field[r][c] == CELL_MINE)
         mines++;
   });
   return mines;
}

}  // namespace

void set_rand_mine_field(void)
{
   // A fresh sequence for every board: two boards laid out within the same
   // second of calendar time are the same board.
   srand(static_cast<unsigned>(board_clock(nullptr)));
   lay_mines(rand_ex);
}

void lay_mines(int (*draw)(int lo, int hi))
{
   for (auto &row : mine_field)
      for (int &cell : row)
         cell = 0;

   int placed = 0;
   do
      placed = place_mines_in_one_pass(placed, draw);
   while (placed < MINE_COUNT);
}

void new_board(void)
{
   set_rand_mine_field();
   organize_mine_field();
   obfuscate_mine_field();
   clear_player_scores();
}

void organize_mine_field(void)
{
   for (int r = 0; r < BOARD_SIZE; r++)
      for (int c = 0; c < BOARD_SIZE; c++)
         if (mine_field[r][c] != CELL_MINE)
            mine_field[r][c] = count_value(neighbouring_mines(r, c));
}
