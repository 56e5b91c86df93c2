// The one network game the screens drive: the seats and the board globals
// it shows itself through, what it puts back at the end, and its clock.
#include "platform/platform.h"
#include "support/fake_link.h"
#include "support/game_state.h"
#include "tarnowen/net/fair_board.h"
#include "tarnowen/net/messages.h"
#include "tarnowen/net/net_game.h"
#include "tarnowen/rules/state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace net;

namespace {

// Time in milliseconds as the network game sees it. It moves only when poll() adds to it, so no
// test depends on how fast it runs.
long long fake_now = 1000;
long long fake_clock() { return fake_now; }
int quiet_sample(const SAMPLE *, int, int, int, int) { return 0; }

// Each test starts from a local game of a person against the computer with turn 1. These values
// differ from those of a network game, so the tests can see whether closing it puts them back.
class NetGame : public ::testing::Test {
protected:
   void SetUp() override
   {
      reset_game_state();
      net_clock_ms = fake_clock;
      game_play_sample = quiet_sample;
      std::strcpy(player[0].name, "Local One");
      std::strcpy(player[1].name, "Local Two");
      player[0].type = PLAYER_HUMAN;
      player[1].type = PLAYER_CPU;
      turn = 1;
   }
   void TearDown() override
   {
      // Closes the game while the fake clock and the silent sound are still in place. A test that
      // has closed it already does no harm here, as closing without a game is allowed.
      net_game_close();
      net_clock_ms = saved_clock;
      game_play_sample = play_sample;
   }
   void poll(int ms = 10)
   {
      fake_now += ms;
      net_game_poll();
   }

   // Set when the fixture is built, which comes before SetUp() replaces the clock.
   long long (*saved_clock)(void) = net_clock_ms;
   // Shared with the links, so the lines sent can still be read after the game has closed its
   // link. to[n] holds the lines for side n to read, sent[n] those it wrote.
   std::shared_ptr<FakeWire> wire = std::make_shared<FakeWire>();
};

TEST_F(NetGame, TheGuestsViewLivesInTheGlobalsTheWidgetsDraw)
{
   net_game_join([this] { return std::make_unique<FakeLink>(wire, 0, "h"); }, "192.0.2.5:2626", "Bob", "");
   EXPECT_EQ(net_game_phase(), NetPhase::CONNECTING);
   EXPECT_EQ(net_game_role(), NetRole::GUEST);
   EXPECT_EQ(net_game_status(), "Connecting to 192.0.2.5:2626");
   EXPECT_EQ(net_game_local_seat(), 1);
   EXPECT_EQ(player[1].type, PLAYER_HUMAN) << "the computer never moves in a network game";
   poll();

   // A host by hand: a board whose corner cell is a number.
   lay_fair_board();
   // Only the commitment made from this board is sent. The cells shown further down are written by
   // hand, and the game is left before any reveal would compare them.
   std::string layout = layout_text(mine_field);
   std::string salt = random_bytes(SALT_BYTES);
   std::string token(TOKEN_BYTES, '\x5a');
   wire->to[0].push_back("HELLO tarnowen 1 host - Ann");
   wire->to[0].push_back("WELCOME " + to_hex(token));
   // Game number 1 with seat 1 to begin; the STATE line then gives the turn to seat 1, the guest,
   // with all cells covered.
   wire->to[0].push_back("GAME 1 1 " + to_hex(commit_layout(salt, layout)));
   wire->to[0].push_back("STATE 1 " + std::string(CELLS, '#'));
   // Host and guest share one process here, so the host's board still lies in the global. Wiping
   // it lets the check of cell 9,9 show that the guest was told nothing.
   std::memset(mine_field, 0, sizeof mine_field);
   poll();
   ASSERT_EQ(net_game_phase(), NetPhase::PLAYING);
   EXPECT_STREQ(player[0].name, "Ann");
   EXPECT_STREQ(player[1].name, "Bob");
   EXPECT_EQ(turn, 1);
   EXPECT_EQ(net_game_resume_token(), to_hex(token));
   ASSERT_TRUE(net_game_may_press());

   // A guest's press only sends the move and returns false; the board changes when the host's
   // MOVED arrives.
   EXPECT_FALSE(net_game_press(2, 3));
   EXPECT_EQ(wire->sent[0].back(), "MOVE 2 3");
   EXPECT_FALSE(net_game_may_press()) << "until the host answers";
   // Row 2, column 3, showing 5. A number ends the turn, so it passes to seat 0.
   wire->to[0].push_back("MOVED 2 3 235");
   poll();
   EXPECT_EQ(spoofed_mf[2][3], COVER_OPEN);
   EXPECT_EQ(mine_field[2][3], count_value(5));
   EXPECT_EQ(turn, 0);
   // Row 0, column 0, showing 'b', player 0's flag: the guest's globals get a mine there and a
   // point for that player.
   wire->to[0].push_back("MOVED 0 0 00b");
   poll();
   EXPECT_EQ(spoofed_mf[0][0], COVER_FLAG_BASE + 0);
   EXPECT_EQ(mine_field[0][0], CELL_MINE);
   EXPECT_EQ(player[0].mines, 1);
   EXPECT_EQ(spoofed_mf[9][9], COVER_HIDDEN);
   EXPECT_EQ(mine_field[9][9], 0) << "a covered cell's content is never known";

   NetEvent e;
   bool connected = false, moved = false;
   while (net_game_next_event(e)) {
      connected = connected || (e.kind == NetEventKind::CONNECTED && e.text == "Ann");
      moved = moved || e.kind == NetEventKind::MOVED;
   }
   EXPECT_TRUE(connected);
   EXPECT_TRUE(moved);

   net_game_close();
   EXPECT_EQ(wire->sent[0].back(), "BYE left");
   EXPECT_EQ(net_game_phase(), NetPhase::OFF);
   EXPECT_STREQ(player[0].name, "Local One");
   EXPECT_STREQ(player[1].name, "Local Two");
   EXPECT_EQ(player[1].type, PLAYER_CPU);
   EXPECT_EQ(turn, 1);
}

TEST_F(NetGame, TheHostPlaysOnTheRealBoardAndNamesAreCutLikeTypedOnes)
{
   auto listener = std::make_unique<FakeListener>();
   // The listener moves into the game, so a plain pointer is kept to add callers later.
   FakeListener *calls = listener.get();
   net_game_host(std::move(listener), std::string(50, 'h'));
   EXPECT_EQ(net_game_phase(), NetPhase::WAITING);
   EXPECT_EQ(std::string(player[0].name), std::string(39, 'h'));
   EXPECT_FALSE(net_game_may_press());
   calls->callers.push_back(std::make_unique<FakeLink>(wire, 1, "192.0.2.9"));
   poll();
   wire->to[1].push_back("HELLO tarnowen 1 guest - Bob");
   poll();
   ASSERT_EQ(net_game_phase(), NetPhase::PLAYING);
   EXPECT_STREQ(player[1].name, "Bob");
   EXPECT_EQ(turn, 0);
   ASSERT_TRUE(net_game_may_press());
   int mines = 0;
   // Unlike the guest's, the host's mine_field holds the complete board.
   for (auto &row : mine_field)
      for (int cell : row)
         mines += cell == CELL_MINE;
   EXPECT_EQ(mines, MINE_COUNT) << "the host's board is the game's own";
   // The host's press takes effect at once, without a poll, and returns true. Only the start of
   // the MOVED line is compared, since the cells after it depend on a random board.
   EXPECT_TRUE(net_game_press(0, 0));
   EXPECT_NE(spoofed_mf[0][0], COVER_HIDDEN);
   EXPECT_EQ(wire->sent[1].back().rfind("MOVED 0 0 ", 0), 0u);

   // Leaving says goodbye and keeps the game in the ENDED phase; net_game_close() is what brings
   // the local names back.
   net_game_leave();
   EXPECT_EQ(net_game_phase(), NetPhase::ENDED);
   EXPECT_EQ(wire->sent[1].back(), "BYE left");
   net_game_close();
   EXPECT_STREQ(player[0].name, "Local One");
}

TEST_F(NetGame, AFailedListenerEndsTheGameWithItsReason)
{
   auto listener = std::make_unique<FakeListener>();
   // Set before the listener is handed over; the next poll finds it, ends the game and gives the
   // same text as reason and as event.
   listener->failure = "the port is in use";
   net_game_host(std::move(listener), "Ann");
   poll();
   EXPECT_EQ(net_game_phase(), NetPhase::ENDED);
   EXPECT_EQ(net_game_end_reason(), "the port is in use");
   NetEvent e;
   ASSERT_TRUE(net_game_next_event(e));
   EXPECT_EQ(e.kind, NetEventKind::ENDED);
   EXPECT_EQ(e.text, "the port is in use");
}

TEST_F(NetGame, NothingHappensWithoutANetworkGame)
{
   // With no game open, polls and presses return false and closing leaves the local names alone.
   EXPECT_FALSE(net_game_poll());
   EXPECT_EQ(net_game_phase(), NetPhase::OFF);
   EXPECT_EQ(net_game_role(), NetRole::NONE);
   EXPECT_FALSE(net_game_press(0, 0));
   EXPECT_FALSE(net_game_may_press());
   net_game_close();
   EXPECT_STREQ(player[0].name, "Local One");
}

}  // namespace
