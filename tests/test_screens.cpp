// What the screens decide, without running a dialog: the next screen for
// every closing object, the preparation of each table, the new board and
// the tallies of a finished game.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstring>
#include <string>

#include "agup/agup.h"
#include "support/allegro_env.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/display/display.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/screens/screens.h"
#include "tarnowen/settings/config_store.h"
#include "tarnowen/settings/settings.h"

namespace {

// Checks what the screens decide by calling their functions directly and comparing the results,
// the dialog tables and the stored settings. Tables of cases drive the flow tests, and two
// fixtures set up Allegro, one for preparing dialogs and one for writing a settings file. The code
// under test works on globals such as player, turn and the dialog tables, so a test sets the
// values it depends on before the call. Tests of stored values load the file again before reading
// it.
struct ResultCase {
   const char *screen;
   After (*decide)(int);
   int closed_by;
   After expected;
};

// Rows closed by -1 expect the same screen again, for example -1 in the login dialog gives
// After::Login. The game rows call game_result alone, so they do not depend on the mine tallies.
const ResultCase kResults[] = {
   {"menu", menu_result, MENU_START_GAME, After::Login},
   {"menu", menu_result, MENU_INSTRUCTIONS, After::Instructions},
   {"menu", menu_result, MENU_QUIT, After::Quit},
   {"menu", menu_result, MENU_ESC, After::Quit},
   {"menu", menu_result, MENU_WINDOWED, After::SwitchDisplay},
   {"menu", menu_result, MENU_SOUND, After::Menu},
   {"menu", menu_result, MENU_F10, After::Menu},
   {"menu", menu_result, MENU_NETWORK, After::Network},
   {"menu", menu_result, -1, After::Menu},
   {"login", login_result, LOGIN_PLAY, After::NewGame},
   {"login", login_result, LOGIN_BACK, After::Menu},
   {"login", login_result, LOGIN_ESC, After::Menu},
   {"login", login_result, LOGIN_TYPE1, After::Login},
   {"login", login_result, -1, After::Login},
   {"instructions", instructions_result, INSTR_BACK, After::Menu},
   {"instructions", instructions_result, INSTR_ESC, After::Menu},
   {"instructions", instructions_result, INSTR_F10, After::Instructions},
   {"game", game_result, GAME_PANEL, After::Record},
   {"game", game_result, GAME_QUIT, After::Menu},
   {"game", game_result, GAME_ESC, After::Menu},
   {"game", game_result, GAME_BOARD, After::Game},
   {"game", game_result, -1, After::Game},
};

TEST(ScreenFlow, EveryClosingObjectLeadsWhereTheResultsTableSays)
{
   for (const ResultCase &c : kResults)
      EXPECT_EQ(c.decide(c.closed_by), c.expected) << c.screen << " closed by " << c.closed_by;
}

// A won board is recorded whatever closed the dialog: the announcement's
// closing may come with no object named (-1).
TEST(ScreenFlow, AWonGameIsRecordedHoweverItsDialogClosed)
{
   // The rows with WIN_MINES - 1 pin the threshold: one mine short is no win, so -1 stays in the
   // game and GAME_QUIT goes to the menu. The last row shows that GAME_PANEL leads to recording
   // even at 0:0.
   struct Case { int first_mines, second_mines, closed_by; After expected; } cases[] = {
      {WIN_MINES, 3, GAME_PANEL, After::Record},
      {WIN_MINES, 3, -1, After::Record},
      {10, WIN_MINES, -1, After::Record},
      {10, WIN_MINES, GAME_BOARD, After::Record},
      {WIN_MINES - 1, 25, -1, After::Game},
      {WIN_MINES - 1, 25, GAME_QUIT, After::Menu},
      {0, 0, GAME_ESC, After::Menu},
      {0, 0, GAME_PANEL, After::Record},
   };
   // game_ending receives only the closing object and takes the tallies from player, so both must
   // be set before each call.
   for (const Case &c : cases) {
      player[0].mines = c.first_mines;
      player[1].mines = c.second_mines;
      EXPECT_EQ(game_ending(c.closed_by), c.expected)
         << c.first_mines << ":" << c.second_mines << " closed by " << c.closed_by;
   }
   // The tallies are global and would otherwise leave a later test with the last row's values.
   player[0].mines = player[1].mines = 0;
}

TEST(ScreenFlow, TablesEndWhereTheirIndicesSay)
{
   // A null proc ends an Allegro dialog table, so each END index must move along with any object
   // added or removed.
   EXPECT_EQ(menu_dialog[MENU_END].proc, nullptr);
   EXPECT_EQ(login_dialog[LOGIN_END].proc, nullptr);
   EXPECT_EQ(instructions_dialog[INSTR_END].proc, nullptr);
   EXPECT_EQ(game_dialog[GAME_END].proc, nullptr);
   // Checking the texts catches an index that has slipped to a neighbouring object while the
   // table's length still fits.
   EXPECT_STREQ(static_cast<const char *>(menu_dialog[MENU_START_GAME].dp), "Start Game");
   EXPECT_STREQ(static_cast<const char *>(menu_dialog[MENU_NETWORK].dp), "Network Game");
   EXPECT_STREQ(static_cast<const char *>(login_dialog[LOGIN_PLAY].dp), "Play >");
   EXPECT_STREQ(static_cast<const char *>(instructions_dialog[INSTR_BACK].dp), "< Back");
   EXPECT_STREQ(static_cast<const char *>(game_dialog[GAME_QUIT].dp), "Quit");
   // This compares addresses, not text: the box must edit the player's own name buffer.
   EXPECT_EQ(login_dialog[LOGIN_NAME1].dp, player[0].name);
   EXPECT_EQ(login_dialog[LOGIN_NAME2].dp, player[1].name);
   // Each seat's list finds its own name box through its record.
   EXPECT_EQ(login_dialog[LOGIN_TYPE1].dp3, &login_dialog[LOGIN_NAME1]);
   EXPECT_EQ(login_dialog[LOGIN_TYPE2].dp3, &login_dialog[LOGIN_NAME2]);
   EXPECT_EQ(menu_dialog[MENU_ESC].d1, 59);
   EXPECT_EQ(game_dialog[GAME_F10].d1, 56);
   EXPECT_EQ(get_out(), D_CLOSE);
}

class Preparation : public ::testing::Test {
protected:
   void SetUp() override
   {
      ensure_allegro(8);
      // The two colours differ, so a foreground and background swapped by mistake would show.
      gui_fg_color = 3;
      gui_bg_color = 7;
      // Titles should take big_font; pointing it at Allegro's built-in font gives the tests a
      // known address to compare.
      big_font = font;
      // The dialog table outlives each test, so a D_DISABLED left by an earlier one must be
      // cleared.
      login_dialog[LOGIN_NAME1].flags = 0;
      login_dialog[LOGIN_NAME2].flags = 0;
   }
};

TEST_F(Preparation, SetUpScreenResetsTheTurnAndShowsEachSeatsType)
{
   // Starting from 1 makes the reset to 0 visible.
   turn = 1;
   player[0].type = PLAYER_HUMAN;
   player[1].type = PLAYER_CPU;
   prepare_login();
   EXPECT_EQ(turn, 0);
   EXPECT_EQ(login_dialog[LOGIN_CLEAR].fg, 3);
   EXPECT_EQ(login_dialog[LOGIN_CLEAR].bg, 7);
   EXPECT_EQ(login_dialog[LOGIN_TITLE].dp2, font);
   // A list's d1 is its selected row: the human seat selects row 0 and the computer seat row 1.
   EXPECT_EQ(login_dialog[LOGIN_TYPE1].d1, 0);
   EXPECT_EQ(login_dialog[LOGIN_TYPE2].d1, 1);
   EXPECT_FALSE(login_dialog[LOGIN_NAME1].flags & D_DISABLED);
   EXPECT_TRUE(login_dialog[LOGIN_NAME2].flags & D_DISABLED);
}

// Preparation only ever disables a name box; enabling is the type list's job.
TEST_F(Preparation, SetUpScreenNeverEnablesANameBox)
{
   login_dialog[LOGIN_NAME1].flags = D_DISABLED;
   player[0].type = PLAYER_HUMAN;
   prepare_login();
   EXPECT_TRUE(login_dialog[LOGIN_NAME1].flags & D_DISABLED);
}

TEST_F(Preparation, OtherScreensTakeTheThemeColoursAndTitleFont)
{
   prepare_menu();
   prepare_instructions();
   prepare_game();
   for (DIALOG *d : {&menu_dialog[MENU_CLEAR], &instructions_dialog[INSTR_CLEAR],
                     &instructions_dialog[INSTR_PICTURE], &game_dialog[GAME_CLEAR]}) {
      EXPECT_EQ(d->fg, 3);
      EXPECT_EQ(d->bg, 7);
   }
   EXPECT_EQ(menu_dialog[MENU_TITLE].dp2, font);
   EXPECT_EQ(instructions_dialog[INSTR_TITLE].dp2, font);
}

// GoogleTest builds a new fixture for each test, so each one gets its own dir_ and settings path.
class Results : public ::testing::Test {
protected:
   void SetUp() override
   {
      ensure_allegro(8);
      cfg_ = dir_.path() + "/allegro.cfg";
      // The path must be set before the load, which reads from it.
      use_settings_file(cfg_.c_str());
      load_settings_file();
   }
   // What the file says, as the next start reads it.
   void reload() { load_settings_file(); }
   // The name must fit the player's field, because strcpy checks no length. The seat's type is
   // left alone, so a test that depends on it sets it separately.
   static void seat(int p, const char *name, int mines)
   {
      std::strcpy(player[p].name, name);
      player[p].mines = mines;
   }
   TempDir dir_;
   std::string cfg_;
};

TEST_F(Results, TheSecondSeatsWinRaisesItsPointsAndTheFirstSeatsLoses)
{
   seat(0, "Ann", 20);
   seat(1, "Bob", 26);
   record_results();
   reload();
   // The key is the player's name followed by "points" or "loses", so Bob's 26 against Ann's 20
   // raises "Bobpoints" and "Annloses".
   EXPECT_EQ(get_config_int("scores", "Bobpoints", 0), 1);
   EXPECT_EQ(get_config_int("scores", "Annloses", 0), 1);
   // With a default of 0, a missing key and a stored 0 both pass.
   EXPECT_EQ(get_config_int("scores", "Annpoints", 0), 0);
   EXPECT_EQ(get_config_int("scores", "Bobloses", 0), 0);
}

TEST_F(Results, TwoSeatsNamedCpuRaiseBothOfItsTallies)
{
   // Both seats share the same keys, so one game adds a point and a loss to the same name. Two
   // calls give 2 and 2, which also shows that tallies add up instead of being overwritten.
   seat(0, "CPU", 26);
   seat(1, "CPU", 25);
   record_results();
   record_results();
   reload();
   EXPECT_EQ(get_config_int("scores", "CPUpoints", 0), 2);
   EXPECT_EQ(get_config_int("scores", "CPUloses", 0), 2);
}

TEST_F(Results, QuittingSavesTheSixStartupSettings)
{
   windowed_setting = 0;
   sound_status = 1;
   seat(0, "John Smith", 0);
   seat(1, "CPU", 0);
   player[0].type = PLAYER_HUMAN;
   player[1].type = PLAYER_CPU;
   EXPECT_TRUE(save_settings());
   reload();
   // The default of -1 tells a missing key from a stored 0.
   EXPECT_EQ(get_config_int("startup", "windowed", -1), 0);
   EXPECT_EQ(get_config_int("startup", "sound", -1), 1);
   EXPECT_STREQ(get_config_string("startup", "p1name", ""), "John Smith");
   EXPECT_STREQ(get_config_string("startup", "p2name", ""), "CPU");
   EXPECT_EQ(get_config_int("startup", "p1type", -1), 0);
   EXPECT_EQ(get_config_int("startup", "p2type", -1), 1);
}

TEST(NewBoard, LaysOutACoveredBoardWithBothSeatsAtZero)
{
   // Opening every cell and giving both seats mines first proves that new_board resets them,
   // rather than finding them already clear.
   for (auto &row : spoofed_mf)
      for (int &c : row)
         c = COVER_OPEN;
   player[0].mines = 5;
   player[1].mines = 7;
   turn = 1;
   new_board();
   int mines = 0;
   for (int r = 0; r < BOARD_SIZE; r++)
      for (int c = 0; c < BOARD_SIZE; c++) {
         EXPECT_EQ(spoofed_mf[r][c], COVER_HIDDEN);
         // The comparison adds 1 for a mine and 0 otherwise, so the sum is the number of mines
         // laid.
         mines += mine_field[r][c] == CELL_MINE;
      }
   EXPECT_EQ(mines, MINE_COUNT);
   EXPECT_EQ(player[0].mines, 0);
   EXPECT_EQ(player[1].mines, 0);
   EXPECT_EQ(turn, 1);  // the winner of the last game moves first
}

}  // namespace
