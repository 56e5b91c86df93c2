// F10's screenshot, the main menu's picture buttons with the sound toggle,
// and the display-mode switch.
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

#endif
