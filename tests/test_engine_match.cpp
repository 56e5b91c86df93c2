// The match runner: boards played twice with the seats swapped, the same
// figures from the same seed, the Wilson interval, and programs that speak
// the protocol, answer wrongly or fall silent.
#include "tarnowen/engine/match.h"
#include "tarnowen/engine/program_player.h"
#include "tarnowen/engine/solver.h"
#include "tarnowen/rules/state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <string>

namespace {

// Checks play_match through the figures it returns: wins per player, margin, move times and a list
// of fault texts. levels_match builds the options for two built-in levels; a test that needs an
// outside program then clears one player's level and gives a shell command line instead. Those
// commands range from the engine itself, once behind tee, to short loops that answer badly. The
// interval, the laying of boards and the time limit are tested by calling wilson_interval,
// lay_match_board and ProgramPlayer directly.
const std::string engine_program = TARNOWEN_ENGINE_PROGRAM;

// An unknown level name leaves a null level, which is also how the tests below mark a player run
// by a program, so a and b must be spelled as in the table of levels. The name appears in fault
// texts, which is why tests that swap in a program rename the player too.
MatchOptions levels_match(const char *a, const char *b, int games, unsigned seed)
{
   MatchOptions options;
   options.players[0].level = find_level(a);
   options.players[0].name = a;
   options.players[1].level = find_level(b);
   options.players[1].name = b;
   options.games = games;
   options.seed = seed;
   return options;
}

TEST(Wilson, KnownIntervals)
{
   // The cases include both ends of the range: no wins must give a low end of 0, and all wins a
   // high end of 1. For 1000 of 1000 the low end is 1000 / (1000 + 1.96 * 1.96) = 1000 / 1003.84 =
   // 0.99617.
   struct Case {
      int wins, games;
      double low, high;
   };
   // Worked out from the score interval's formula with z = 1.96.
   for (const Case &c : {Case{55, 100, 0.45245, 0.64385}, Case{0, 10, 0.0, 0.27753},
                         Case{1000, 1000, 0.99617, 1.0}, Case{1100, 2000, 0.52812, 0.57169}}) {
      double low, high;
      wilson_interval(c.wins, c.games, &low, &high);
      EXPECT_NEAR(low, c.low, 1e-5) << c.wins << " of " << c.games;
      EXPECT_NEAR(high, c.high, 1e-5) << c.wins << " of " << c.games;
   }
}

TEST(Boards, TheGamesBoardsFollowTheSeedAndUniformOnesHold51Mines)
{
   for (BoardLaying laying : {BoardLaying::GAME, BoardLaying::UNIFORM}) {
      lay_match_board(12, laying);
      int first[BOARD_SIZE][BOARD_SIZE];
      // mine_field is global and the next lay_match_board overwrites it, so the board has to be
      // copied before it can be compared.
      std::memcpy(first, mine_field, sizeof first);
      int mines = 0;
      for (auto &row : mine_field)
         for (int cell : row)
            mines += cell == CELL_MINE;
      EXPECT_EQ(mines, MINE_COUNT);
      for (auto &row : spoofed_mf)
         for (int cover : row)
            EXPECT_EQ(cover, COVER_HIDDEN);
      lay_match_board(12, laying);
      EXPECT_EQ(std::memcmp(first, mine_field, sizeof first), 0) << "the same seed, the same board";
      // first still holds the board of seed 12; a laying that ignored its seed would pass the
      // check above but not this one.
      lay_match_board(13, laying);
      EXPECT_NE(std::memcmp(first, mine_field, sizeof first), 0);
   }
}

TEST(Match, EveryGameHasAWinnerAndTheSameSeedGivesTheSameFigures)
{
   const MatchOptions options = levels_match("sharp", "cpu", 10, 5);
   const MatchFigures once = play_match(options);
   const MatchFigures again = play_match(options);
   EXPECT_EQ(once.games, 10);
   // The two counts must add up to the games played, so no game may end undecided.
   EXPECT_EQ(once.wins[0] + once.wins[1], 10);
   EXPECT_EQ(once.wins[0], again.wins[0]);
   EXPECT_EQ(once.margin, again.margin);
   EXPECT_TRUE(once.faults.empty());
   EXPECT_FALSE(once.move_ms[0].empty());
   EXPECT_FALSE(once.move_ms[1].empty());
}

// The program copies every line it is sent to a file and lets the engine
// answer: in the first game of a board it is blue and moves first on the
// fresh board, in the second it is red.
TEST(Match, EachBoardIsPlayedFromBothSeats)
{
   // mkdtemp writes the name it chose over the six X's in place, so it needs a writable string
   // that outlives the call.
   std::string pattern = (std::filesystem::temp_directory_path() / "tarnowen-match-XXXXXX").string();
   char *folder = mkdtemp(pattern.data());
   ASSERT_NE(folder, nullptr);
   const std::string log = std::string(folder) + "/lines";
   MatchOptions options = levels_match("cpu", "cpu", 2, 9);
   options.players[0].level = nullptr;
   // tee passes the lines on to the engine while logging them. With -a it appends, so a second
   // start of the command would not wipe the lines of the first.
   options.players[0].program = "tee -a " + log + " | " + engine_program + " cpu";
   options.players[0].name = "program";
   const MatchFigures figures = play_match(options);
   EXPECT_EQ(figures.games, 2);
   EXPECT_TRUE(figures.faults.empty());

   std::FILE *f = std::fopen(log.c_str(), "r");
   ASSERT_NE(f, nullptr);
   std::string first, line;
   int as_blue = 0, as_red = 0;
   // With two-digit counts a position line takes 17 + 256 + 1 = 274 bytes, so one fgets call holds
   // it whole and the prefix tests below see its real start.
   char buffer[2048];
   while (std::fgets(buffer, sizeof buffer, f)) {
      line = buffer;
      if (first.empty())
         first = line;
      as_blue += line.rfind("position b ", 0) == 0;
      as_red += line.rfind("position r ", 0) == 0;
   }
   std::fclose(f);
   // The log has to go first, because rmdir removes only an empty folder.
   std::remove(log.c_str());
   rmdir(folder);
   EXPECT_EQ(first, "position b 0 0 " + std::string(256, '.') + "\n");
   EXPECT_GT(as_blue, 5);
   EXPECT_GT(as_red, 5);
}

TEST(Programs, AProgramSpeakingTheProtocolPlaysAWholeMatch)
{
   MatchOptions options = levels_match("sharp", "cpu", 2, 3);
   options.players[1].level = nullptr;
   options.players[1].program = engine_program + " cpu";
   options.players[1].name = "program";
   const MatchFigures figures = play_match(options);
   // The message is built only when the expectation fails, that is when faults has an entry, so
   // front() is not called on an empty list.
   EXPECT_TRUE(figures.faults.empty()) << figures.faults.front();
   EXPECT_EQ(figures.wins[0] + figures.wins[1], 2);
   EXPECT_EQ(figures.wins[0], 2) << "sharp beats the old rule";
}

TEST(Programs, AnIllegalMoveLosesTheGameAndIsReported)
{
   struct Case {
      const char *what;
      const char *program;
      const char *fault;
   };
   // A move takes two lines, the position and then go, so the first three loops read twice and
   // answer twice. The refusing loop reads once a round, as its error comes in place of ok.
   // Columns run from 0 to 15, which makes 16 the first one off the board.
   const Case cases[] = {
      {"off the board", "while read l; do echo ok; read g; echo move 16 0; done",
       "column 16 row 0 is off the board"},
      {"not covered: the same cell twice",
       "while read l; do echo ok; read g; echo move 0 0; done", "is not covered"},
      {"no move at all", "while read l; do echo ok; read g; echo pass; done",
       "answered go with \"pass\""},
      {"the position refused", "while read l; do echo error nope; done",
       "answered the position with \"error nope\""},
      {"ends", "exit 0", "the program ended"},
   };
   for (const Case &c : cases) {
      MatchOptions options = levels_match("cpu", "cpu", 2, 4);
      options.players[0].level = nullptr;
      options.players[0].program = c.program;
      options.players[0].name = "bad";
      const MatchFigures figures = play_match(options);
      EXPECT_EQ(figures.wins[0], 0) << c.what;
      // The two games put the faulty program in both seats, and the opponent must be given the win
      // in each.
      EXPECT_EQ(figures.wins[1], 2) << c.what;
      ASSERT_FALSE(figures.faults.empty()) << c.what;
      EXPECT_NE(figures.faults.back().find("bad lost by an illegal move"), std::string::npos)
         << figures.faults.back();
      EXPECT_NE(figures.faults.back().find(c.fault), std::string::npos) << figures.faults.back();
   }
}

TEST(Programs, SilenceBeyondTheLimitIsAFault)
{
   // sleep writes nothing and lasts a hundred times the 300 ms limit, so only the limit can end
   // the wait in time.
   ProgramPlayer silent("sleep 30", 300);
   Position p;
   std::memset(p.cells, SEEN_COVERED, sizeof p.cells);
   p.to_move = 0;
   p.flagged[0] = p.flagged[1] = 0;
   int column, row;
   std::string fault;
   const auto start = std::chrono::steady_clock::now();
   EXPECT_FALSE(silent.choose(p, &column, &row, &fault));
   const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   EXPECT_EQ(fault, "no answer within 300 ms");
   // The bound sits 10 ms under the limit to allow for rounding between clocks. There is no upper
   // bound, since a busy machine can wake the test late.
   EXPECT_GE(waited, 0.29);
}

}  // namespace
