// The four dialog tables and the screen flow: each screen prepares its
// table, runs it and names what comes next from the object that closed it.
#include "tarnowen/screens/screens.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "agup/agup.h"
#include "platform/platform.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/display/display.h"
#include "tarnowen/quitting/quit_request.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/screens/commands.h"
#include "tarnowen/screens/network_play.h"
#include "tarnowen/screens/network_screen.h"
#include "tarnowen/screens/signals.h"
#include "tarnowen/settings/settings.h"
#include "tarnowen/settings/tally.h"
#include "tarnowen/widgets/game_widgets.h"
#include "tarnowen/widgets/seat_list.h"

namespace {

// Key codes of the keyboard objects' d1.
constexpr int KEY_CODE_F10 = KEY_F10;
constexpr int KEY_CODE_ESC = KEY_ESC;
static_assert(KEY_CODE_F10 == 56 && KEY_CODE_ESC == 59, "library key codes");

// Constant texts of the tables; the library's DIALOG holds them as void *.
void *text(const char *s) { return const_cast<char *>(s); }
void *command(int (*f)(void)) { return reinterpret_cast<void *>(f); }
void *callback(int (*f)(DIALOG *)) { return reinterpret_cast<void *>(f); }
void *list_callback(const char *(*f)(int, int *)) { return reinterpret_cast<void *>(f); }

// The wait between two passes of a dialog. The library's own do_dialog never
// waits and keeps a core busy; a pass every 10 ms still answers a click, the
// computer's pacing and the caret blink within 20 ms, and costs the waiting
// screen less than a pass every millisecond (measured: 6% of a core against
// 9%, most of which are the library's own threads and the 1 ms clock).
constexpr int DIALOG_PASS_REST_MS = 10;

}  // namespace

DIALOG menu_dialog[] = {
   {d_clear_proc, 0, 0, 320, 200, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_ctext_proc, 160, 0, 0, 0, 16, -1, 0, 0, 0, 0, text("Tarnowen"), nullptr, nullptr},
   {d_agup_button_proc, 40, 80, 80, 20, 0, 0, 0, D_EXIT, 0, 0, text("Start Game"), nullptr, nullptr},
   {d_agup_button_proc, 40, 110, 80, 20, 0, 0, 0, D_EXIT, 0, 0, text("Instructions"), nullptr, nullptr},
   {d_agup_button_proc, 40, 140, 80, 20, 0, 0, 0, D_EXIT, 0, 0, text("Quit Game"), nullptr, nullptr},
   {d_windowed_button_proc, 220, 160, 24, 24, 0, 0, 0, 0, 0, 0, text(""), nullptr, callback(change_windowed)},
   {d_sound_button_proc, 260, 160, 24, 24, 0, 0, 0, 0, 0, 0, text(""), nullptr, callback(change_sound)},
   {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_CODE_F10, 0, command(take_screenshot), nullptr, nullptr},
   {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_CODE_ESC, 0, command(get_out), nullptr, nullptr},
   // Beside "Start Game", in the menu's free space.
   {d_agup_button_proc, 140, 80, 80, 20, 0, 0, 0, D_EXIT, 0, 0, text("Network Game"), nullptr, nullptr},
   {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

// Each seat's list carries its seat in bg and its seat's name box in dp3.
DIALOG login_dialog[] = {
   {d_clear_proc, 0, 0, 320, 200, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_ctext_proc, 160, 0, 0, 0, 16, -1, 0, 0, 0, 0, text("Login"), nullptr, nullptr},
   {d_ctext_proc, 108, 75, 64, 12, 16, -1, 0, 0, 39, 0, text("Player1"), nullptr, nullptr},
   {d_ctext_proc, 212, 75, 64, 12, 16, -1, 0, 0, 39, 0, text("Player2"), nullptr, nullptr},
   {d_agup_edit_proc, 76, 90, 63, 16, 16, -1, 0, 0, 39, 0, player[0].name, nullptr, nullptr},
   {d_agup_edit_proc, 180, 90, 63, 16, 16, -1, 0, 0, 39, 0, player[1].name, nullptr, nullptr},
   {d_ptype_list_proc, 76, 110, 63, 32, 16, 0, 0, 0, 0, 0, list_callback(ptype_list), nullptr, &login_dialog[LOGIN_NAME1]},
   {d_ptype_list_proc, 180, 110, 63, 32, 16, 1, 0, 0, 0, 0, list_callback(ptype_list), nullptr, &login_dialog[LOGIN_NAME2]},
   {d_agup_button_proc, 180, 160, 64, 20, 16, 1, 0, D_EXIT, 0, 0, text("Play >"), nullptr, nullptr},
   {d_agup_button_proc, 76, 160, 64, 20, 16, 1, 0, D_EXIT, 0, 0, text("< Back"), nullptr, nullptr},
   {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_CODE_F10, 0, command(take_screenshot), nullptr, nullptr},
   {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_CODE_ESC, 0, command(get_out), nullptr, nullptr},
   {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

DIALOG instructions_dialog[] = {
   {d_clear_proc, 0, 0, 320, 200, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_bitmap_proc, 0, 0, 320, 200, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_ctext_proc, 160, 0, 0, 0, 16, -1, 0, 0, 0, 0, text("Instructions"), nullptr, nullptr},
   {d_text_proc, 20, 40, 0, 0, 16, -1, 0, 0, 0, 0, text("Click a water tile to"), nullptr, nullptr},
   {d_text_proc, 22, 50, 0, 0, 16, -1, 0, 0, 0, 0, text("unveil a block."), nullptr, nullptr},
   {d_text_proc, 110, 75, 0, 0, 16, -1, 0, 0, 0, 0, text("Each number block indicates the"), nullptr, nullptr},
   {d_text_proc, 108, 85, 0, 0, 16, -1, 0, 0, 0, 0, text("number of mines who surrounds it"), nullptr, nullptr},
   {d_text_proc, 108, 95, 0, 0, 16, -1, 0, 0, 0, 0, text("diagonals count too!"), nullptr, nullptr},
   {d_text_proc, 20, 120, 0, 0, 16, -1, 0, 0, 0, 0, text("The player who flags a mine"), nullptr, nullptr},
   {d_text_proc, 22, 130, 0, 0, 16, -1, 0, 0, 0, 0, text("gets to play another time."), nullptr, nullptr},
   {d_text_proc, 110, 155, 0, 0, 16, -1, 0, 0, 0, 0, text("A player wins when"), nullptr, nullptr},
   {d_text_proc, 108, 165, 0, 0, 16, -1, 0, 0, 0, 0, text("he flags 26 mines."), nullptr, nullptr},
   {d_text_proc, 28, 160, 6, 72, 255, 55, 0, 0, 0, 0, text("Mines: 26"), nullptr, nullptr},
   {d_agup_button_proc, 244, 160, 64, 20, 16, 1, 0, D_EXIT, 0, 0, text("< Back"), nullptr, nullptr},
   {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_CODE_F10, 0, command(take_screenshot), nullptr, nullptr},
   {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_CODE_ESC, 0, command(get_out), nullptr, nullptr},
   {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

DIALOG game_dialog[] = {
   {d_clear_proc, 0, 0, 320, 200, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_decoration_proc, 20, 4, 60, 120, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_mine_field_proc, 110, 4, 192, 192, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_player_turns_proc, 20, 4, 60, 120, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_agup_button_proc, 25, 170, 80, 20, 0, 0, 0, D_EXIT, 0, 0, text("Quit"), nullptr, nullptr},
   {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_CODE_F10, 0, command(take_screenshot), nullptr, nullptr},
   {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_CODE_ESC, 0, command(get_out), nullptr, nullptr},
   {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

static_assert(std::size(menu_dialog) == MENU_END + 1, "one row per name of the main menu");
static_assert(std::size(login_dialog) == LOGIN_END + 1, "one row per name of the set-up screen");
static_assert(std::size(instructions_dialog) == INSTR_END + 1, "one row per name of the instructions");
static_assert(std::size(game_dialog) == GAME_END + 1, "one row per name of the game screen");

int get_out(void)
{
   return D_CLOSE;
}

int run_dialog(DIALOG *dialog, int focus)
{
   show_pointer();
   DIALOG_PLAYER *p = init_dialog(dialog, focus);
   // A request to quit from outside (close button, signal) ends the dialog
   // between two passes; no object closed it, so the result is -1. What a
   // pass drew on the canvas is shown after it (nothing to do at factor 1).
   while (!quit_requested() && update_dialog(p)) {
      present();
      rest_between_passes(DIALOG_PASS_REST_MS);
   }
   present();
   return shutdown_dialog(p);
}

static void paint_background(DIALOG &clear)
{
   clear.fg = gui_fg_color;
   clear.bg = gui_bg_color;
}

void prepare_menu(void)
{
   paint_background(menu_dialog[MENU_CLEAR]);
   menu_dialog[MENU_TITLE].dp2 = big_font;
}

void prepare_login(void)
{
   turn = 0;
   paint_background(login_dialog[LOGIN_CLEAR]);
   login_dialog[LOGIN_TITLE].dp2 = big_font;
   login_dialog[LOGIN_TYPE1].d1 = player[0].type;
   login_dialog[LOGIN_TYPE2].d1 = player[1].type;
   // Only ever disables: the set-up list is what enables a name box again.
   if (is_computer_seat(player[0]))
      login_dialog[LOGIN_NAME1].flags |= D_DISABLED;
   if (is_computer_seat(player[1]))
      login_dialog[LOGIN_NAME2].flags |= D_DISABLED;
}

void prepare_instructions(void)
{
   paint_background(instructions_dialog[INSTR_CLEAR]);
   paint_background(instructions_dialog[INSTR_PICTURE]);
   instructions_dialog[INSTR_PICTURE].dp = instructions_picture;
   instructions_dialog[INSTR_TITLE].dp2 = big_font;
}

void prepare_game(void)
{
   paint_background(game_dialog[GAME_CLEAR]);
}

After menu_result(int closed_by)
{
   switch (closed_by) {
   case MENU_START_GAME: return After::Login;
   case MENU_INSTRUCTIONS: return After::Instructions;
   case MENU_QUIT:
   case MENU_ESC: return After::Quit;
   case MENU_WINDOWED: return After::SwitchDisplay;
   case MENU_NETWORK: return After::Network;
   default: return After::Menu;
   }
}

After login_result(int closed_by)
{
   switch (closed_by) {
   case LOGIN_PLAY: return After::NewGame;
   case LOGIN_BACK:
   case LOGIN_ESC: return After::Menu;
   default: return After::Login;
   }
}

After instructions_result(int closed_by)
{
   switch (closed_by) {
   case INSTR_BACK:
   case INSTR_ESC: return After::Menu;
   default: return After::Instructions;
   }
}

After game_result(int closed_by)
{
   switch (closed_by) {
   case GAME_PANEL: return After::Record;
   case GAME_QUIT:
   case GAME_ESC: return After::Menu;
   default: return After::Game;
   }
}

void record_results(void)
{
   // Each seat is judged by its own count: the winner has 26 flags. A
   // result raises what the file holds when it is saved, so a result that
   // another copy saved meanwhile is kept.
   ConfigChanges changes;
   for (const PLAYER &seat : player)
      changes.push_back(tally_change(seat.name, has_won(seat) ? "points" : "loses", 1));
   save_or_tell(changes);
}

// Quit, from the menu, the close button or a signal: an unfinished game
// records nothing. A failed save has been shown; the exit status says so.
[[noreturn]] static void quit_game(void)
{
   // A network game says goodbye first, and gives the seats back their
   // own names and types before they are stored.
   leave_network_game();
   const bool saved = save_settings();
   allegro_exit();
   end_process(saved ? EXIT_SUCCESS : EXIT_FAILURE);
}

SCREEN menu_screen(void)
{
   prepare_menu();
   switch (menu_result(run_dialog(menu_dialog, -1))) {
   case After::Login: return SCREEN_LOGIN;
   case After::Instructions: return SCREEN_INSTRUCTIONS;
   case After::Quit: quit_game();
   case After::SwitchDisplay: windowed_change(); return SCREEN_MENU;
   case After::Network: return SCREEN_NETWORK;
   default: return SCREEN_MENU;
   }
}

SCREEN login_screen(void)
{
   prepare_login();
   switch (login_result(run_dialog(login_dialog, -1))) {
   case After::NewGame: new_board(); return SCREEN_GAME;
   case After::Menu: return SCREEN_MENU;
   default: return SCREEN_LOGIN;
   }
}

SCREEN instructions_screen(void)
{
   prepare_instructions();
   return instructions_result(run_dialog(instructions_dialog, -1)) == After::Menu
             ? SCREEN_MENU : SCREEN_INSTRUCTIONS;
}

After game_ending(int closed_by)
{
   for (const PLAYER &seat : player)
      if (has_won(seat))
         return After::Record;
   return game_result(closed_by);
}

SCREEN game_screen(void)
{
   prepare_game();
   switch (game_ending(run_dialog(game_dialog, -1))) {
   case After::Record:
      record_results();
      if (!play_again)
         return SCREEN_MENU;
      new_board();
      return SCREEN_GAME;
   case After::Menu: return SCREEN_MENU;
   default: return SCREEN_GAME;
   }
}

void run_screen_flow(void)
{
   // The command line's --host or --join opens on the network screen.
   SCREEN next = network_start_pending() ? SCREEN_NETWORK : SCREEN_MENU;
   for (;;) {
      // Checked after every screen: a screen's own ending (a finished
      // game's record) happens first, then the request is honoured.
      if (quit_requested())
         quit_game();
      switch (next) {
      case SCREEN_MENU: next = menu_screen(); break;
      case SCREEN_LOGIN: next = login_screen(); break;
      case SCREEN_INSTRUCTIONS: next = instructions_screen(); break;
      case SCREEN_GAME: next = network_game_on() ? network_game_screen() : game_screen(); break;
      case SCREEN_NETWORK: next = network_screen(); break;
      }
   }
}
