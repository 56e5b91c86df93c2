// The shared game state: the cell encoding and the board's neighbours, the
// random-number function and the three small operations used when a game
// is set up and when flags are counted.
#include "tarnowen/rules/state.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The first values of the standard generator after srand(seed).
struct Sequence {
   // Building one reseeds the shared generator and uses up three draws, so a test must call srand
   // with the same seed again before it exercises rand_ex.
   int values[3];
   explicit Sequence(unsigned seed)
   {
      srand(seed);
      for (int &v : values)
         v = rand();
   }
};

// Every test starts with both boards zeroed. The seats are put back afterwards because they are
// globals that other tests in the process also read; the boards are left as the test ended.
class StateTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      saved_[0] = player[0];
      saved_[1] = player[1];
      std::memset(mine_field, 0, sizeof mine_field);
      std::memset(spoofed_mf, 0, sizeof spoofed_mf);
   }
   void TearDown() override
   {
      player[0] = saved_[0];
      player[1] = saved_[1];
   }
   PLAYER saved_[2];
};

// First, while nothing has touched the globals of this process.
TEST(InitialState, SeatsAndSettingsStartAsTheGameExpects)
{
   // Deliberately outside the fixture, whose SetUp zeroes the boards and would hide a wrong
   // starting value. "Player2" is the name before any settings are read; reading settings without
   // a p2name makes it "CPU".
   EXPECT_EQ(player[0].type, PLAYER_HUMAN);
   EXPECT_STREQ(player[0].name, "Player1");
   EXPECT_EQ(player[1].type, PLAYER_CPU);
   EXPECT_STREQ(player[1].name, "Player2");
   EXPECT_EQ(turn, 0);
   EXPECT_EQ(play_again, 0);
   EXPECT_EQ(sound_status, 1);
   EXPECT_EQ(cpu_time.load(), 0);
   EXPECT_EQ(cpu_play_time, 0);
   for (auto &row : mine_field)
      for (int cell : row)
         EXPECT_EQ(cell, 0);
}

TEST(RandEx, EmptyRangeGivesZeroAndDrawsNothing)
{
   // The result is 0 even for 10 to 3, where 0 lies outside both bounds. The next rand() must
   // still be the first value of the seed's sequence.
   Sequence expected(17);
   srand(17);
   EXPECT_EQ(rand_ex(0, -1), 0);
   EXPECT_EQ(rand_ex(10, 3), 0);
   EXPECT_EQ(rand(), expected.values[0]) << "an empty range must not use the generator";
}

TEST(RandEx, SingleValueRangeDrawsOnce)
{
   // With a span of 1 the remainder is always 0, yet one value is still drawn, so the following
   // rand() gives the second of the sequence.
   Sequence expected(17);
   srand(17);
   EXPECT_EQ(rand_ex(5, 5), 5);
   EXPECT_EQ(rand(), expected.values[1]) << "exactly one value is used per call";
}

TEST(RandEx, GivesLowPlusRemainderOfOneDraw)
{
   struct Case {
      const char *name;
      int lo, hi;
   };
   const Case cases[] = {
      {"six wide, as a board cell draws", 48, 53},
      {"a computer's pick of 256 cells", 0, 255},
      {"the computer's delay", 500, 1500},
      {"a person's flag delay", 500, 2000},
      {"negative bounds", -7, -2},
   };
   for (const Case &c : cases) {
      for (unsigned seed : {1u, 2u, 99u}) {
         Sequence seq(seed);
         srand(seed);
         // Both bounds are included: 48 to 53 is a span of 6, so a draw of 20 leaves 2 and gives
         // 50.
         int span = c.hi - c.lo + 1;
         EXPECT_EQ(rand_ex(c.lo, c.hi), c.lo + seq.values[0] % span) << c.name << ", seed " << seed;
         EXPECT_EQ(rand_ex(c.lo, c.hi), c.lo + seq.values[1] % span) << c.name << ", seed " << seed;
         EXPECT_EQ(rand(), seq.values[2]) << c.name << ": one draw per call";
      }
   }
}

TEST(RandEx, WidestRangesDoNotOverflow)
{
   // The full int range has 2^32 values, more than an int can count. Each of the three spans
   // exceeds any value rand() can return, so the remainder is the draw itself and is simply added
   // to the low bound.
   Sequence seq(3);
   srand(3);
   EXPECT_EQ(rand_ex(INT_MIN, INT_MAX), INT_MIN + seq.values[0]);
   EXPECT_EQ(rand_ex(0, INT_MAX), seq.values[1]);
   EXPECT_EQ(rand_ex(-1, INT_MAX), -1 + seq.values[2]);
}

TEST_F(StateTest, UnspoofedBombsCountsFlagsOfBothPlayers)
{
   EXPECT_EQ(get_unspoofed_bombs(), 0) << "a fresh board has no flags";

   // Three flags of seat 0 and two of seat 1 make 5. Rows and columns 0 and 15 are included to
   // catch a loop that stops short of an edge.
   spoofed_mf[0][0] = COVER_FLAG_BASE + 0;
   spoofed_mf[3][9] = COVER_FLAG_BASE + 0;
   spoofed_mf[15][15] = COVER_FLAG_BASE + 0;
   spoofed_mf[7][1] = COVER_FLAG_BASE + 1;
   spoofed_mf[0][15] = COVER_FLAG_BASE + 1;
   spoofed_mf[4][4] = COVER_OPEN;
   spoofed_mf[4][5] = COVER_OPEN;
   EXPECT_EQ(get_unspoofed_bombs(), 5) << "open cells are not flags";
}

TEST_F(StateTest, ObfuscateCoversEverythingAndLeavesTheBoard)
{
   for (int r = 0; r < BOARD_SIZE; r++)
      for (int c = 0; c < BOARD_SIZE; c++) {
         // A mixed board: row 0 column 0 gives remainder 0 and holds a mine, column 1 holds 1 + 1
         // = 2. Non-mine cells range from 1 to 9.
         mine_field[r][c] = (r * 7 + c) % 3 == 0 ? CELL_MINE : 1 + (r + c) % 9;
         spoofed_mf[r][c] = (r + c) % 4;  // covered, open and both flags
      }
   int board_before[BOARD_SIZE][BOARD_SIZE];
   // The byte count comes from mine_field, so board_before has to keep the same element type and
   // dimensions.
   std::memcpy(board_before, mine_field, sizeof mine_field);

   obfuscate_mine_field();

   for (int r = 0; r < BOARD_SIZE; r++)
      for (int c = 0; c < BOARD_SIZE; c++) {
         EXPECT_EQ(spoofed_mf[r][c], COVER_HIDDEN) << "row " << r << " column " << c;
         EXPECT_EQ(mine_field[r][c], board_before[r][c]) << "row " << r << " column " << c;
      }
   EXPECT_EQ(get_unspoofed_bombs(), 0);
}

TEST_F(StateTest, ClearPlayerScoresKeepsNamesAndTypes)
{
   // Both scores start above zero so that clearing is visible, and both types are swapped from
   // their starting values. The second name is 38 characters long, close to the 39 a name field
   // can hold, so damage near its end would show.
   player[0] = {PLAYER_CPU, 26, "Ada"};
   player[1] = {PLAYER_HUMAN, 19, "Bartholomew the Thirty-Ninth Letterman"};

   clear_player_scores();

   EXPECT_EQ(player[0].mines, 0);
   EXPECT_EQ(player[1].mines, 0);
   EXPECT_EQ(player[0].type, PLAYER_CPU);
   EXPECT_EQ(player[1].type, PLAYER_HUMAN);
   EXPECT_STREQ(player[0].name, "Ada");
   EXPECT_STREQ(player[1].name, "Bartholomew the Thirty-Ninth Letterman");
}

// One question, asked the same way by the panel, the recording, the
// computer and the tools.
TEST(HasWon, ASeatWinsAtTwentySixFlaggedMines)
{
   // 25 and 26 sit on either side of the limit; the higher rows require "at least 26", since an
   // equality test would lose the win at 27.
   struct Case { int mines; bool won; } cases[] = {
      {0, false}, {25, false}, {26, true}, {27, true}, {51, true},
   };
   for (const Case &c : cases) {
      const PLAYER seat = {PLAYER_HUMAN, c.mines, "Ann"};
      EXPECT_EQ(has_won(seat), c.won) << c.mines << " mines";
   }
}

// What each value of mine_field means: a mine, a cell with no mine around
// (the bare block), or a number of mines around it. 0 and anything past a
// mine are none of these.
TEST(CellModel, EachValueIsAMineAnEmptyCellOrANumber)
{
   struct Case { int value; bool count, number; int around; } cases[] = {
      {0, false, false, 0},
      {CELL_EMPTY, true, false, 0},
      {2, true, true, 1},
      {9, true, true, 8},
      {10, true, true, 9},
      {CELL_MINE, false, false, 0},
      {12, false, false, 0},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.value);
      EXPECT_EQ(holds_count(c.value), c.count);
      EXPECT_EQ(shows_number(c.value), c.number);
      if (c.count) {
         EXPECT_EQ(mines_around(c.value), c.around);
         EXPECT_EQ(count_value(c.around), c.value);
      }
   }
}

TEST(CellModel, OnTheBoardTakesRowThenColumn)
{
   struct Case { int row, column; bool on; } cases[] = {
      {0, 0, true}, {15, 15, true}, {0, 15, true}, {15, 0, true},
      {-1, 0, false}, {0, -1, false}, {16, 0, false}, {0, 16, false}, {3, 99, false},
   };
   for (const Case &c : cases)
      EXPECT_EQ(is_on_board(c.row, c.column), c.on) << c.row << "," << c.column;
}

std::vector<std::pair<int, int>> neighbours_of(int row, int column)
{
   std::vector<std::pair<int, int>> seen;
   for_each_neighbour(row, column, [&seen](int r, int c) { seen.push_back({r, c}); });
   return seen;
}

// The computer takes a number's covered neighbours as candidates in this
// order, so its draws depend on it; off the board a neighbour is skipped
// and the others keep their order.
TEST(CellModel, NeighboursComeInTheComputersOrder)
{
   using Cells = std::vector<std::pair<int, int>>;
   EXPECT_EQ(neighbours_of(5, 7),
             (Cells{{4, 6}, {5, 6}, {4, 7}, {6, 8}, {5, 8}, {6, 7}, {6, 6}, {4, 8}}));
   EXPECT_EQ(neighbours_of(0, 0), (Cells{{1, 1}, {0, 1}, {1, 0}}));
   EXPECT_EQ(neighbours_of(15, 15), (Cells{{14, 14}, {15, 14}, {14, 15}}));
   EXPECT_EQ(neighbours_of(0, 15), (Cells{{0, 14}, {1, 15}, {1, 14}}));
   EXPECT_EQ(neighbours_of(8, 0), (Cells{{7, 0}, {9, 1}, {8, 1}, {9, 0}, {7, 1}}));
}

}  // namespace
