// Drawn boards for the computer levels' tests.
#include "support/seen_board.h"

#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

#include <gtest/gtest.h>

// Works in three passes: read the drawing, top it up to 51 mines, then derive what the players
// see. The order matters, since an open cell's number must count the added mines too.
SeenBoard draw_seen_board(const Drawing &rows, char rest, int to_move)
{
   SeenBoard board;
   char drawn[POSITION_SIDE][POSITION_SIDE];
   int mines = 0;
   for (int r = 0; r < POSITION_SIDE; r++)
      for (int c = 0; c < POSITION_SIDE; c++) {
         const char cell = r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[r].size())
                              ? rows[r][c]
                              : rest;
         // The failure is recorded but does not stop the function: an unknown character goes on as
         // a covered cell without a mine.
         if (std::string(".*obr").find(cell) == std::string::npos)
            ADD_FAILURE() << "unknown drawing cell '" << cell << "'";
         drawn[r][c] = cell;
         board.mine[r][c] = cell == '*' || cell == 'b' || cell == 'r';
         mines += board.mine[r][c];
      }
   // Flagged mines count towards the 51, so a drawing with three '*' and two flags gets 46 more,
   // from the bottom right corner backwards.
   for (int at = POSITION_CELLS - 1; at >= 0 && mines < MINE_COUNT; at--) {
      char &cell = drawn[at / POSITION_SIDE][at % POSITION_SIDE];
      if (cell == '.') {
         cell = '*';
         board.mine[at / POSITION_SIDE][at % POSITION_SIDE] = true;
         mines++;
      }
   }
   EXPECT_EQ(mines, MINE_COUNT) << "a drawing holds 51 mines";

   Position &p = board.seen;
   p.to_move = to_move;
   p.flagged[0] = p.flagged[1] = 0;
   for (int r = 0; r < POSITION_SIDE; r++)
      for (int c = 0; c < POSITION_SIDE; c++) {
         const char cell = drawn[r][c];
         if (cell == 'b' || cell == 'r') {
            p.cells[r][c] = cell;
            p.flagged[cell == 'b' ? 0 : 1]++;
         } else if (cell == 'o') {
            // Counts from the mine array, so flagged neighbours are included: one '*' and one 'b'
            // as the only mines around give '2'.
            int around = 0;
            for (int dr = -1; dr <= 1; dr++)
               for (int dc = -1; dc <= 1; dc++)
                  if ((dr || dc) && is_on_position(r + dr, c + dc))
                     around += board.mine[r + dr][c + dc];
            p.cells[r][c] = static_cast<char>('0' + around);
         } else {
            p.cells[r][c] = SEEN_COVERED;
         }
      }
   return board;
}

void put_on_game_board(const SeenBoard &board)
{
   // BOARD_SIZE must not exceed POSITION_SIDE, because the same indices read the drawn board.
   for (int r = 0; r < BOARD_SIZE; r++)
      for (int c = 0; c < BOARD_SIZE; c++) {
         mine_field[r][c] = board.mine[r][c] ? CELL_MINE : 0;
         const char seen = board.seen.cells[r][c];
         spoofed_mf[r][c] = seen == SEEN_COVERED ? COVER_HIDDEN
                            : seen == SEEN_BLUE_FLAG ? COVER_FLAG_BASE + 0
                            : seen == SEEN_RED_FLAG  ? COVER_FLAG_BASE + 1
                                                     : COVER_OPEN;
      }
   // Called once every mine is placed and the other cells are 0, so it works on the complete
   // layout.
   organize_mine_field();
   player[0].mines = board.seen.flagged[0];
   player[1].mines = board.seen.flagged[1];
   turn = board.seen.to_move;
}
