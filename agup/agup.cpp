// placeholder: replaced by the dispatch layer
#include "agup/agup.h"
int agup_fg_color, agup_bg_color;
void agup_init(THEME *) {}
void agup_shutdown(void) {}
#define FWD(n) int d_agup_##n##_proc(int, DIALOG *, int) { return D_O_K; }
FWD(box) FWD(shadow_box) FWD(button) FWD(push) FWD(check) FWD(radio) FWD(icon) FWD(edit)
FWD(list) FWD(text_list) FWD(textbox) FWD(slider) FWD(menu) FWD(window)
