// The BeOS-look theme's record, its colours, its initialiser and finaliser,
// and the caret blink timer.
#include "abeos/abeos_internal.h"

// Holds the colour globals of the BeOS look and the THEME record through which agup_init and the
// d_agup forwarders reach it. Installing the theme runs abeos_init, which turns the two RGB tables
// into colour values for the current display, makes the glyphs, hooks menu drawing and starts the
// blink timer; abeos_shutdown clears the hooks, destroys the glyphs and removes the timer. The
// colour globals stay 0 until abeos_init has run, so nothing should be drawn with them earlier.
int abeos_fg_color = 0;
int abeos_mg_color = 0;
int abeos_bg_color = 0;
// Volatile because the timer callback changes it outside the normal flow of the code that reads
// it.
volatile int abeos_time_toggle = 0;

int normal[5], pushed[5], highlight[5], disabled[5], disabled_pushed[5];
int frame[5], frame_highlight[5], frame2[5], frame2_highlight[5];
int scroll[5], scroll_hl[5], scroll_dis[5];
int slider[5], slider_dis[5];
int menu[5];
int shadow_color, edge_color, white;

// Filled by position, so the entries must follow THEME's member order; the procedures share one
// type, and two swapped entries would compile and misroute messages. The colours are given as
// addresses because their values exist only after abeos_init.
static THEME the_theme = {
   &abeos_fg_color,
   &abeos_bg_color,
   abeos_init,
   abeos_shutdown,
   d_abeos_box_proc,
   d_abeos_shadow_box_proc,
   d_abeos_button_proc,
   d_abeos_push_proc,
   d_abeos_check_proc,
   d_abeos_radio_proc,
   d_abeos_icon_proc,
   d_abeos_edit_proc,
   d_abeos_list_proc,
   d_abeos_text_list_proc,
   d_abeos_textbox_proc,
   d_abeos_slider_proc,
   d_abeos_menu_proc,
   d_abeos_window_proc,
};

THEME *abeos_theme = &the_theme;

namespace {

constexpr int CARET_BLINK_MS = 500;

struct Rgb {
   int r, g, b;
};

// Group entries that no drawing reads are left as they are.
constexpr Rgb UNUSED = {-1, -1, -1};

struct ColourSpec {
   int *colour;
   Rgb rgb;
};

// The pointer carries no length: make_colours indexes 0 to 4, so each group must have five
// elements.
struct GroupSpec {
   int *group;
   Rgb rgb[5];
};

const ColourSpec single_colours[] = {
   {&abeos_fg_color, {0, 0, 0}},
   {&abeos_mg_color, {184, 184, 184}},
   {&abeos_bg_color, {235, 235, 235}},
   {&shadow_color, {96, 96, 96}},
   {&edge_color, {216, 216, 216}},
   {&white, {255, 255, 255}},
};

const GroupSpec colour_groups[] = {
   {normal, {{255, 255, 255}, {255, 255, 255}, {232, 232, 232}, {216, 216, 216}, {152, 152, 152}}},
   {pushed, {{0, 0, 0}, {0, 0, 0}, {23, 23, 23}, {39, 39, 39}, {103, 103, 103}}},
   {highlight, {{255, 255, 80}, {255, 255, 80}, {255, 203, 0}, {175, 123, 0}, {175, 123, 0}}},
   {disabled, {{255, 255, 255}, {255, 255, 255}, {232, 232, 232}, {216, 216, 216}, {216, 216, 216}}},
   {disabled_pushed, {{239, 239, 239}, {239, 239, 239}, {184, 184, 184}, {152, 152, 152}, {152, 152, 152}}},
   {frame, {{152, 152, 152}, {144, 144, 144}, {235, 235, 235}, UNUSED, UNUSED}},
   {frame_highlight, {{152, 152, 152}, {0, 0, 229}, {235, 235, 235}, UNUSED, UNUSED}},
   {frame2, {{184, 184, 184}, {96, 96, 96}, UNUSED, {135, 135, 135}, {255, 255, 255}}},
   {frame2_highlight, {{184, 184, 184}, {0, 0, 229}, UNUSED, {0, 0, 229}, {255, 255, 255}}},
   {scroll, {{255, 255, 255}, {216, 216, 216}, {200, 200, 200}, {184, 184, 184}, UNUSED}},
   {scroll_hl, {{255, 255, 80}, {255, 203, 0}, UNUSED, {175, 123, 0}, UNUSED}},
   {scroll_dis, {{255, 255, 255}, {240, 240, 240}, {240, 240, 240}, {216, 216, 216}, UNUSED}},
   {slider, {{144, 144, 144}, {255, 255, 255}, UNUSED, {255, 203, 0}, {152, 152, 255}}},
   {slider_dis, {{144, 144, 144}, {255, 255, 255}, UNUSED, {255, 203, 100}, {152, 152, 200}}},
   {menu, {{100, 100, 100}, {239, 239, 239}, {216, 216, 216}, {152, 152, 152}, {184, 184, 184}}},
};
static_assert(sizeof colour_groups / sizeof colour_groups[0] == 15, "fifteen colour groups");

bool is_unused(const Rgb &c)
{
   // Red alone decides, since real components run from 0 to 255 and UNUSED is -1 throughout.
   return c.r < 0;
}

// Colours are palette indices at 8 bits, so they are computed against the
// palette in force each time the theme is installed.
void make_colours(void)
{
   for (const ColourSpec &s : single_colours)
      *s.colour = makecol(s.rgb.r, s.rgb.g, s.rgb.b);
   for (const GroupSpec &g : colour_groups) {
      for (int i = 0; i < 5; i++) {
         // A skipped entry keeps its earlier value: frame[3] and frame[4] are not written here,
         // while frame[2] becomes makecol(235, 235, 235).
         if (!is_unused(g.rgb[i]))
            g.group[i] = makecol(g.rgb[i].r, g.rgb[i].g, g.rgb[i].b);
      }
   }
}

}  // namespace

void abeos_timer(void)
{
   // Swaps 0 and 1, so a full blink takes two calls, 1000 ms at the period set below.
   abeos_time_toggle ^= 1;
}

// agup_init can call this again without abeos_shutdown in between, so each step must tolerate
// being repeated.
void abeos_init(void)
{
   make_colours();
   abeos_make_glyphs();
   gui_menu_draw_menu = abeos_draw_menu;
   gui_menu_draw_menu_item = abeos_draw_menu_item;
   // The library keeps one timer per callback: installing again only sets
   // the period, so re-initialising never adds a second blink.
   abeos_install_int(abeos_timer, CARET_BLINK_MS);
}

void abeos_shutdown(void)
{
   // With null hooks the library draws menus itself again.
   gui_menu_draw_menu_item = nullptr;
   gui_menu_draw_menu = nullptr;
   abeos_destroy_glyphs();
   abeos_remove_int(abeos_timer);
}
