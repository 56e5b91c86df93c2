// The game screen's own dialog procedures: the board, the score panel and
// the panel's decoration.
#ifndef TARNOWEN_GAME_WIDGETS_H
#define TARNOWEN_GAME_WIDGETS_H

#include <allegro.h>

constexpr int MSG_GAME_OVER = 25;   // the score panel's broadcast at a win

int d_mine_field_proc(int msg, DIALOG *d, int c);
int d_decoration_proc(int msg, DIALOG *d, int c);
int d_player_turns_proc(int msg, DIALOG *d, int c);

#endif
