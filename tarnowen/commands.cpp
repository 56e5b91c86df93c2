// placeholder: replaced by the commands and set-up lists
#include "tarnowen/commands.h"
int take_screenshot(void) { return D_O_K; }
// D_CLOSE asks the running Allegro dialog to close, where D_O_K lets it carry on.
int change_windowed(DIALOG *) { return D_CLOSE; }
int change_sound(DIALOG *) { return D_O_K; }
// Every message gets D_O_K, so the object draws nothing and never takes the input focus.
int d_image_press_button_proc(int, DIALOG *, int) { return D_O_K; }
int d_windowed_button_proc(int, DIALOG *, int) { return D_O_K; }
int d_sound_button_proc(int, DIALOG *, int) { return D_O_K; }
int windowed_change(void) { return 0; }
const char *ptype_list(int, int *) { return nullptr; }
int d_ptype_list_proc(int, DIALOG *, int) { return D_O_K; }
