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

#endif
