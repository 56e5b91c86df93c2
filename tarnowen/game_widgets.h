// The game screen's own dialog procedures: the board, the score panel and
// the panel's decoration.
#ifndef TARNOWEN_GAME_WIDGETS_H
#define TARNOWEN_GAME_WIDGETS_H

#include <allegro.h>

constexpr int MSG_GAME_OVER = 25;   // the score panel's broadcast at a win

int d_mine_field_proc(int msg, DIALOG *d, int c);
int d_decoration_proc(int msg, DIALOG *d, int c);
int d_player_turns_proc(int msg, DIALOG *d, int c);

// Every alert box of the game screen and of the commands (the win
// announcement, the screenshot note, a refused display switch) is shown
// through this pointer, which defaults to the library's alert. Tests point
// it elsewhere to read the box and choose a button.
extern int (*game_alert)(const char *s1, const char *s2, const char *s3,
                         const char *b1, const char *b2, int c1, int c2);

#endif
