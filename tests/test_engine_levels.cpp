// The computer levels decide from what is visible alone: two boards that
// differ only under covered cells give every level the same move. The old
// rule as the engine plays it, and the table of levels.
#include "support/game_state.h"
#include "support/seen_board.h"
#include "tarnowen/engine/computer_seat.h"
#include "tarnowen/engine/engine_random.h"
#include "tarnowen/engine/levels.h"
#include "tarnowen/engine/match.h"
#include "tarnowen/engine/solver.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace {

bool same_position(const Position &a, const Position &b)
{
   return a.to_move == b.to_move && a.flagged[0] == b.flagged[0] && a.flagged[1] == b.flagged[1] &&
          std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

// A game of the game's own board from a seed, played some moves into the
// middle by "Sharp".
Position middle_of_a_game(unsigned seed, int moves)
{
   sound_status = 0;
   lay_match_board(seed, BoardLaying::GAME);
   turn = 0;
   EngineRandom rng(seed);
   for (int i = 0; i < moves; i++) {
      int column, row;
      std::string why;
      if (!choose_sharp_move(position_from_game(), rng, &column, &row, &why))
         break;
      unspoof(row, column);
   }
   return position_from_game();
}

TEST(VisibleOnly, BoardsDifferingUnderTheCoversGiveTheSameMove)
{
   for (unsigned seed : {3u, 17u, 40u}) {
      const Position seen = middle_of_a_game(seed, 30);
      bool first[BOARD_SIZE][BOARD_SIZE];
      for (int r = 0; r < BOARD_SIZE; r++)
         for (int c = 0; c < BOARD_SIZE; c++)
            first[r][c] = mine_field[r][c] == CELL_MINE;
      int covers[BOARD_SIZE][BOARD_SIZE];
      std::memcpy(covers, spoofed_mf, sizeof covers);

      // Another board behind the same covers, drawn to fit what is shown.
      EngineRandom draw(seed + 100);
      const PositionSolver solver(seen, SOLVER_DEFAULT_STEPS, 16, &draw);
      bool second[BOARD_SIZE][BOARD_SIZE];
      bool differs = false;
      for (int attempt = 0; attempt < 20 && !differs; attempt++) {
         ASSERT_TRUE(solver.sample_board(draw, second));
         differs = std::memcmp(first, second, sizeof first) != 0;
      }
      ASSERT_TRUE(differs) << "seed " << seed;

      for (const bool (*board)[BOARD_SIZE] : {first, second}) {
         for (int r = 0; r < BOARD_SIZE; r++)
            for (int c = 0; c < BOARD_SIZE; c++)
               mine_field[r][c] = board[r][c] ? CELL_MINE : 0;
         organize_mine_field();
         std::memcpy(spoofed_mf, covers, sizeof covers);
         ASSERT_TRUE(same_position(position_from_game(), seen)) << "seed " << seed;
      }

      for (std::size_t l = 0; l < computer_level_count; l++) {
         const ComputerLevel &level = computer_levels[l];
         std::set<std::pair<int, int>> moves;
         for (const bool (*board)[BOARD_SIZE] : {first, second}) {
            for (int r = 0; r < BOARD_SIZE; r++)
               for (int c = 0; c < BOARD_SIZE; c++)
                  mine_field[r][c] = board[r][c] ? CELL_MINE : 0;
            organize_mine_field();
            EngineRandom rng(99);
            int column = -1, row = -1;
            std::string why;
            ASSERT_TRUE(level.choose(position_from_game(), rng, &column, &row, &why)) << why;
            moves.insert({column, row});
         }
         EXPECT_EQ(moves.size(), 1u) << level.name << ", seed " << seed;
      }
   }
}

// The old rule, on the visible position: the first number (row by row)
// with a covered mine left picks among its covered neighbours. The 1 at
// (0,0) has its mine flagged and is passed over; the 2 at column 2 has the
// flag and one covered mine left among (3,0) and (3,1).
TEST(CpuLevel, PicksACoveredNeighbourOfTheFirstNumberWithMinesLeft)
{
   const SeenBoard board = draw_seen_board(
      {"obo.",
       "ooo*"},
      '.');
   std::set<std::pair<int, int>> picks;
   EngineRandom rng(5);
   for (int i = 0; i < 200; i++) {
      int column, row;
      std::string why;
      ASSERT_TRUE(choose_cpu_move(board.seen, rng, &column, &row, &why));
      picks.insert({column, row});
   }
   const std::set<std::pair<int, int>> expected = {{3, 0}, {3, 1}};
   EXPECT_EQ(picks, expected);
}

TEST(CpuLevel, WithNoNumberPicksAmongAllCoveredCells)
{
   const Position fresh = draw_seen_board({}, '.').seen;
   std::set<int> picks;
   EngineRandom rng(8);
   for (int i = 0; i < 4000; i++) {
      int column, row;
      std::string why;
      ASSERT_TRUE(choose_cpu_move(fresh, rng, &column, &row, &why));
      picks.insert(row * 16 + column);
   }
   EXPECT_EQ(picks.size(), 256u);
}

TEST(Levels, EveryLevelSaysSoWhenNothingIsCovered)
{
   Position all_open;
   std::memset(all_open.cells, '0', sizeof all_open.cells);
   all_open.to_move = 0;
   all_open.flagged[0] = all_open.flagged[1] = 0;
   for (std::size_t l = 0; l < computer_level_count; l++) {
      EngineRandom rng(1);
      int column = -7, row = -7;
      std::string why;
      EXPECT_FALSE(computer_levels[l].choose(all_open, rng, &column, &row, &why));
      EXPECT_EQ(why, "no covered cell") << computer_levels[l].name;
      EXPECT_EQ(column, -7);
   }
}

TEST(Levels, TheTableRunsWeakestFirstAndMapsSeatTypes)
{
   ASSERT_GE(computer_level_count, 2u);
   EXPECT_STREQ(computer_levels[0].name, "cpu");
   EXPECT_EQ(computer_levels[0].seat_type, PLAYER_CPU);
   EXPECT_EQ(find_level("sharp"), level_of_seat_type(PLAYER_SHARP));
   EXPECT_EQ(find_level("cunning"), level_of_seat_type(PLAYER_CUNNING));
   EXPECT_EQ(level_of_seat_type(PLAYER_HUMAN), nullptr);
   EXPECT_EQ(level_of_seat_type(7), nullptr);
   EXPECT_EQ(find_level("Sharp"), nullptr) << "the program's names are lower case";
   EXPECT_STREQ(strongest_level().name, "cunning");
}

// ---------------------------------------------------------------- the game's seats

class ComputerSeat : public ::testing::Test {
protected:
   void SetUp() override
   {
      reset_game_state();
      sound_status = 0;
      lay_match_board(21, BoardLaying::GAME);
      turn = 0;
      player[0].type = PLAYER_SHARP;
      player[1].type = PLAYER_HUMAN;
      seat_random().seed(4);
   }
};

// A stronger level waits for its delay exactly as "Cpu" does, at the chosen
// pace, and then moves on the game's board.
TEST_F(ComputerSeat, AStrongerLevelIsPacedLikeCpu)
{
   cpu_pace = 50;
   cpu_play_time = 1000;
   cpu_time = 499;
   EXPECT_EQ(computer_idle_move(), 0) << "half of 1000 ms has not run out";
   cpu_time = 500;
   ASSERT_EQ(computer_idle_move(), 1);
   EXPECT_EQ(cpu_time, 0);
   EXPECT_GE(cpu_play_time, 500);
   EXPECT_LE(cpu_play_time, 1500);
   int uncovered = 0;
   for (auto &row : spoofed_mf)
      for (int cover : row)
         uncovered += cover != COVER_HIDDEN;
   EXPECT_GT(uncovered, 0);

   // A person's turn, or a seat that has won, is never played.
   turn = 1;
   cpu_time = 100000;
   EXPECT_EQ(computer_idle_move(), 0);
   turn = 0;
   player[0].mines = WIN_MINES;
   EXPECT_EQ(computer_idle_move(), 0);
}

// The standard generator lays the boards and makes "Cpu"'s choices and
// waits: a stronger level's moves and waits never draw from it.
TEST_F(ComputerSeat, AStrongerLevelNeverDrawsFromTheStandardGenerator)
{
   for (int type : {PLAYER_SHARP, PLAYER_CUNNING}) {
      player[0].type = player[1].type = type;
      srand(77);
      const int expected = rand();
      srand(77);
      for (int move = 0; move < 20 && !has_won(player[0]) && !has_won(player[1]); move++) {
         cpu_time = 100000;
         ASSERT_EQ(computer_idle_move(), 1);
      }
      EXPECT_EQ(rand(), expected) << "type " << type;
   }
}

// "Cpu" still moves by the rules' own code: the same seed gives the same
// move and the same wait as cpu_move itself.
TEST_F(ComputerSeat, CpuMovesThroughItsOwnCode)
{
   player[0].type = PLAYER_CPU;
   int covers[BOARD_SIZE][BOARD_SIZE];
   std::memcpy(covers, spoofed_mf, sizeof covers);
   srand(9);
   int row, column, flagged;
   ASSERT_EQ(cpu_move(&row, &column, &flagged), 1);
   const int wait = cpu_play_time;

   lay_match_board(21, BoardLaying::GAME);
   turn = 0;
   srand(9);
   int row2, column2, flagged2;
   ASSERT_EQ(computer_move(&row2, &column2, &flagged2), 1);
   EXPECT_EQ(std::make_pair(row2, column2), std::make_pair(row, column));
   EXPECT_EQ(cpu_play_time, wait);
}

}  // namespace
