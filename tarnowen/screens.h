// The four screens, their dialog tables and the flow between them.
#ifndef TARNOWEN_SCREENS_H
#define TARNOWEN_SCREENS_H

#include <allegro.h>

enum SCREEN { SCREEN_MENU, SCREEN_LOGIN, SCREEN_INSTRUCTIONS, SCREEN_GAME };

// Object indices; they are also what do_dialog returns.
enum {
   MENU_CLEAR = 0, MENU_TITLE = 1, MENU_START_GAME = 2, MENU_INSTRUCTIONS = 3,
   MENU_QUIT = 4, MENU_WINDOWED = 5, MENU_SOUND = 6, MENU_F10 = 7, MENU_ESC = 8,
   MENU_END = 9
};
enum {
   LOGIN_CLEAR = 0, LOGIN_TITLE = 1, LOGIN_LABEL1 = 2, LOGIN_LABEL2 = 3,
   LOGIN_NAME1 = 4, LOGIN_NAME2 = 5, LOGIN_TYPE1 = 6, LOGIN_TYPE2 = 7,
   LOGIN_PLAY = 8, LOGIN_BACK = 9, LOGIN_F10 = 10, LOGIN_ESC = 11, LOGIN_END = 12
};
enum {
   INSTR_CLEAR = 0, INSTR_PICTURE = 1, INSTR_TITLE = 2, INSTR_MINES = 12,
   INSTR_BACK = 13, INSTR_F10 = 14, INSTR_ESC = 15, INSTR_END = 16
};
enum {
   GAME_CLEAR = 0, GAME_DECORATION = 1, GAME_BOARD = 2, GAME_PANEL = 3,
   GAME_QUIT = 4, GAME_F10 = 5, GAME_ESC = 6, GAME_END = 7
};

extern DIALOG menu_dialog[MENU_END + 1];
extern DIALOG login_dialog[LOGIN_END + 1];
extern DIALOG instructions_dialog[INSTR_END + 1];
extern DIALOG game_dialog[GAME_END + 1];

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
enum class After { Menu, Login, Instructions, Game, NewGame, SwitchDisplay, Quit, Record };
After menu_result(int closed_by);
After login_result(int closed_by);
After instructions_result(int closed_by);
After game_result(int closed_by);

void prepare_menu(void);
void prepare_login(void);
void prepare_instructions(void);
void prepare_game(void);

void new_board(void);
void record_results(void);

#endif
