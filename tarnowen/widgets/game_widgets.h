// The game screen's own dialog procedures: the board, the score panel and
// the panel's decoration.
#ifndef TARNOWEN_GAME_WIDGETS_H
#define TARNOWEN_GAME_WIDGETS_H

#include <allegro.h>

constexpr int MSG_GAME_OVER = 25;   // the score panel's broadcast at a win

int d_mine_field_proc(int msg, DIALOG *d, int c);
int d_decoration_proc(int msg, DIALOG *d, int c);
int d_player_turns_proc(int msg, DIALOG *d, int c);

// The frame of every alert box (the library's gui_shadow_box_proc): the
// theme's frame, which also closes the box when the game is asked to quit.
// An alert runs a dialog loop of its own that never looks at the request,
// so a signal or the close button would otherwise wait for a click; a box
// closed this way answers as if neither button was chosen.
int d_alert_frame_proc(int msg, DIALOG *d, int c);

// While a network game is on, the board and the announcement talk to it
// through these; with none (nullptr, the local game) they behave as they
// always have.
struct BoardNetwork {
   // The person at this screen is to move now.
   bool (*may_press)(void);
   // A press on the covered or open cell at row, column while they may.
   void (*press)(int row, int column);
   // Once a pass of the game's dialog: follows the link. Gives D_O_K,
   // D_DIRTY when the board changed, or D_CLOSE when the game screen has
   // to tell something (the other side left or was lost).
   int (*idle)(void);
   // The win announcement "NAME wins!": 2 when both sides play again.
   int (*answer_win)(const char *message);
   // Once a pass of an alert's own loop (a screenshot's note, a failed
   // save): the link is served while the alert waits.
   void (*serve)(void);
};
extern const BoardNetwork *board_network;

#endif
