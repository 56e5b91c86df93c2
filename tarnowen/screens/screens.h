// The four screens, their dialog tables and the flow between them.
#ifndef TARNOWEN_SCREENS_H
#define TARNOWEN_SCREENS_H

#include <allegro.h>

// SCREEN_NETWORK, the network screen (network_screen.h), comes after the
// four, so they keep their values.
enum SCREEN { SCREEN_MENU, SCREEN_LOGIN, SCREEN_INSTRUCTIONS, SCREEN_GAME, SCREEN_NETWORK };

// Object indices, one name for every row of each table in its order; they
// are also what do_dialog returns. screens.cpp checks that each table has
// exactly one row per name, so a row added or dropped without its name does
// not compile.
enum {
   MENU_CLEAR,
   MENU_TITLE,
   MENU_START_GAME,
   MENU_INSTRUCTIONS,
   MENU_QUIT,
   MENU_WINDOWED,
   MENU_SOUND,
   MENU_F10,
   MENU_ESC,
   MENU_NETWORK,       // "Network Game", after the menu's own rows
   MENU_END,
};
enum {
   LOGIN_CLEAR,
   LOGIN_TITLE,
   LOGIN_LABEL1,
   LOGIN_LABEL2,
   LOGIN_NAME1,
   LOGIN_NAME2,
   LOGIN_TYPE1,
   LOGIN_TYPE2,
   LOGIN_PLAY,
   LOGIN_BACK,
   LOGIN_F10,
   LOGIN_ESC,
   LOGIN_END,
};
enum {
   INSTR_CLEAR,
   INSTR_PICTURE,
   INSTR_TITLE,
   INSTR_CLICK_1,      // "Click a water tile to"
   INSTR_CLICK_2,
   INSTR_NUMBERS_1,    // "Each number block indicates the"
   INSTR_NUMBERS_2,
   INSTR_NUMBERS_3,
   INSTR_FLAG_1,       // "The player who flags a mine"
   INSTR_FLAG_2,
   INSTR_WIN_1,        // "A player wins when"
   INSTR_WIN_2,
   INSTR_MINES,
   INSTR_BACK,
   INSTR_F10,
   INSTR_ESC,
   INSTR_END,
};
enum {
   GAME_CLEAR,
   GAME_DECORATION,
   GAME_BOARD,
   GAME_PANEL,
   GAME_QUIT,
   GAME_F10,
   GAME_ESC,
   GAME_END,
};

// The indices other parts of the game know by number.
static_assert(MENU_START_GAME == 2 && MENU_QUIT == 4 && MENU_ESC == 8 && MENU_NETWORK == 9, "main menu");
static_assert(LOGIN_NAME1 == 4 && LOGIN_TYPE1 == 6 && LOGIN_PLAY == 8 && LOGIN_END == 12, "set-up");
static_assert(INSTR_PICTURE == 1 && INSTR_MINES == 12 && INSTR_END == 16, "instructions");
static_assert(GAME_BOARD == 2 && GAME_PANEL == 3 && GAME_END == 7, "game");

extern DIALOG menu_dialog[];
extern DIALOG login_dialog[];
extern DIALOG instructions_dialog[];
extern DIALOG game_dialog[];

int get_out(void);

SCREEN menu_screen(void);
SCREEN login_screen(void);
SCREEN instructions_screen(void);
SCREEN game_screen(void);

// Runs the screens from the main menu until the player quits.
[[noreturn]] void run_screen_flow(void);

// Runs a dialog like do_dialog, but sleeps between its updates so that a
// waiting screen does not keep a core busy. Returns the closing object.
int run_dialog(DIALOG *dialog, int focus);

// What each screen decides, apart from running its dialog.
enum class After { Menu, Login, Instructions, Game, NewGame, SwitchDisplay, Quit, Record, Network };
After menu_result(int closed_by);
After login_result(int closed_by);
After instructions_result(int closed_by);
After game_result(int closed_by);

// How a game screen ends: as game_result says, except that a won game is
// always recorded. The score panel closes the dialog after the win
// announcement, but when that announcement comes in an idle pass the
// library makes itself (it waits so after a press, for a double click),
// the closing names no object; the game would be shown again, unrecorded,
// and announced once more.
After game_ending(int closed_by);

void prepare_menu(void);
void prepare_login(void);
void prepare_instructions(void);
void prepare_game(void);

// Saves the finished game's result at once: each seat's win or loss tally
// is raised by one in the file.
void record_results(void);

#endif
