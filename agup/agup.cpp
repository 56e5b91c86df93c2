// The theme dispatch layer. One theme is current at a time; the d_agup_*_proc
// forwarders pass each dialog message to the matching procedure of that theme,
// so a dialog table never names a theme's own procedures.
#include "agup/agup.h"

static THEME *theme = nullptr;   // the installed theme, null when there is none

int agup_fg_color = 0;
int agup_bg_color = 0;

void agup_init(THEME *t)
{
   theme = t;
   if (!t)
      return;
   t->theme_init();
   // The colours are read after the initialiser: a theme computes them there.
   agup_fg_color = *t->fg_color;
   agup_bg_color = *t->bg_color;
}

void agup_shutdown(void)
{
   if (!theme)
      return;
   theme->theme_shutdown();
   theme = nullptr;
}

// Calls the given slot of the installed theme; with no theme or an empty slot
// the message is answered D_O_K and nothing else happens.
static int forward(DIALOG_PROC THEME::*slot, int msg, DIALOG *d, int c)
{
   if (!theme)
      return D_O_K;
   DIALOG_PROC proc = theme->*slot;
   if (!proc)
      return D_O_K;
   return proc(msg, d, c);
}

int d_agup_box_proc(int msg, DIALOG *d, int c)        { return forward(&THEME::box_proc, msg, d, c); }
int d_agup_shadow_box_proc(int msg, DIALOG *d, int c) { return forward(&THEME::shadow_box_proc, msg, d, c); }
int d_agup_button_proc(int msg, DIALOG *d, int c)     { return forward(&THEME::button_proc, msg, d, c); }
int d_agup_push_proc(int msg, DIALOG *d, int c)       { return forward(&THEME::push_proc, msg, d, c); }
int d_agup_check_proc(int msg, DIALOG *d, int c)      { return forward(&THEME::check_proc, msg, d, c); }
int d_agup_radio_proc(int msg, DIALOG *d, int c)      { return forward(&THEME::radio_proc, msg, d, c); }
int d_agup_icon_proc(int msg, DIALOG *d, int c)       { return forward(&THEME::icon_proc, msg, d, c); }
int d_agup_edit_proc(int msg, DIALOG *d, int c)       { return forward(&THEME::edit_proc, msg, d, c); }
int d_agup_list_proc(int msg, DIALOG *d, int c)       { return forward(&THEME::list_proc, msg, d, c); }
int d_agup_text_list_proc(int msg, DIALOG *d, int c)  { return forward(&THEME::text_list_proc, msg, d, c); }
int d_agup_textbox_proc(int msg, DIALOG *d, int c)    { return forward(&THEME::textbox_proc, msg, d, c); }
int d_agup_slider_proc(int msg, DIALOG *d, int c)     { return forward(&THEME::slider_proc, msg, d, c); }
int d_agup_menu_proc(int msg, DIALOG *d, int c)       { return forward(&THEME::menu_proc, msg, d, c); }
int d_agup_window_proc(int msg, DIALOG *d, int c)     { return forward(&THEME::window_proc, msg, d, c); }
