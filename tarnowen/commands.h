// F10, the main menu's picture buttons and the display-mode switch, and the
// set-up screen's seat-type lists.
#ifndef TARNOWEN_COMMANDS_H
#define TARNOWEN_COMMANDS_H

#include <allegro.h>

int take_screenshot(void);
int change_windowed(DIALOG *d);
int change_sound(DIALOG *d);
int d_image_press_button_proc(int msg, DIALOG *d, int c);
int d_windowed_button_proc(int msg, DIALOG *d, int c);
int d_sound_button_proc(int msg, DIALOG *d, int c);
int windowed_change(void);

// Seams of the display switch and the screenshot, defaulting to the
// library's set_gfx_mode and save_bitmap and to start-up's init_theme (which
// starts the theme's blink timer); tests point them elsewhere. Their alerts
// go through game_alert (game_widgets.h).
extern int (*game_set_gfx_mode)(int card, int w, int h, int v_w, int v_h);
extern int (*game_save_bitmap)(const char *filename, BITMAP *bmp, const RGB *pal);
extern int (*game_init_theme)(void);

const char *ptype_list(int index, int *list_size);
int d_ptype_list_proc(int msg, DIALOG *d, int c);

#endif
