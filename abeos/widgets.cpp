// placeholder: replaced by the theme's widget procedures
#include "abeos/abeos_internal.h"
#define P(n) int d_abeos_##n##_proc(int, DIALOG *, int) { return D_O_K; }
P(box) P(shadow_box) P(button) P(push) P(check) P(radio) P(icon) P(edit)
P(list) P(text_list) P(textbox) P(slider) P(menu) P(window)
void abeos_draw_menu(int, int, int, int) {}
void abeos_draw_menu_item(MENU *, int, int, int, int, int, int) {}
