// One move of either player: flagging a mine, opening a cell, flooding an
// empty area, passing the turn and the two sounds that go with it.
#include "tarnowen/rules/move_sound.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

namespace {

// Any sound setting but 0 is on.
void play_move_sample(MoveSound sound)
{
   if (sound_status)
      play_move_sound(sound);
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
   // the recursion is bounded by the cells of the board. Which cells a flood
   // opens does not depend on the order they are visited in.
   for_each_neighbour(row, column, unspoof_block);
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
      play_move_sample(MoveSound::MINE);
      return 1;
   }
   if (value == CELL_EMPTY) {
      unspoof_block(row, column);
      play_move_sample(MoveSound::BLOCK);
      return 0;
   }
   play_move_sample(MoveSound::BLOCK);
   spoofed_mf[row][column] = COVER_OPEN;
   return 0;
}
