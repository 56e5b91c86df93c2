// The network host's board: laid by the game's own pass scheme from the
// crypto library's draws, committed to at the start and checked by the
// guest at the end.
#include "platform/platform.h"
#include "support/game_state.h"
#include "tarnowen/net/fair_board.h"
#include "tarnowen/net/messages.h"
#include "tarnowen/rules/state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace net;

namespace {

int clock_reads = 0;
// Has the signature of time() so that board_clock can point to it. It counts each reading and
// still returns the true time, so code that did read it would go on working and only the count
// would tell.
time_t counting_clock(time_t *out)
{
   clock_reads++;
   return time(out);
}

// Counts over the 3 by 3 block around the cell, leaving out the cell itself and positions off the
// board; a corner has three neighbours to look at. It reads the global mine_field, so a board must
// be laid first.
int mines_around(int row, int column)
{
   int mines = 0;
   for (int r = row - 1; r <= row + 1; r++)
      for (int c = column - 1; c <= column + 1; c++)
         if ((r != row || c != column) && r >= 0 && r < BOARD_SIZE && c >= 0 && c < BOARD_SIZE &&
             mine_field[r][c] == CELL_MINE)
            mines++;
   return mines;
}

TEST(NetBoard, AFairBoardIsAWholeBoardCoveredWithNoScores)
{
   reset_game_state();
   // Leftovers of an earlier game: the score and the open cell must be wiped by laying the board,
   // while the turn must come through untouched.
   player[0].mines = 4;
   spoofed_mf[3][3] = COVER_OPEN;
   turn = 1;
   lay_fair_board();
   int mines = 0;
   for (int r = 0; r < BOARD_SIZE; r++) {
      for (int c = 0; c < BOARD_SIZE; c++) {
         EXPECT_EQ(spoofed_mf[r][c], COVER_HIDDEN);
         // A cell without a mine stores its count plus one, so a cell with no mines around it
         // holds 1, not 0.
         if (mine_field[r][c] == CELL_MINE)
            mines++;
         else
            EXPECT_EQ(mine_field[r][c], mines_around(r, c) + 1) << r << "," << c;
      }
   }
   EXPECT_EQ(mines, MINE_COUNT);
   EXPECT_EQ(player[0].mines, 0);
   EXPECT_EQ(turn, 1) << "the turn is the caller's";
}

TEST(NetBoard, DrawsNeitherTheClockNorTheStandardGenerator)
{
   // A guest that could guess the seed could compute the whole board, so a
   // network board reads no clock and leaves rand()'s sequence alone.
   clock_reads = 0;
   board_clock = counting_clock;
   srand(1234);
   int expected = rand();
   // Seeding again with the same number makes the next rand() repeat the value in expected. Had
   // laying the board drawn even one number from rand(), after would be a later one of the
   // sequence.
   srand(1234);
   lay_fair_board();
   int after = rand();
   // Put back before the checks, because board_clock is a global that later tests use as well.
   board_clock = time;
   EXPECT_EQ(clock_reads, 0);
   EXPECT_EQ(after, expected);

   std::string first = layout_text(mine_field);
   lay_fair_board();
   EXPECT_NE(layout_text(mine_field), first) << "two boards in the same second differ";
}

TEST(NetBoard, KeepsThePassSchemesLeaningTowardsTheTopRows)
{
   // The sums run over 400 boards, as a single board may well lean the other way by chance. The
   // first four rows are set against the last four of the sixteen.
   long top = 0, bottom = 0;
   for (int board = 0; board < 400; board++) {
      lay_fair_board();
      for (int c = 0; c < BOARD_SIZE; c++) {
         for (int r = 0; r < 4; r++)
            top += mine_field[r][c] == CELL_MINE;
         for (int r = 12; r < 16; r++)
            bottom += mine_field[r][c] == CELL_MINE;
      }
   }
   // The top must lead by more than a fifth: with 1000 mines at the bottom, 1200 at the top fails
   // and 1201 passes.
   EXPECT_GT(top, bottom + bottom / 5);
}

TEST(NetBoard, TextsOfLayoutAndView)
{
   reset_game_state();
   lay_fair_board();
   std::string layout = layout_text(mine_field);
   ASSERT_EQ(layout.size(), static_cast<std::size_t>(CELLS));
   for (int i = 0; i < CELLS; i++) {
      int v = mine_field[i / BOARD_SIZE][i % BOARD_SIZE];
      // The text shows the true count, one less than the stored value: a cell holding 4 is written
      // as '3'.
      EXPECT_EQ(layout[i], v == CELL_MINE ? LAYOUT_MINE : '0' + v - 1);
   }
   EXPECT_EQ(view_text(mine_field, spoofed_mf), std::string(CELLS, SHOWN_COVERED));
   int mine = static_cast<int>(layout.find(LAYOUT_MINE));
   int number = static_cast<int>(layout.find_first_not_of(LAYOUT_MINE));
   // A place in the text is row times 16 plus column, so place 35 is row 2, column 3.
   spoofed_mf[mine / 16][mine % 16] = COVER_FLAG_BASE + 1;
   spoofed_mf[number / 16][number % 16] = COVER_OPEN;
   std::string view = view_text(mine_field, spoofed_mf);
   EXPECT_EQ(view[mine], SHOWN_FLAG_1);
   EXPECT_EQ(view[number], layout[number]);
}

// A board, a view of it with a few cells shown, and its commitment.
struct Revealed {
   std::string salt, layout, view, commitment;
   // Places in layout and view of the first mine and the first number, the two cells the view
   // shows.
   int mine = 0, number = 0;
};

// Lays a new board in the globals and copies it into strings, so the result stays the same when
// the globals change. The view agrees with the layout: player 0's flag on a mine, one true number,
// the rest covered.
Revealed honest_end()
{
   Revealed r;
   lay_fair_board();
   r.layout = layout_text(mine_field);
   r.salt = random_bytes(SALT_BYTES);
   r.commitment = commit_layout(r.salt, r.layout);
   r.view = std::string(CELLS, SHOWN_COVERED);
   r.mine = static_cast<int>(r.layout.find(LAYOUT_MINE));
   r.number = static_cast<int>(r.layout.find_first_not_of(LAYOUT_MINE));
   r.view[r.mine] = SHOWN_FLAG_0;
   r.view[r.number] = r.layout[r.number];
   return r;
}

// LAYOUT's mines with every other cell numbered again.
std::string renumbered(std::string layout)
{
   for (int i = 0; i < CELLS; i++) {
      // Mines are kept and every other character is overwritten, so callers may put any character
      // but a mine where they take one away.
      if (layout[i] == LAYOUT_MINE)
         continue;
      int r = i / BOARD_SIZE, c = i % BOARD_SIZE, n = 0;
      for (int dr = -1; dr <= 1; dr++)
         for (int dc = -1; dc <= 1; dc++)
            if ((dr || dc) && r + dr >= 0 && r + dr < BOARD_SIZE && c + dc >= 0 && c + dc < BOARD_SIZE &&
                layout[(r + dr) * BOARD_SIZE + c + dc] == LAYOUT_MINE)
               n++;
      layout[i] = static_cast<char>('0' + n);
   }
   return layout;
}

// The same board with the mine at FROM moved to TO (a cell without one):
// a real board, but not the one promised.
std::string moved_mine(std::string layout, int from, int to)
{
   layout[from] = '0';
   layout[to] = LAYOUT_MINE;
   return renumbered(layout);
}

TEST(NetBoard, TheGuestsCheckPassesAnHonestHostAndCatchesEveryLie)
{
   Revealed r = honest_end();
   std::string why;
   // The untouched data must pass first; otherwise the lies below could be refused for a fault
   // they share.
   EXPECT_TRUE(check_reveal(r.commitment, r.salt, r.layout, r.view, why)) << why;

   // Starting after r.number gives a cell without a mine that the view still covers, so a false
   // flag can be put there without hiding the shown number.
   int free_cell = static_cast<int>(r.layout.find_first_not_of(LAYOUT_MINE, r.number + 1));
   std::string other_board = moved_mine(r.layout, r.mine, free_cell);
   std::string fewer_mines = r.layout;
   // The second mine goes, not the first, because the view has a flag on the first.
   int second_mine = static_cast<int>(r.layout.find(LAYOUT_MINE, r.mine + 1));
   fewer_mines[second_mine] = '0';
   fewer_mines = renumbered(fewer_mines);
   std::string bad_number = r.layout;
   // Stays a digit from '0' to '8' and differs in each case: '3' becomes '4', and '8' becomes '7'.
   bad_number[r.number] = bad_number[r.number] == '8' ? '7' : static_cast<char>(bad_number[r.number] + 1);
   std::string flag_off_mine = r.view;
   flag_off_mine[free_cell] = SHOWN_FLAG_1;
   std::string number_wrong = r.view;
   number_wrong[r.number] = r.layout[r.number] == '0' ? '1' : '0';

   // The two badly made boards get commitments of their own, so the promise holds and only the
   // look at the board itself can refuse them. The moved mine also contradicts the flag in the
   // view, yet the broken promise must be the reason given. Likewise the short layout must be
   // refused for its size.
   struct Lie {
      const char *what;
      std::string commitment, salt, layout, view;
      const char *reason;
   } lies[] = {
      {"another board than promised", r.commitment, r.salt, other_board, r.view, "not the one promised"},
      {"another salt", r.commitment, random_bytes(SALT_BYTES), r.layout, r.view, "not the one promised"},
      {"a board committed to with 50 mines", commit_layout(r.salt, fewer_mines), r.salt, fewer_mines,
       r.view, "does not hold 51 mines"},
      {"numbers that do not count the mines", commit_layout(r.salt, bad_number), r.salt, bad_number, r.view,
       "do not count"},
      {"a flag shown where no mine lies", r.commitment, r.salt, r.layout, flag_off_mine, "differs"},
      {"a number shown wrong", r.commitment, r.salt, r.layout, number_wrong, "differs"},
      {"a layout cut short", r.commitment, r.salt, r.layout.substr(1), r.view, "wrong size"},
   };
   for (const Lie &lie : lies) {
      SCOPED_TRACE(lie.what);
      std::string reason;
      EXPECT_FALSE(check_reveal(lie.commitment, lie.salt, lie.layout, lie.view, reason));
      EXPECT_NE(reason.find(lie.reason), std::string::npos) << reason;
   }
}

TEST(NetBoard, TheCommitmentHidesTheBoardBehindTheSalt)
{
   Revealed r = honest_end();
   EXPECT_EQ(r.commitment.size(), COMMITMENT_BYTES);
   // The same board under a new salt gives another commitment, so a guest can't find the board by
   // comparing commitments of boards without the salt.
   EXPECT_NE(commit_layout(random_bytes(SALT_BYTES), r.layout), r.commitment);
   EXPECT_EQ(commit_layout(r.salt, r.layout), r.commitment);
   EXPECT_NE(random_bytes(TOKEN_BYTES), random_bytes(TOKEN_BYTES));
}

}  // namespace
