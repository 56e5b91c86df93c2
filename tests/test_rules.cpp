// The rules of a game: laying out a board, a move with its flood fill, and
// the computer player's choice of cell and its pacing. No display needed.
#include "platform/platform.h"
#include "support/game_state.h"
#include "tarnowen/rules/cpu_game.h"
#include "tarnowen/rules/move_sound.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Fixtures drawn as text.
//
// A board is drawn one string per row, row 0 first, column 0 leftmost:
//   '.'  covered, no mine        '*'  covered mine
//   'o'  open, no mine           'A'  mine flagged by player 0
//                                'B'  mine flagged by player 1
// Rows and columns left out are '.'. The numbers follow from the mines
// (organize_mine_field), and each player's count from the flags.
using Picture = std::vector<std::string>;

void draw_board(const Picture &rows)
{
   std::memset(mine_field, 0, sizeof mine_field);
   std::memset(spoofed_mf, 0, sizeof spoofed_mf);
   player[0].mines = player[1].mines = 0;
   int r = 0;
   for (const std::string &text : rows) {
      for (int c = 0; c < BOARD_SIZE && c < int(text.size()); c++) {
         switch (text[c]) {
         case '*': mine_field[r][c] = CELL_MINE; break;
         case 'o': spoofed_mf[r][c] = COVER_OPEN; break;
         case 'A': mine_field[r][c] = CELL_MINE; spoofed_mf[r][c] = COVER_FLAG_BASE + 0; player[0].mines++; break;
         case 'B': mine_field[r][c] = CELL_MINE; spoofed_mf[r][c] = COVER_FLAG_BASE + 1; player[1].mines++; break;
         case '.': break;
         default: ADD_FAILURE() << "unknown fixture cell '" << text[c] << "'";
         }
      }
      r++;
   }
   organize_mine_field();
}

// What a player sees, one string per row:
//   '#'  covered                 ' '  open, no mine around
//   '1'..'8'  open, the number   'A' / 'B'  flag of player 0 / 1
Picture seen_board()
{
   Picture rows;
   for (int r = 0; r < BOARD_SIZE; r++) {
      std::string row;
      for (int c = 0; c < BOARD_SIZE; c++) {
         int cover = spoofed_mf[r][c];
         if (cover == COVER_HIDDEN)
            row += '#';
         else if (cover == COVER_FLAG_BASE + 0)
            row += 'A';
         else if (cover == COVER_FLAG_BASE + 1)
            row += 'B';
         else if (mine_field[r][c] == 1)
            row += ' ';
         else
            row += char('0' + mine_field[r][c] - 1);
      }
      rows.push_back(row);
   }
   return rows;
}

std::string joined(const Picture &rows)
{
   std::string text;
   for (const std::string &row : rows)
      text += "|" + row + "|\n";
   return text;
}

// ---------------------------------------------------------------------------
// Seams.

struct PlayedSample {
   const SAMPLE *sample;
   int vol, pan, freq, loop;
};
std::vector<PlayedSample> played;

int record_sample(const SAMPLE *spl, int vol, int pan, int freq, int loop)
{
   played.push_back({spl, vol, pan, freq, loop});
   return 0;
}

time_t clock_value;
int clock_reads;

time_t fixed_clock(time_t *out)
{
   clock_reads++;
   if (out)
      *out = clock_value;
   return clock_value;
}

// Lays out (and numbers) the board a clock reading of `seed` gives.
void board_from_clock(time_t seed)
{
   clock_value = seed;
   set_rand_mine_field();
   organize_mine_field();
}

int uncovered_cells()
{
   int uncovered = 0;
   for (auto &row : spoofed_mf)
      for (int cover : row)
         uncovered += cover != COVER_HIDDEN;
   return uncovered;
}

// Opens every cell still covered (flags stay): nothing left to pick.
void open_everything_covered()
{
   for (auto &row : spoofed_mf)
      for (int &cover : row)
         if (cover == COVER_HIDDEN)
            cover = COVER_OPEN;
}

int count_mines()
{
   int mines = 0;
   for (auto &row : mine_field)
      for (int cell : row)
         mines += cell == CELL_MINE;
   return mines;
}

// Stand-ins for the two loaded sounds, so a test can tell them apart.
SAMPLE fake_mine_sound;
SAMPLE fake_block_sound;

class RulesTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      saved_players_[0] = player[0];
      saved_players_[1] = player[1];
      saved_mine_sample_ = mine_sample;
      saved_block_sample_ = block_sample;
      mine_sample = &fake_mine_sound;
      block_sample = &fake_block_sound;
      game_play_sample = record_sample;
      board_clock = fixed_clock;
      clock_reads = 0;
      played.clear();
      reset_game_state();
      player[0].type = PLAYER_HUMAN;
      player[1].type = PLAYER_CPU;
      draw_board({});
   }
   void TearDown() override
   {
      game_play_sample = play_sample;
      board_clock = time;
      cpu_pace = CPU_PACE_NORMAL;
      mine_sample = saved_mine_sample_;
      block_sample = saved_block_sample_;
      player[0] = saved_players_[0];
      player[1] = saved_players_[1];
   }

private:
   PLAYER saved_players_[2];
   SAMPLE *saved_mine_sample_;
   SAMPLE *saved_block_sample_;
};

// ---------------------------------------------------------------------------
// Board generation.

using BoardTest = RulesTest;

TEST_F(BoardTest, PlacesExactly51MinesAndNumbersEveryOtherCell)
{
   for (time_t seed = 1; seed <= 300; seed++) {
      clock_value = seed;
      set_rand_mine_field();
      int others_zero = 0;
      for (auto &row : mine_field)
         for (int cell : row)
            others_zero += cell == 0;
      ASSERT_EQ(count_mines(), MINE_COUNT) << "seed " << seed;
      ASSERT_EQ(others_zero, BOARD_SIZE * BOARD_SIZE - MINE_COUNT) << "seed " << seed;

      organize_mine_field();
      for (int r = 0; r < BOARD_SIZE; r++)
         for (int c = 0; c < BOARD_SIZE; c++) {
            int v = mine_field[r][c];
            ASSERT_TRUE(v == CELL_MINE || (v >= 1 && v <= 9))
                << "seed " << seed << " row " << r << " column " << c << " holds " << v;
         }
      ASSERT_EQ(count_mines(), MINE_COUNT) << "numbering must not touch the mines";
   }
}

TEST_F(BoardTest, NumbersRespectTheNeighboursACellHas)
{
   // Over many boards, a corner has three neighbours, an edge cell five and
   // an inner cell eight; and on every board a number is the mines around.
   for (time_t seed = 1; seed <= 300; seed++) {
      board_from_clock(seed);
      for (int r = 0; r < BOARD_SIZE; r++)
         for (int c = 0; c < BOARD_SIZE; c++) {
            if (mine_field[r][c] == CELL_MINE)
               continue;
            bool row_edge = r == 0 || r == BOARD_SIZE - 1;
            bool column_edge = c == 0 || c == BOARD_SIZE - 1;
            int most = row_edge && column_edge ? 4 : row_edge || column_edge ? 6 : 9;
            ASSERT_LE(mine_field[r][c], most) << "seed " << seed << " row " << r << " column " << c;
         }
   }
}

TEST_F(BoardTest, NumberingCountsOnlyNeighboursOnTheBoard)
{
   struct Case {
      const char *name;
      Picture rows;
      int row, column, value;
   };
   const Case cases[] = {
      {"no mine around holds 1", {"...", "...", "..."}, 1, 1, 1},
      {"corner with all three neighbours mined", {".*", "**"}, 0, 0, 4},
      {"bottom-right corner", {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "..............**", "..............*."}, 15, 15, 4},
      {"top edge with all five mined", {"*.*", "***"}, 0, 1, 6},
      {"left edge with all five mined", {"**", ".*", "**"}, 1, 0, 6},
      {"inner cell with all eight mined", {"***", "*.*", "***"}, 1, 1, 9},
      {"mines two cells away do not count", {"*...*", ".....", "..o..", ".....", "*...*"}, 2, 2, 1},
      {"the end of a row is no neighbour of the next row's start", {"...............*"}, 1, 0, 1},
      {"nor the start of a row of the previous row's end", {"", "*"}, 0, 15, 1},
   };
   for (const Case &c : cases) {
      draw_board(c.rows);
      EXPECT_EQ(mine_field[c.row][c.column], c.value) << c.name;
   }
}

TEST_F(BoardTest, SameClockReadingGivesTheSameBoard)
{
   board_from_clock(1700000000);
   int first[BOARD_SIZE][BOARD_SIZE];
   std::memcpy(first, mine_field, sizeof mine_field);

   // Whatever the generator did in between, the board starts afresh.
   for (int i = 0; i < 1000; i++)
      rand();
   board_from_clock(1700000000);
   EXPECT_EQ(std::memcmp(first, mine_field, sizeof mine_field), 0);

   board_from_clock(1700000001);
   EXPECT_NE(std::memcmp(first, mine_field, sizeof mine_field), 0) << "the next second, another board";
}

TEST_F(BoardTest, ReadsTheClockOncePerBoard)
{
   board_from_clock(5);
   board_from_clock(6);
   EXPECT_EQ(clock_reads, 2);
}

TEST_F(BoardTest, TouchesNeitherTheCoverNorThePlayers)
{
   draw_board({"oAB*o"});
   int cover_before[BOARD_SIZE][BOARD_SIZE];
   std::memcpy(cover_before, spoofed_mf, sizeof spoofed_mf);
   board_from_clock(77);
   EXPECT_EQ(std::memcmp(cover_before, spoofed_mf, sizeof spoofed_mf), 0);
   EXPECT_EQ(player[0].mines, 1);
   EXPECT_EQ(player[1].mines, 1);
}

// The scheme written out as the draws it consumes: pass after pass, one draw
// per cell in row-major order; a cell becomes a mine at the first of its
// draws that hits the low end of its six-wide range, while fewer than 51
// mines are placed; only complete passes are made.
struct PassScheme {
   bool mine[BOARD_SIZE][BOARD_SIZE] = {};
   int passes = 0;
   int next_value = 0;  // the generator's value after the last pass
};

PassScheme expected_scheme(unsigned seed)
{
   PassScheme s;
   srand(seed);
   int placed = 0;
   while (placed < MINE_COUNT) {
      for (int r = 0; r < BOARD_SIZE; r++)
         for (int c = 0; c < BOARD_SIZE; c++)
            if (rand() % 6 == 0 && !s.mine[r][c] && placed < MINE_COUNT) {
               s.mine[r][c] = true;
               placed++;
            }
      s.passes++;
   }
   s.next_value = rand();
   return s;
}

TEST_F(BoardTest, FollowsThePassSchemeDrawForDraw)
{
   std::set<int> passes_seen;
   for (unsigned seed = 1; seed <= 200; seed++) {
      PassScheme want = expected_scheme(seed);
      passes_seen.insert(want.passes);
      clock_value = seed;
      set_rand_mine_field();
      EXPECT_EQ(rand(), want.next_value)
          << "seed " << seed << ": every pass draws for all 256 cells, " << want.passes << " passes";
      for (int r = 0; r < BOARD_SIZE; r++)
         for (int c = 0; c < BOARD_SIZE; c++)
            ASSERT_EQ(mine_field[r][c] == CELL_MINE, want.mine[r][c])
                << "seed " << seed << " row " << r << " column " << c;
   }
   EXPECT_GT(passes_seen.size(), 1u) << "the seeds cover boards of one and of more passes";
}

TEST_F(BoardTest, TopRowsHoldMoreMinesThanBottomRows)
{
   // The passes fill from the top-left and stop at 51, so early rows win.
   long row_mines[BOARD_SIZE] = {};
   const int boards = 3000;
   for (int b = 0; b < boards; b++) {
      clock_value = 1000 + b;
      set_rand_mine_field();
      for (int r = 0; r < BOARD_SIZE; r++)
         for (int c = 0; c < BOARD_SIZE; c++)
            row_mines[r] += mine_field[r][c] == CELL_MINE;
   }
   long top = row_mines[0] + row_mines[1] + row_mines[2] + row_mines[3];
   long bottom = row_mines[12] + row_mines[13] + row_mines[14] + row_mines[15];
   // Measured about 1.64 for the four rows and 1.85 for the single rows.
   EXPECT_GT(double(top) / bottom, 1.4);
   EXPECT_GT(double(row_mines[0]) / row_mines[15], 1.5);
   EXPECT_LT(double(row_mines[0]) / row_mines[15], 2.2) << "nearly, not more than, twice";
}

// ---------------------------------------------------------------------------
// A single move.

using MoveTest = RulesTest;

// A small corner of a board with one cell of each kind, the rest covered:
//   (0,0) covered 2     (0,1) covered mine   (0,2) open 2
//   (1,0) flag of 0     (1,3) flag of 1      (0,3) covered 1
const Picture KINDS_OF_CELL = {
   ".*o.",
   "A..B",
};

TEST_F(MoveTest, EachKindOfCellWithSoundOnAndOff)
{
   struct Case {
      const char *name;
      int row, column, mover;
      int result, turn_after;
      char seen_after;           // the pressed cell as a player then sees it
      int mover_mines_after;
      const SAMPLE *sound;       // nullptr: nothing plays
   };
   const Case cases[] = {
      {"covered number opens and passes the turn", 0, 0, 0, 0, 1, '2', 1, &fake_block_sound},
      {"covered number, player 1 passes back", 0, 3, 1, 0, 0, '1', 1, &fake_block_sound},
      {"covered mine is flagged for player 0", 0, 1, 0, 1, 0, 'A', 2, &fake_mine_sound},
      {"covered mine is flagged for player 1", 0, 1, 1, 1, 1, 'B', 2, &fake_mine_sound},
      {"open number does nothing", 0, 2, 0, 0, 0, '2', 1, nullptr},
      {"own flag does nothing", 1, 0, 0, 0, 0, 'A', 1, nullptr},
      {"other player's flag does nothing", 1, 0, 1, 0, 1, 'A', 1, nullptr},
      {"flag of player 1 does nothing", 1, 3, 0, 0, 0, 'B', 1, nullptr},
   };
   for (int sound : {1, 0}) {
      for (const Case &c : cases) {
         SCOPED_TRACE(std::string(c.name) + (sound ? ", sound on" : ", sound off"));
         draw_board(KINDS_OF_CELL);
         turn = c.mover;
         sound_status = sound;
         played.clear();
         Picture expected = seen_board();
         expected[c.row][c.column] = c.seen_after;

         EXPECT_EQ(unspoof(c.row, c.column), c.result);

         EXPECT_EQ(turn, c.turn_after);
         EXPECT_EQ(joined(seen_board()), joined(expected)) << "only the pressed cell may change";
         EXPECT_EQ(player[c.mover].mines, c.mover_mines_after);
         EXPECT_EQ(player[0].mines + player[1].mines, get_unspoofed_bombs());
         if (c.sound && sound) {
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].sample, c.sound);
            EXPECT_EQ(played[0].vol, 128);
            EXPECT_EQ(played[0].pan, 128);
            EXPECT_EQ(played[0].freq, 1000);
            EXPECT_EQ(played[0].loop, 0);
         } else {
            EXPECT_TRUE(played.empty());
         }
      }
   }
}

TEST_F(MoveTest, FlaggingLetsTheSamePlayerMoveAgain)
{
   draw_board({"**.", "..."});
   turn = 1;
   EXPECT_EQ(unspoof(0, 0), 1);
   EXPECT_EQ(unspoof(0, 1), 1);
   EXPECT_EQ(turn, 1);
   EXPECT_EQ(player[1].mines, 2);
   EXPECT_EQ(player[0].mines, 0);
   EXPECT_EQ(unspoof(0, 2), 0);
   EXPECT_EQ(turn, 0) << "a cell without a mine hands the turn over";
}

// A wall of mines down column 5 (one of them flagged) keeps the right half
// out of reach; a lone mine at (8,1) sits in the left half. (8,0) touches
// only that mine's numbered ring, never an empty cell, so no flood opens it.
const Picture WALLED_BOARD = {
   ".....*..........",
   ".....*..........",
   ".....*..........",
   ".....*..........",
   ".....*..........",
   ".....*..........",
   ".....*..........",
   ".....A..........",
   ".*...*..........",
   ".....*..........",
   ".....*..........",
   ".....*..........",
   ".....*..........",
   ".....*..........",
   ".....*.......*..",
   ".....*..........",
};

TEST_F(MoveTest, FloodOpensTheEmptyAreaAndItsRingOnly)
{
   const Picture after = {
      "    2###########",
      "    3###########",
      "    3###########",
      "    3###########",
      "    3###########",
      "    3###########",
      "    3###########",
      "111 3A##########",
      "##1 3###########",
      "111 3###########",
      "    3###########",
      "    3###########",
      "    3###########",
      "    3###########",
      "    3###########",
      "    2###########",
   };
   for (auto start : {std::pair<int, int>{0, 0}, {15, 0}, {11, 3}}) {
      SCOPED_TRACE("flood from row " + std::to_string(start.first) + " column " + std::to_string(start.second));
      draw_board(WALLED_BOARD);
      turn = 0;
      played.clear();

      EXPECT_EQ(unspoof(start.first, start.second), 0);

      EXPECT_EQ(joined(seen_board()), joined(after));
      EXPECT_EQ(turn, 1) << "the turn passes once, however many cells open";
      ASSERT_EQ(played.size(), 1u) << "one sound for the whole area";
      EXPECT_EQ(played[0].sample, &fake_block_sound);
      EXPECT_EQ(spoofed_mf[7][5], COVER_FLAG_BASE + 0) << "a flag bordering the area stays a flag";
      EXPECT_EQ(spoofed_mf[8][1], COVER_HIDDEN) << "a mine inside the area stays covered";
      EXPECT_EQ(player[0].mines, 1);
   }
}

TEST_F(MoveTest, FloodOfAnEmptyBoardReachesEveryCornerAndNoFurther)
{
   draw_board({});  // no mine at all: one area, the whole board
   EXPECT_EQ(unspoof(7, 7), 0);
   for (int r = 0; r < BOARD_SIZE; r++)
      for (int c = 0; c < BOARD_SIZE; c++)
         ASSERT_EQ(spoofed_mf[r][c], COVER_OPEN) << "row " << r << " column " << c;
   EXPECT_EQ(turn, 1);
   EXPECT_EQ(played.size(), 1u);
}

TEST_F(MoveTest, FloodLeavesMinesAndOpenCellsAsTheyAre)
{
   // Called on its own: a covered mine, a flag and an already open empty
   // cell (whose covered empty neighbours would otherwise be flooded).
   draw_board({"*A", "", "", "", "", ".....o"});
   const std::string before = joined(seen_board());
   unspoof_block(0, 0);
   unspoof_block(0, 1);
   unspoof_block(5, 5);
   EXPECT_EQ(joined(seen_board()), before);
   EXPECT_TRUE(played.empty());
   EXPECT_EQ(turn, 0);
}

TEST_F(MoveTest, PersonsFlagRestartsTheClockAndOtherPressesDoNot)
{
   // What the board widget does with a person's press.
   auto person_press = [](int row, int column) {
      if (unspoof(row, column))
         cpu_restart_after_person_flag();
   };
   struct Case {
      const char *name;
      int row, column;
      bool restarts;
   };
   const Case cases[] = {
      {"covered mine", 0, 1, true},
      {"covered number", 0, 0, false},
      {"open cell", 0, 2, false},
      {"flagged mine", 1, 0, false},
      {"covered empty cell", 9, 9, false},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      draw_board(KINDS_OF_CELL);
      turn = 0;
      cpu_time = 321;
      cpu_play_time = 654;
      person_press(c.row, c.column);
      if (c.restarts) {
         EXPECT_EQ(cpu_time.load(), 0);
         EXPECT_GE(cpu_play_time, 500);
         EXPECT_LE(cpu_play_time, 2000);
      } else {
         EXPECT_EQ(cpu_time.load(), 321);
         EXPECT_EQ(cpu_play_time, 654);
      }
   }
}

TEST_F(MoveTest, RestartDrawsTheDelayFrom500To2000)
{
   std::set<int> delays;
   srand(11);
   for (int i = 0; i < 5000; i++) {
      cpu_time = 99;
      cpu_restart_after_person_flag();
      ASSERT_EQ(cpu_time.load(), 0);
      delays.insert(cpu_play_time);
   }
   EXPECT_GE(*delays.begin(), 500);
   EXPECT_LE(*delays.rbegin(), 2000);
   EXPECT_LT(*delays.begin(), 510);
   EXPECT_GT(*delays.rbegin(), 1990);
}

// ---------------------------------------------------------------------------
// The computer's choice of cell.

using CpuChoiceTest = RulesTest;

// Picks `trials` times from the same position; counts the cells picked.
std::map<std::pair<int, int>, int> count_picks(int trials)
{
   std::map<std::pair<int, int>, int> picks;
   for (int i = 0; i < trials; i++) {
      int x = -1, y = -1;
      EXPECT_EQ(get_cpu_play(&x, &y), 1);
      picks[{y, x}]++;  // keyed row first
   }
   return picks;
}

TEST_F(CpuChoiceTest, FirstMoveOnAFreshBoardIsUniformOverAllCells)
{
   board_from_clock(4242);
   obfuscate_mine_field();
   srand(20240601);
   const int per_cell = 200;
   auto picks = count_picks(per_cell * BOARD_SIZE * BOARD_SIZE);

   ASSERT_EQ(picks.size(), size_t(BOARD_SIZE * BOARD_SIZE)) << "every cell can be the first move";
   double chi_square = 0;
   for (auto &[cell, n] : picks) {
      ASSERT_GE(cell.first, 0);
      ASSERT_LT(cell.first, BOARD_SIZE);
      ASSERT_GE(cell.second, 0);
      ASSERT_LT(cell.second, BOARD_SIZE);
      chi_square += double(n - per_cell) * (n - per_cell) / per_cell;
   }
   // 255 degrees of freedom: mean 255, standard deviation about 22.6.
   EXPECT_LT(chi_square, 380.0);
}

TEST_F(CpuChoiceTest, PicksEachCoveredNeighbourOfTheFirstUsefulNumberAlike)
{
   // (1,1) shows 2: one of its mines is flagged, the other covered among
   // three covered neighbours. It is the first open cell in row-major order.
   draw_board({
      "A*..............",
      ".ooooooooooooooo",
      "oooooooooooooooo",
      "oooooooooooooooo",
   });
   ASSERT_EQ(mine_field[1][1], 3);
   srand(7);
   const int trials = 6000;
   auto picks = count_picks(trials);
   std::map<std::pair<int, int>, int> expected_cells = {{{0, 1}, 0}, {{0, 2}, 0}, {{1, 0}, 0}};
   ASSERT_EQ(picks.size(), 3u);
   for (auto &[cell, n] : picks) {
      ASSERT_TRUE(expected_cells.count(cell)) << "picked row " << cell.first << " column " << cell.second;
      EXPECT_NEAR(n, trials / 3, 150) << "row " << cell.first << " column " << cell.second;
   }
}

TEST_F(CpuChoiceTest, PassesOverANumberWhoseMinesAreAllFlagged)
{
   // (0,0) shows 1 and its mine is flagged: nothing to find there. The next
   // open number, (5,0), has a covered mine around it.
   draw_board({
      "oA..............",
      "................",
      "................",
      "................",
      "................",
      "o*..............",
   });
   srand(5);
   auto picks = count_picks(3000);
   const std::set<std::pair<int, int>> around_5_0 = {{4, 0}, {4, 1}, {5, 1}, {6, 0}, {6, 1}};
   EXPECT_EQ(picks.size(), around_5_0.size());
   for (auto &[cell, n] : picks)
      EXPECT_TRUE(around_5_0.count(cell)) << "picked row " << cell.first << " column " << cell.second;
}

TEST_F(CpuChoiceTest, ACornerLooksOnlyAtItsThreeNeighbours)
{
   // The bottom-right corner shows 1 and is the only open number with a
   // covered mine around it: every other cell is open or flagged, and the
   // flags keep the open cells near the mine from counting it.
   Picture rows(BOARD_SIZE, std::string(BOARD_SIZE, 'o'));
   rows[13] = "oooooooooooooAAA";
   rows[14] = "oooooooooooooA*.";
   rows[15] = "oooooooooooooA.o";
   draw_board(rows);
   ASSERT_EQ(mine_field[15][15], 2);
   srand(9);
   auto picks = count_picks(3000);
   const std::set<std::pair<int, int>> neighbours = {{14, 14}, {14, 15}, {15, 14}};
   EXPECT_EQ(picks.size(), 3u);
   for (auto &[cell, n] : picks) {
      EXPECT_TRUE(neighbours.count(cell)) << "picked row " << cell.first << " column " << cell.second;
      EXPECT_NEAR(n, 1000, 120);
   }
}

TEST_F(CpuChoiceTest, NumberedCellReportsItsChoiceOrNothing)
{
   draw_board({"o*", "A."});
   // (0,0) shows 2, one flagged; (0,1) and (1,1) are covered.
   int x = 77, y = 88;
   ASSERT_EQ(get_random_mf_cpu_play(0, 0, &x, &y), 1);
   EXPECT_TRUE((x == 1 && y == 0) || (x == 1 && y == 1)) << "x " << x << " y " << y;

   draw_board({"oA", "A."});
   x = 77, y = 88;
   EXPECT_EQ(get_random_mf_cpu_play(0, 0, &x, &y), 0) << "both mines flagged";
   EXPECT_EQ(x, 77);
   EXPECT_EQ(y, 88);
}

TEST_F(CpuChoiceTest, EachMoveDrawsExactlyOneValue)
{
   struct Case {
      const char *name;
      Picture rows;
   };
   const Case cases[] = {
      {"fresh board: a random covered cell", {}},
      {"a number with a covered mine", {"o*"}},
      {"a number passed over, then a random cell", {"oA"}},
   };
   for (const Case &c : cases) {
      draw_board(c.rows);
      for (unsigned seed : {1u, 2u, 3u}) {
         srand(seed);
         rand();
         int second = rand();
         srand(seed);
         int x, y;
         ASSERT_EQ(get_cpu_play(&x, &y), 1) << c.name;
         EXPECT_EQ(rand(), second) << c.name << ", seed " << seed;
      }
   }
}

TEST_F(CpuChoiceTest, NoCoveredCellLeavesNothingToPick)
{
   draw_board({"oABB"});
   open_everything_covered();
   srand(1);
   int first = rand();
   srand(1);
   int x = 123, y = 456;
   EXPECT_EQ(get_cpu_play(&x, &y), 0);
   EXPECT_EQ(x, 123);
   EXPECT_EQ(y, 456);
   EXPECT_EQ(rand(), first) << "nothing drawn";
}

// ---------------------------------------------------------------------------
// The clock and the pacing.

using PacingTest = RulesTest;

int installed_count;
void (*installed_proc)(void);
long installed_speed;

int fake_install_int_ex(void (*proc)(void), long speed)
{
   installed_count++;
   installed_proc = proc;
   installed_speed = speed;
   return -1;  // a failed installation is not init_counters' business
}

TEST_F(PacingTest, InitCountersInstallsAOneMillisecondTick)
{
   auto *saved = counter_install_int_ex;
   counter_install_int_ex = fake_install_int_ex;
   installed_count = 0;
   EXPECT_EQ(init_counters(), 0);
   counter_install_int_ex = saved;
   EXPECT_EQ(installed_count, 1);
   EXPECT_EQ(installed_proc, &increment_cpu_time);
   EXPECT_EQ(installed_speed, 1193);
}

TEST_F(PacingTest, TheTickCountsWithoutLosingIncrements)
{
   cpu_time = 0;
   std::vector<std::thread> timers;
   for (int t = 0; t < 4; t++)
      timers.emplace_back([] {
         for (int i = 0; i < 20000; i++)
            increment_cpu_time();
      });
   for (auto &t : timers)
      t.join();
   EXPECT_EQ(cpu_time.load(), 80000);
}

TEST_F(PacingTest, TheComputerMovesOnlyOnItsTurnBeforeWinningAndAfterTheDelay)
{
   struct Case {
      const char *name;
      int mover_type, mover_mines, time, delay;
      int may_move;
   };
   const Case cases[] = {
      {"delay run out exactly", PLAYER_CPU, 0, 700, 700, 1},
      {"delay long past", PLAYER_CPU, 10, 5000, 700, 1},
      {"fresh start: both 0", PLAYER_CPU, 0, 0, 0, 1},
      {"still waiting", PLAYER_CPU, 0, 699, 700, 0},
      {"25 flags, one short of winning", PLAYER_CPU, 25, 900, 700, 1},
      {"26 flags: the game is won", PLAYER_CPU, 26, 900, 700, 0},
      {"a person's turn", PLAYER_HUMAN, 0, 900, 700, 0},
   };
   for (int mover : {0, 1}) {
      for (const Case &c : cases) {
         SCOPED_TRACE(std::string(c.name) + ", player " + std::to_string(mover) + " to move");
         draw_board({"o*.", "..."});
         turn = mover;
         player[mover].type = c.mover_type;
         player[1 - mover].type = c.mover_type == PLAYER_CPU ? PLAYER_HUMAN : PLAYER_CPU;
         player[mover].mines = c.mover_mines;
         cpu_time = c.time;
         cpu_play_time = c.delay;
         std::string before = joined(seen_board());

         EXPECT_EQ(cpu_may_move(), c.may_move);
         EXPECT_EQ(cpu_idle_move(), c.may_move);

         if (c.may_move) {
            EXPECT_NE(joined(seen_board()), before) << "a move uncovers a cell";
            EXPECT_EQ(cpu_time.load(), 0);
            EXPECT_GE(cpu_play_time, 500);
            EXPECT_LE(cpu_play_time, 1500);
         } else {
            EXPECT_EQ(joined(seen_board()), before);
            EXPECT_EQ(turn, mover);
            EXPECT_EQ(cpu_time.load(), c.time);
            EXPECT_EQ(cpu_play_time, c.delay);
         }
      }
   }
}

// The pace scales only the comparison: the computer moves once
// cpu_time * 100 reaches delay * pace, not a millisecond before.
TEST_F(PacingTest, ThePaceScalesTheDelayToTheMillisecond)
{
   struct Case {
      int pace, delay, first_moving_time;
   };
   const Case cases[] = {
      {100, 1000, 1000}, {100, 500, 500}, {100, 1500, 1500},
      {50, 1000, 500},   {50, 999, 500},  {50, 1499, 750},
      {1, 1000, 10},     {1, 500, 5},     {1, 1499, 15},   {1, 2000, 20},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE("pace " + std::to_string(c.pace) + ", delay " + std::to_string(c.delay));
      draw_board({"o*.", "..."});
      turn = 1;
      cpu_pace = c.pace;
      cpu_play_time = c.delay;
      cpu_time = c.first_moving_time - 1;
      EXPECT_EQ(cpu_may_move(), 0) << "one millisecond before";
      EXPECT_EQ(cpu_idle_move(), 0);
      EXPECT_EQ(cpu_play_time, c.delay) << "waiting draws nothing";
      cpu_time = c.first_moving_time;
      EXPECT_EQ(cpu_may_move(), 1) << "exactly at the scaled delay";
   }
}

// A clock left running for days (the menu left open) must not wrap the
// scaled comparison.
TEST_F(PacingTest, ALongIdleClockStillLetsTheComputerMove)
{
   turn = 1;
   cpu_play_time = 1500;
   for (int pace : {1, 50, 100}) {
      cpu_pace = pace;
      cpu_time = 2000000000;
      EXPECT_EQ(cpu_may_move(), 1) << "pace " << pace;
   }
}

TEST_F(PacingTest, ComputerWith26FlagsMakesNoFurtherMove)
{
   // A board where player 1, the computer, has already flagged 26 mines.
   draw_board({
      "BBBBBBBBBBBBBBBB",
      "BBBBBBBBBB*.....",
   });
   ASSERT_EQ(player[1].mines, 26);
   turn = 1;
   cpu_time = 100000;
   std::string before = joined(seen_board());
   EXPECT_EQ(cpu_idle_move(), 0);
   EXPECT_EQ(joined(seen_board()), before);
   EXPECT_TRUE(played.empty());
}

TEST_F(PacingTest, IdleMoveUncoversWhatGetCpuPlayChose)
{
   // (0,0) shows 1 and its three neighbours are covered numbers or the
   // mine, so whatever is chosen opens or flags just that one cell.
   turn = 1;
   for (unsigned seed : {3u, 4u, 5u, 6u}) {
      draw_board({"o*", ".."});
      srand(seed);
      int x = 0, y = 0;
      ASSERT_EQ(get_cpu_play(&x, &y), 1);
      srand(seed);
      EXPECT_EQ(cpu_idle_move(), 1);
      EXPECT_NE(spoofed_mf[y][x], COVER_HIDDEN) << "seed " << seed << ": row " << y << ", column " << x;
      EXPECT_EQ(uncovered_cells(), 2) << "seed " << seed << ": the fixture's open cell and the move";
      cpu_time = cpu_play_time;
      turn = 1;
   }
}

TEST_F(PacingTest, IdleMoveDrawsTheNextDelayFrom500To1500)
{
   std::set<int> delays;
   board_from_clock(31);
   srand(12);
   player[0].type = player[1].type = PLAYER_CPU;
   for (int i = 0; i < 3000; i++) {
      obfuscate_mine_field();
      clear_player_scores();
      cpu_time = cpu_play_time;
      ASSERT_EQ(cpu_idle_move(), 1);
      delays.insert(cpu_play_time);
   }
   EXPECT_GE(*delays.begin(), 500);
   EXPECT_LE(*delays.rbegin(), 1500);
   EXPECT_LT(*delays.begin(), 510);
   EXPECT_GT(*delays.rbegin(), 1490);
}

TEST_F(PacingTest, WithNoCoveredCellTheIdleMoveMakesNoMove)
{
   draw_board({"oooA"});
   open_everything_covered();
   turn = 1;
   cpu_time = 5000;
   cpu_play_time = 800;
   std::string before = joined(seen_board());
   EXPECT_EQ(cpu_idle_move(), 0);
   EXPECT_EQ(joined(seen_board()), before);
   EXPECT_EQ(turn, 1);
   EXPECT_EQ(cpu_time.load(), 5000);
   EXPECT_EQ(cpu_play_time, 800);
   EXPECT_TRUE(played.empty());
}

// ---------------------------------------------------------------------------
// Whole games of the computer against itself.

using CpuGameTest = RulesTest;

std::string read_file(const std::string &path)
{
   std::ifstream in(path, std::ios::binary);
   std::ostringstream text;
   text << in.rdbuf();
   return text.str();
}

TEST_F(CpuGameTest, SeededGameMatchesItsRecordedTranscript)
{
   const std::string path = std::string(TARNOWEN_SOURCE_DIR) + "/tests/data/cpu_game_12345.txt";
   std::string recorded = read_file(path);
   ASSERT_FALSE(recorded.empty()) << "cannot read " << path;
   EXPECT_EQ(play_cpu_game(12345), recorded);
}

// The pace changes how long the computer waits and nothing else: the same
// seed draws the same values in the same order and plays the same game, and
// at pace 1 the waits add up to a hundredth (each rounded up to a millisecond).
TEST_F(CpuGameTest, AQuickPaceDrawsTheSameGameInAHundredthOfTheTime)
{
   const std::string path = std::string(TARNOWEN_SOURCE_DIR) + "/tests/data/cpu_game_12345.txt";
   const std::string recorded = read_file(path);
   ASSERT_FALSE(recorded.empty()) << "cannot read " << path;

   long waited_normal = 0, waited_fastest = 0;
   cpu_pace = CPU_PACE_NORMAL;
   const std::string at_normal_pace = play_cpu_game(12345, &waited_normal);
   cpu_pace = CPU_PACE_FASTEST;
   const std::string fastest = play_cpu_game(12345, &waited_fastest);

   EXPECT_EQ(at_normal_pace, recorded);
   EXPECT_EQ(fastest, recorded) << "pace 1 drew another game";
   const long moves = static_cast<long>(std::count(recorded.begin(), recorded.end(), '\n')) - 1;
   EXPECT_GE(waited_normal, 500 * (moves - 1)) << "every delay is at least 500 ms";
   EXPECT_GE(waited_fastest * 100, waited_normal);
   EXPECT_LE(waited_fastest * 100, waited_normal + 100 * moves);
}

TEST_F(CpuGameTest, EveryGameEndsWithAWinnerAndConsistentCounts)
{
   for (unsigned seed = 1; seed <= 40; seed++) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      std::string transcript = play_cpu_game(seed);
      EXPECT_EQ(transcript, play_cpu_game(seed)) << "a seed always plays the same game";

      int winner = player[0].mines == WIN_MINES ? 0 : 1;
      EXPECT_EQ(player[winner].mines, WIN_MINES);
      EXPECT_LT(player[1 - winner].mines, WIN_MINES);
      EXPECT_EQ(turn, winner) << "the winning move flagged a mine and kept the turn";
      EXPECT_NE(transcript.find("winner: player " + std::to_string(winner) + " with 26 mines"),
                std::string::npos);

      int flags[2] = {0, 0};
      for (auto &row : spoofed_mf)
         for (int cover : row)
            if (cover >= COVER_FLAG_BASE)
               flags[cover - COVER_FLAG_BASE]++;
      EXPECT_EQ(flags[0], player[0].mines);
      EXPECT_EQ(flags[1], player[1].mines);
      EXPECT_TRUE(played.empty()) << "the game is played without sound";
   }
}

}  // namespace
