// The theme dispatch layer: dialog tables and the library's GUI hooks name
// only the d_agup_*_proc forwarders, which pass every message to the
// procedure of the installed theme.
#ifndef AGUP_AGUP_H
#define AGUP_AGUP_H

#include <allegro.h>

struct THEME {
   int *fg_color;
   int *bg_color;
   void (*theme_init)(void);
   void (*theme_shutdown)(void);
   DIALOG_PROC box_proc;
   DIALOG_PROC shadow_box_proc;
   DIALOG_PROC button_proc;
   DIALOG_PROC push_proc;
   DIALOG_PROC check_proc;
   DIALOG_PROC radio_proc;
   DIALOG_PROC icon_proc;
   DIALOG_PROC edit_proc;
   DIALOG_PROC list_proc;
   DIALOG_PROC text_list_proc;
   DIALOG_PROC textbox_proc;
   DIALOG_PROC slider_proc;
   DIALOG_PROC menu_proc;
   DIALOG_PROC window_proc;
};

extern int agup_fg_color;   // copied from the theme by agup_init
extern int agup_bg_color;   // copied from the theme by agup_init

void agup_init(THEME *t);
void agup_shutdown(void);

int d_agup_box_proc(int msg, DIALOG *d, int c);
int d_agup_shadow_box_proc(int msg, DIALOG *d, int c);
int d_agup_button_proc(int msg, DIALOG *d, int c);
int d_agup_push_proc(int msg, DIALOG *d, int c);
int d_agup_check_proc(int msg, DIALOG *d, int c);
int d_agup_radio_proc(int msg, DIALOG *d, int c);
int d_agup_icon_proc(int msg, DIALOG *d, int c);
int d_agup_edit_proc(int msg, DIALOG *d, int c);
int d_agup_list_proc(int msg, DIALOG *d, int c);
int d_agup_text_list_proc(int msg, DIALOG *d, int c);
int d_agup_textbox_proc(int msg, DIALOG *d, int c);
int d_agup_slider_proc(int msg, DIALOG *d, int c);
int d_agup_menu_proc(int msg, DIALOG *d, int c);
int d_agup_window_proc(int msg, DIALOG *d, int c);

#endif
