// The screens' side of a network game without a network: the board widget
// and the announcement talking to a stand-in network game, the network
// screen's closing objects, and the hosting wait's texts.
#include <gtest/gtest.h>

#include <allegro.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "support/allegro_env.h"
#include "support/game_state.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/screens/network_play.h"
#include "tarnowen/screens/network_screen.h"
#include "tarnowen/widgets/game_widgets.h"

namespace {

using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

constexpr int TILE = 12;

// What the board and the panel told the stand-in network game.
struct Heard {
   bool may_press = true;
   std::vector<std::pair<int, int>> presses;
   int idle_answer = D_O_K;
   int idle_calls = 0;
   std::vector<std::string> announcements;
   int win_answer = 1;
   int served = 0;
};
Heard heard;

const BoardNetwork stand_in = {
   [] { return heard.may_press; },
   [](int row, int column) { heard.presses.push_back({row, column}); },
   [] { heard.idle_calls++; return heard.idle_answer; },
   [](const char *message) { heard.announcements.push_back(message); return heard.win_answer; },
   [] { heard.served++; },
};

int alerts_shown = 0;
int count_alert(const char *, const char *, const char *, const char *, const char *, int, int)
{
   alerts_shown++;
   return 2;
}

int silent_sample(const SAMPLE *, int, int, int, int) { return 0; }

class NetworkBoardTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      ensure_allegro(32);
      screen_ = std::make_unique<ScreenBitmap>(320, 200, 0);
      for (auto &b : tiles_) {
         b.reset(create_bitmap(TILE, TILE));
         clear_to_color(b.get(), makecol(20, 90, 160));
      }
      game_tiles[0] = tiles_[0].get();
      game_tiles[1] = tiles_[1].get();
      game_tiles[2] = tiles_[2].get();
      flags_bmps[0] = tiles_[3].get();
      flags_bmps[1] = tiles_[4].get();
      boxes_[0].reset(create_bitmap(50, 54));
      boxes_[1].reset(create_bitmap(50, 54));
      boxes_[2].reset(create_bitmap(60, 120));
      for (int i = 0; i < 3; i++)
         turnbox[i] = boxes_[i].get();
      default_font = font;
      game_play_sample = silent_sample;
      game_alert = count_alert;
      alerts_shown = 0;
      reset_game_state();
      player[0] = {PLAYER_HUMAN, 0, "Host"};
      player[1] = {PLAYER_HUMAN, 0, "Guest"};
      // One mine in the corner, every cell covered.
      for (auto &row : mine_field)
         for (int &cell : row)
            cell = 0;
      mine_field[0][0] = CELL_MINE;
      organize_mine_field();
      obfuscate_mine_field();
      heard = Heard();
      board_network = &stand_in;
   }

   void TearDown() override
   {
      board_network = nullptr;
      game_alert = alert;
      game_play_sample = play_sample;
      active_dialog = nullptr;
   }

   int press(int row, int column)
   {
      mouse_x = board_.x + column * TILE + TILE / 2;
      mouse_y = board_.y + row * TILE + TILE / 2;
      board_.flags &= ~D_DIRTY;
      return d_mine_field_proc(MSG_LPRESS, &board_, 0);
   }

   bool dirty() const { return board_.flags & D_DIRTY; }

   DIALOG board_{d_mine_field_proc, 110, 4, 192, 192, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
   std::unique_ptr<ScreenBitmap> screen_;
   Bitmap tiles_[5];
   Bitmap boxes_[3];
};

TEST_F(NetworkBoardTest, APressWhileTheOtherIsToMoveDoesNothing)
{
   heard.may_press = false;
   EXPECT_EQ(press(3, 4), D_O_K);
   EXPECT_TRUE(heard.presses.empty());
   EXPECT_FALSE(dirty()) << "a press that is no move must not redraw the board";
   EXPECT_EQ(spoofed_mf[3][4], COVER_HIDDEN);
}

TEST_F(NetworkBoardTest, APressOnOneTurnGoesToTheNetworkGameNotToTheLocalRules)
{
   struct Case { const char *name; int row, column; } cases[] = {
      {"a covered mine", 0, 0},
      {"a covered number", 0, 1},
      {"the last cell", 15, 15},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      heard.presses.clear();
      press(c.row, c.column);
      ASSERT_EQ(heard.presses.size(), 1u) << "one press is one move";
      EXPECT_EQ(heard.presses[0], std::make_pair(c.row, c.column));
      EXPECT_TRUE(dirty());
      // The network game decides: the board here is untouched by the press.
      EXPECT_EQ(spoofed_mf[c.row][c.column], COVER_HIDDEN);
      EXPECT_EQ(player[0].mines, 0);
      EXPECT_EQ(turn, 0);
   }
}

TEST_F(NetworkBoardTest, TheIdlePassFollowsTheLinkAndNeverLetsTheComputerMove)
{
   // Even a seat of the computer's type does not move in a network game.
   player[0].type = PLAYER_CPU;
   cpu_time = 100000;
   cpu_play_time = 0;
   struct Case { const char *name; int link_says; int result; bool dirty; } cases[] = {
      {"nothing new", D_O_K, D_O_K, false},
      {"a move came", D_DIRTY, D_O_K, true},
      {"the other left", D_CLOSE, D_CLOSE, false},
      {"a move, then the link was lost", D_DIRTY | D_CLOSE, D_CLOSE, true},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      heard.idle_answer = c.link_says;
      board_.flags &= ~D_DIRTY;
      const int calls = heard.idle_calls;
      EXPECT_EQ(d_mine_field_proc(MSG_IDLE, &board_, 0), c.result);
      EXPECT_EQ(heard.idle_calls, calls + 1);
      EXPECT_EQ(dirty(), c.dirty);
      EXPECT_EQ(get_unspoofed_bombs(), 0);
      for (auto &row : spoofed_mf)
         for (int cover : row)
            ASSERT_EQ(cover, COVER_HIDDEN) << "the computer moved in a network game";
   }
}

TEST_F(NetworkBoardTest, TheWinIsAnsweredByTheNetworkGameNotTheAlert)
{
   for (int answer : {1, 2}) {
      SCOPED_TRACE(answer);
      heard.announcements.clear();
      heard.win_answer = answer;
      player[1].mines = WIN_MINES;
      DIALOG panel{d_player_turns_proc, 20, 4, 60, 120, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
      DIALOG dialog[] = {panel, {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr}};
      active_dialog = dialog;
      EXPECT_EQ(d_player_turns_proc(MSG_IDLE, &dialog[0], 0), D_CLOSE);
      EXPECT_EQ(heard.announcements, std::vector<std::string>{"Guest wins!"});
      EXPECT_EQ(alerts_shown, 0);
      EXPECT_EQ(play_again, answer == 2 ? 1 : 0);
   }
}

TEST_F(NetworkBoardTest, AnAlertServesTheLinkOnEveryIdlePass)
{
   DIALOG frame{d_alert_frame_proc, 10, 40, 300, 120, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
   object_message(&frame, MSG_IDLE, 0);
   object_message(&frame, MSG_IDLE, 0);
   EXPECT_EQ(heard.served, 2);
   board_network = nullptr;
   object_message(&frame, MSG_IDLE, 0);
   EXPECT_EQ(heard.served, 2);
}

TEST(NetworkScreen, EveryClosingObjectLeadsWhereItSays)
{
   struct Case { int closed_by; NetworkChoice expected; } cases[] = {
      {NET_HOST, NetworkChoice::Host},
      {NET_PORT, NetworkChoice::Host},     // Enter in the port box
      {NET_JOIN, NetworkChoice::Join},
      {NET_ADDRESS, NetworkChoice::Join},  // Enter in the address box
      {NET_BACK, NetworkChoice::Back},
      {NET_ESC, NetworkChoice::Back},
      {NET_NAME, NetworkChoice::Stay},     // Enter in the name box
      {NET_F10, NetworkChoice::Stay},
      {-1, NetworkChoice::Stay},
   };
   for (const Case &c : cases)
      EXPECT_EQ(network_result(c.closed_by), c.expected) << "closed by " << c.closed_by;
}

TEST(NetworkScreen, TheBoxesTakeWhatTheirBuffersHold)
{
   // The name box takes what a seat's field holds; the library's edit box
   // counts d1 characters and the theme keeps the bytes within d1 too.
   EXPECT_EQ(network_dialog[NET_NAME].d1, PLAYER_NAME_SIZE - 1);
   EXPECT_EQ(network_dialog[NET_PORT].d1, NETWORK_PORT_SIZE - 1);
   EXPECT_EQ(network_dialog[NET_ADDRESS].d1, NETWORK_ADDRESS_SIZE - 1);
   EXPECT_EQ(network_dialog[NET_END].proc, nullptr);
   EXPECT_EQ(network_wait_dialog[WAIT_END].proc, nullptr);
   EXPECT_STREQ(static_cast<const char *>(network_dialog[NET_NAME_LABEL].dp), "Your name");
   EXPECT_STREQ(static_cast<const char *>(network_dialog[NET_BACK].dp), "< Back");
   EXPECT_EQ(network_dialog[NET_ESC].d1, KEY_ESC);
   EXPECT_EQ(network_wait_dialog[WAIT_ESC].d1, KEY_ESC);
}

TEST(NetworkScreen, TheHostingWaitSplitsTheListenersDescription)
{
   struct Case {
      const char *description;
      const char *line;
      std::vector<std::string> addresses;
   } cases[] = {
      {"port 2626 at 192.168.1.20, fd00::1c", "Waiting for a player on port 2626",
       {"192.168.1.20", "fd00::1c"}},
      {"port 7000 at 10.0.0.5", "Waiting for a player on port 7000", {"10.0.0.5"}},
      {"port 7000", "Waiting for a player on port 7000", {}},
   };
   for (const Case &c : cases) {
      const NetworkWaitTexts texts = hosting_texts(c.description);
      EXPECT_EQ(texts.line, c.line) << c.description;
      EXPECT_EQ(texts.addresses, c.addresses) << c.description;
   }
}

}  // namespace
