// The BeOS-look theme: colours, glyphs, the box renderer, the widget
// procedures and the menu drawing hooks.
#ifndef ABEOS_ABEOS_H
#define ABEOS_ABEOS_H

#include <allegro.h>

#include "agup/agup.h"

extern THEME *abeos_theme;        // the only way to reach the theme's record

extern int abeos_fg_color;        // normal text; abeos_init
extern int abeos_mg_color;        // disabled text; abeos_init
extern int abeos_bg_color;        // dialog background; abeos_init
extern volatile int abeos_time_toggle;  // caret blink, flipped by abeos_timer

void abeos_init(void);
void abeos_shutdown(void);
void abeos_timer(void);

// Box kinds of beos_box.
enum {
   BEOS_BUTTON = 0,
   BEOS_CHECK = 1,
   BEOS_RADIO = 2,
   BEOS_LIST = 3,
   BEOS_SCROLL_THUMB = 4,
   BEOS_SCROLL_TRACK = 5,
   BEOS_SLIDER = 6,
   BEOS_MENU = 7,
   BEOS_EDIT = 8,
   BEOS_MENU_BAR = 9,
   BEOS_WINDOW = 10
};

struct BEOS_LABEL {
   const char *text;
};

struct BEOS_RANGE {
   int total;
   int visible;
   int offset;
};

void beos_box(BITMAP *bmp, int x, int y, int w, int h, int flags, int kind, void *data);

int d_abeos_box_proc(int msg, DIALOG *d, int c);
int d_abeos_shadow_box_proc(int msg, DIALOG *d, int c);
int d_abeos_button_proc(int msg, DIALOG *d, int c);
int d_abeos_push_proc(int msg, DIALOG *d, int c);
int d_abeos_check_proc(int msg, DIALOG *d, int c);
int d_abeos_radio_proc(int msg, DIALOG *d, int c);
int d_abeos_icon_proc(int msg, DIALOG *d, int c);
int d_abeos_edit_proc(int msg, DIALOG *d, int c);
int d_abeos_list_proc(int msg, DIALOG *d, int c);
int d_abeos_text_list_proc(int msg, DIALOG *d, int c);
int d_abeos_textbox_proc(int msg, DIALOG *d, int c);
int d_abeos_slider_proc(int msg, DIALOG *d, int c);
int d_abeos_menu_proc(int msg, DIALOG *d, int c);
int d_abeos_window_proc(int msg, DIALOG *d, int c);

void abeos_draw_menu(int x, int y, int w, int h);
void abeos_draw_menu_item(MENU *m, int x, int y, int w, int h, int bar, int sel);

#endif
