// One move of either player: flagging a mine, opening a cell, flooding an
// empty area, passing the turn and the two sounds that go with it.
#include "tarnowen/rules.h"
#include "tarnowen/startup.h"
#include "tarnowen/state.h"

int (*game_play_sample)(const SAMPLE *spl, int vol, int pan, int freq, int loop) = play_sample;

namespace {

constexpr int CELL_EMPTY = 1;  // mine_field value of a cell with no mine around

// Half volume, centred, at the sample's own pitch, once.
void play_move_sample(SAMPLE *sample)
{
   if (sound_status)
      game_play_sample(sample, 128, 128, 1000, 0);
}

void flood_if(bool on_board, int row, int column)
{
   if (on_board)
      unspoof_block(row, column);
}

}  // namespace

void unspoof_block(int row, int column)
{
   if (mine_field[row][column] == CELL_MINE)
      return;
   if (spoofed_mf[row][column] == COVER_OPEN)
      return;
   spoofed_mf[row][column] = COVER_OPEN;
   if (mine_field[row][column] != CELL_EMPTY)
      return;

   // The cell is opened before its neighbours are visited, so the depth of
   // the recursion is bounded by the cells of the board.
   bool has_left = column > 0;
   bool has_right = column < BOARD_SIZE - 1;
   if (row > 0) {
      unspoof_block(row - 1, column);
      flood_if(has_left, row - 1, column - 1);
      flood_if(has_right, row - 1, column + 1);
   }
   if (row < BOARD_SIZE - 1) {
      unspoof_block(row + 1, column);
      flood_if(has_left, row + 1, column - 1);
      flood_if(has_right, row + 1, column + 1);
   }
   flood_if(has_left, row, column - 1);
   flood_if(has_right, row, column + 1);
}

int unspoof(int row, int column)
{
   int value = mine_field[row][column];
   int cover = spoofed_mf[row][column];

   // The turn passes before anything is uncovered; finding a mine keeps it.
   if (value != CELL_MINE && cover == COVER_HIDDEN)
      turn = turn == 0 ? 1 : 0;

   if (cover != COVER_HIDDEN)
      return 0;  // open or flagged: nothing to do

   if (value == CELL_MINE) {
      spoofed_mf[row][column] = COVER_FLAG_BASE + turn;
      player[turn].mines++;
      play_move_sample(mine_sample);
      return 1;
   }
   if (value == CELL_EMPTY) {
      unspoof_block(row, column);
      play_move_sample(block_sample);
      return 0;
   }
   play_move_sample(block_sample);
   spoofed_mf[row][column] = COVER_OPEN;
   return 0;
}
