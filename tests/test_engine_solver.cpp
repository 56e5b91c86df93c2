// The chances of a mine under every covered cell of a visible position:
// forced positions, chances worked out by hand, the count of hidden mines
// deciding a last group, and the budget's estimate of a huge group.
#include "support/seen_board.h"
#include "tarnowen/engine/engine_random.h"
#include "tarnowen/engine/levels.h"
#include "tarnowen/engine/solver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct CellChance {
   int column;
   int row;
   double chance;
};

struct ForcedCase {
   const char *name;
   Drawing drawing;
   char rest;
   std::vector<CellChance> chances;
};

// The three flags of the last-group drawings (0,3), (1,1), (1,3) wall off
// three covered cells Y X Z in row 0: the "2" at (1,0) (one flag) leaves
// X + Y = 1 and the number at (1,2) (two flags) leaves X + Z = 1, so the
// group holds X alone or Y and Z together.
const std::vector<ForcedCase> forced_cases = {
   {"a one with one covered neighbour",
    {"o*",
     "oo"},
    '.',
    {{1, 0, 1.0}}},
   {"one two one along a wall: the mines lie under the outer ones' shared cells",
    {".*.*.",
     "ooooo",
     "ooooo"},
    '.',
    {{0, 0, 0.0}, {1, 0, 1.0}, {2, 0, 0.0}, {3, 0, 1.0}, {4, 0, 0.0}, {5, 0, 0.0}}},
   {"two mines left: the count puts them on Y and Z",
    {"*.*b", "obob", "", "", "", "", "", "", "", "", "", "", "",
     "bbbbbbbbbbbbbbbb",
     "bbbbbbrrrrrrrrrr",
     "rrrrrrrrrrrrrroo"},
    'o',
    {{0, 0, 1.0}, {1, 0, 0.0}, {2, 0, 1.0}}},
   {"one mine left: the count puts it on X",
    {".*.b", "obob", "", "", "", "", "", "", "", "", "", "", "",
     "bbbbbbbbbbbbbbbb",
     "bbbbbbrrrrrrrrrr",
     "rrrrrrrrrrrrrrro"},
    'o',
    {{0, 0, 0.0}, {1, 0, 1.0}, {2, 0, 0.0}}},
};

void PrintTo(const ForcedCase &c, std::ostream *out) { *out << c.name; }

class Forced : public ::testing::TestWithParam<ForcedCase> {};

TEST_P(Forced, ChancesAreCertainAndEveryLevelAboveCpuTakesTheMine)
{
   const ForcedCase &c = GetParam();
   const SeenBoard board = draw_seen_board(c.drawing, c.rest);
   const MineOdds odds = solve_mine_odds(board.seen);
   ASSERT_TRUE(odds.consistent);
   EXPECT_TRUE(odds.exact);
   for (const CellChance &cell : c.chances)
      EXPECT_NEAR(odds.mine[cell.row][cell.column], cell.chance, 1e-12)
         << "column " << cell.column << " row " << cell.row;

   for (auto choose : {choose_sharp_move, choose_cunning_move}) {
      EngineRandom rng(7);
      int column = -1, row = -1;
      std::string why;
      ASSERT_TRUE(choose(board.seen, rng, &column, &row, &why)) << why;
      EXPECT_NEAR(odds.mine[row][column], 1.0, 1e-12) << "column " << column << " row " << row;
      EXPECT_TRUE(board.mine[row][column]);
   }
}

INSTANTIATE_TEST_SUITE_P(Positions, Forced, ::testing::ValuesIn(forced_cases),
                         [](const ::testing::TestParamInfo<ForcedCase> &info) {
                            std::string name;
                            for (const char *p = info.param.name; *p; p++)
                               name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                            return name;
                         });

// The group of the last-group drawings (X + Y = 1, X + Z = 1) beside ten
// free covered cells, with three mines hidden. X alone leaves 2 mines for
// the free cells, C(10, 2) = 45 ways; Y and Z leave 1, C(10, 1) = 10 ways.
// So X holds a mine 45 / (45 + 10) = 9/11 of the time, Y and Z 2/11, and a
// free cell (9/11 * 2 + 2/11 * 1) / 10 = 2/11.
TEST(Chances, GroupAndFreeCellsWeighedByTheWaysTheRestFit)
{
   const SeenBoard board = draw_seen_board(
      {".*.b", "obob", "", "", "", "", "", "", "", "",
       "bbbbbbbbbbbbbbbb",
       "bbbbbrrrrrrrrrrr",
       "rrrrrooooooooooo",
       "oooooooooorrrrrr",
       "oooooooooor**...",
       "oooooooooor....."},
      'o');
   ASSERT_EQ(mines_still_covered(board.seen), 3);
   const MineOdds odds = solve_mine_odds(board.seen);
   ASSERT_TRUE(odds.consistent);
   EXPECT_TRUE(odds.exact);
   EXPECT_NEAR(odds.mine[0][1], 9.0 / 11.0, 1e-12);
   EXPECT_NEAR(odds.mine[0][0], 2.0 / 11.0, 1e-12);
   EXPECT_NEAR(odds.mine[0][2], 2.0 / 11.0, 1e-12);
   for (int row = 14; row <= 15; row++)
      for (int column = 11; column <= 15; column++)
         EXPECT_NEAR(odds.mine[row][column], 2.0 / 11.0, 1e-12);
   EXPECT_EQ(odds.mine[1][0], -1.0) << "open cells have no chance";
   EXPECT_EQ(odds.mine[0][3], -1.0) << "flagged cells have no chance";
}

// The same group and free cells with the game's row odds: X, Y and Z lie in
// row 0 (odds a), five free cells in row 14 (odds b) and five in row 15
// (odds c). A placement weighs the product of its mines' odds. X alone
// leaves 2 free mines: a * e2 with e2 = 10b^2 + 25bc + 10c^2; Y and Z leave 1:
// a^2 * e1 with e1 = 5b + 5c.
TEST(Chances, RowOddsWeighEveryPlacementByItsMines)
{
   const SeenBoard board = draw_seen_board(
      {".*.b", "obob", "", "", "", "", "", "", "", "",
       "bbbbbbbbbbbbbbbb",
       "bbbbbrrrrrrrrrrr",
       "rrrrrooooooooooo",
       "oooooooooorrrrrr",
       "oooooooooor**...",
       "oooooooooor....."},
      'o');
   const double a = GAME_BOARD_ROWS.odds[0], b = GAME_BOARD_ROWS.odds[14],
                c = GAME_BOARD_ROWS.odds[15];
   const double e1 = 5 * b + 5 * c, e2 = 10 * b * b + 25 * b * c + 10 * c * c;
   const double alone = a * e2, pair = a * a * e1, whole = alone + pair;
   // Mines expected in row 14 under each: of two free mines, of one.
   const double row14_alone = (2 * 10 * b * b + 25 * b * c) / e2, row14_pair = 5 * b / e1;

   const MineOdds odds = solve_mine_odds(board.seen, SOLVER_DEFAULT_STEPS, &GAME_BOARD_ROWS);
   ASSERT_TRUE(odds.consistent);
   EXPECT_NEAR(odds.mine[0][1], alone / whole, 1e-12);
   EXPECT_NEAR(odds.mine[0][0], pair / whole, 1e-12);
   EXPECT_NEAR(odds.mine[0][2], pair / whole, 1e-12);
   const double in_row14 = (alone * row14_alone + pair * row14_pair) / whole / 5;
   const double in_row15 = (alone * (2 - row14_alone) + pair * (1 - row14_pair)) / whole / 5;
   for (int column = 11; column <= 15; column++) {
      EXPECT_NEAR(odds.mine[14][column], in_row14, 1e-12);
      EXPECT_NEAR(odds.mine[15][column], in_row15, 1e-12);
   }
   EXPECT_GT(odds.mine[14][11], odds.mine[15][11]) << "row 14's odds are the higher";
}

// Odds alike in every row change nothing: only their ratios count.
TEST(Chances, EqualRowOddsAreTheUniformChances)
{
   RowOdds alike;
   for (double &odds : alike.odds)
      odds = 0.37;
   for (const Drawing &drawing : {Drawing{".*.*.", "ooooo", "ooooo", "", "o*o", "ooo"},
                                  Drawing{"o*", "oo", "", "", "", "", "", "...*", ".o.."}}) {
      const SeenBoard board = draw_seen_board(drawing, '.');
      const MineOdds plain = solve_mine_odds(board.seen);
      const MineOdds weighed = solve_mine_odds(board.seen, SOLVER_DEFAULT_STEPS, &alike);
      for (int r = 0; r < POSITION_SIDE; r++)
         for (int c = 0; c < POSITION_SIDE; c++)
            EXPECT_NEAR(weighed.mine[r][c], plain.mine[r][c], 1e-12) << "column " << c << " row " << r;
   }
}

// A fresh board: 51 mines under 256 covered cells, each alike.
TEST(Chances, NothingOpenSharesTheMinesEvenly)
{
   const SeenBoard board = draw_seen_board({}, '.');
   const MineOdds odds = solve_mine_odds(board.seen);
   ASSERT_TRUE(odds.consistent);
   for (const auto &row : odds.mine)
      for (double chance : row)
         EXPECT_NEAR(chance, 51.0 / 256.0, 1e-12);
}

// Open cells on every second row and column, everything between them
// covered: every covered cell touches a number and all 192 form one group
// whose placements run into astronomical numbers.
SeenBoard lattice_board()
{
   Drawing rows(POSITION_SIDE, std::string(POSITION_SIDE, '.'));
   std::vector<int> covered;
   for (int r = 0; r < POSITION_SIDE; r++)
      for (int c = 0; c < POSITION_SIDE; c++) {
         if (r % 2 == 0 && c % 2 == 0)
            rows[r][c] = 'o';
         else
            covered.push_back(r * POSITION_SIDE + c);
      }
   EngineRandom rng(2024);
   for (int i = 0; i < 51; i++) {
      std::swap(covered[i], covered[i + rng.below(static_cast<int>(covered.size()) - i)]);
      rows[covered[i] / POSITION_SIDE][covered[i] % POSITION_SIDE] = '*';
   }
   return draw_seen_board(rows);
}

TEST(Budget, AHugeGroupIsEstimatedAndStillAnsweredSensibly)
{
   const SeenBoard board = lattice_board();
   for (long budget : {2000L, SOLVER_DEFAULT_STEPS}) {
      const MineOdds odds = solve_mine_odds(board.seen, budget);
      ASSERT_TRUE(odds.consistent) << "budget " << budget;
      EXPECT_FALSE(odds.exact) << "budget " << budget;
      EXPECT_GT(odds.largest_group, 150);
      EXPECT_LE(odds.steps, budget);
      double sum = 0.0;
      for (int r = 0; r < POSITION_SIDE; r++)
         for (int c = 0; c < POSITION_SIDE; c++) {
            const double chance = odds.mine[r][c];
            if (board.seen.cells[r][c] != SEEN_COVERED) {
               EXPECT_EQ(chance, -1.0);
               continue;
            }
            ASSERT_GE(chance, 0.0);
            ASSERT_LE(chance, 1.0);
            sum += chance;
            // What the numbers force alone is never estimated.
            if (chance == 1.0) {
               EXPECT_TRUE(board.mine[r][c]) << "column " << c << " row " << r;
            }
            if (chance == 0.0) {
               EXPECT_FALSE(board.mine[r][c]) << "column " << c << " row " << r;
            }
         }
      EXPECT_NEAR(sum, 51.0, 1e-6) << "with no free cell the group holds every hidden mine";
   }

   EngineRandom rng(3);
   int column = -1, row = -1;
   std::string why;
   ASSERT_TRUE(choose_sharp_move(board.seen, rng, &column, &row, &why)) << why;
   EXPECT_EQ(board.seen.cells[row][column], SEEN_COVERED);
}

// A "1" whose one covered neighbour a "0" beside it makes safe: each number
// fits its neighbourhood, together they fit no board.
TEST(Consistency, NumbersThatNoPlacementFitsAreFound)
{
   Position p = draw_seen_board({}, '.').seen;
   p.cells[0][0] = '1';
   p.cells[1][0] = '0';
   p.cells[1][1] = '0';
   p.cells[0][2] = '0';
   p.cells[1][2] = '0';
   EXPECT_FALSE(solve_mine_odds(p).consistent);

   EngineRandom rng(1);
   int column, row;
   std::string why;
   EXPECT_FALSE(choose_sharp_move(p, rng, &column, &row, &why));
   EXPECT_NE(why.find("no placement"), std::string::npos) << why;
}

// Boards drawn from the chances fit everything shown.
TEST(Sampling, DrawnBoardsFitTheNumbersAndTheCount)
{
   const SeenBoard board = draw_seen_board({".*.*.", "ooooo", "ooooo", "", "o*o", "ooo"}, '.');
   EngineRandom rng(11);
   for (const RowOdds *rows : {static_cast<const RowOdds *>(nullptr), &GAME_BOARD_ROWS}) {
      const PositionSolver solver(board.seen, SOLVER_DEFAULT_STEPS, 8, &rng, rows);
      ASSERT_TRUE(solver.odds().consistent);
      for (int draw = 0; draw < 20; draw++) {
         bool mines[POSITION_SIDE][POSITION_SIDE];
         ASSERT_TRUE(solver.sample_board(rng, mines));
         int count = 0;
         for (int r = 0; r < POSITION_SIDE; r++)
            for (int c = 0; c < POSITION_SIDE; c++) {
               count += mines[r][c];
               const char seen = board.seen.cells[r][c];
               if (!is_seen_number(seen))
                  continue;
               EXPECT_FALSE(mines[r][c]);
               int around = 0;
               for (int dr = -1; dr <= 1; dr++)
                  for (int dc = -1; dc <= 1; dc++)
                     if ((dr || dc) && is_on_position(r + dr, c + dc))
                        around += mines[r + dr][c + dc];
               EXPECT_EQ(around, seen - '0') << "column " << c << " row " << r;
            }
         EXPECT_EQ(count, 51);
      }
   }
}

}  // namespace
