// placeholder: replaced by the theme's colours, glyphs and record
#include "abeos/abeos_internal.h"
int abeos_fg_color, abeos_mg_color, abeos_bg_color;
volatile int abeos_time_toggle;
int normal[5], pushed[5], highlight[5], disabled[5], disabled_pushed[5];
int frame[5], frame_highlight[5], frame2[5], frame2_highlight[5];
int scroll[5], scroll_hl[5], scroll_dis[5];
int slider[5], slider_dis[5];
int menu[5];
int shadow_color, edge_color, white;
BITMAP *check[6], *radio[6], *sliderhandle[2], *arrow[2];
static THEME the_theme;
THEME *abeos_theme = &the_theme;
void abeos_init(void) {}
void abeos_shutdown(void) {}
void abeos_timer(void) { abeos_time_toggle ^= 1; }
