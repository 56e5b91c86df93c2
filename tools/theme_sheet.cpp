// Draws every box kind of the theme in every state onto one sheet and saves
// it as an 8-bit BMP on the default palette, the way the game shows it, so a
// maintainer can look the whole look over at once.
//
//    theme_sheet OUTPUT.bmp
//
// Runs without a display.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "abeos/abeos_internal.h"
#include "agup/agup.h"

namespace {

constexpr int SHEET_W = 640;
constexpr int SHEET_H = 400;
constexpr int CAPTION_W = 64;   // the kind's name at the left of each row

// No timer runs without a system driver; the sheet needs no caret blink.
int no_install_int(void (*)(void), int) { return 0; }
void no_remove_int(void (*)(void)) {}

struct State {
   const char *name;
   int flags;
};

// Every combination of the three flags the renderer reads.
const State states[] = {
   {"plain", 0},
   {"sel", D_SELECTED},
   {"focus", D_GOTFOCUS},
   {"sel+foc", D_SELECTED | D_GOTFOCUS},
   {"dis", D_DISABLED},
   {"sel+dis", D_SELECTED | D_DISABLED},
   {"foc+dis", D_GOTFOCUS | D_DISABLED},
   {"all", D_SELECTED | D_GOTFOCUS | D_DISABLED},
};

void caption(BITMAP *sheet, int y, const char *text)
{
   textout_ex(sheet, font, text, 4, y, abeos_fg_color, -1);
}

// One row per kind that reads the state flags: the eight states side by side.
int draw_state_rows(BITMAP *sheet, int y)
{
   for (int i = 0; i < 8; i++)
      textout_ex(sheet, font, states[i].name, CAPTION_W + i * 70, y, abeos_mg_color, -1);
   y += 12;

   struct Row {
      const char *name;
      int kind;
      int h;
   };
   const Row rows[] = {{"button", BEOS_BUTTON, 20}, {"check", BEOS_CHECK, 16}, {"radio", BEOS_RADIO, 16},
                       {"edit", BEOS_EDIT, 16}};
   for (const Row &r : rows) {
      caption(sheet, y + 4, r.name);
      for (int i = 0; i < 8; i++) {
         BEOS_LABEL label = {"Label"};
         beos_box(sheet, CAPTION_W + i * 70, y, 66, r.h, states[i].flags, r.kind, &label);
      }
      y += r.h + 6;
   }
   return y;
}

int draw_lists(BITMAP *sheet, int y)
{
   caption(sheet, y + 4, "list");
   struct ListCase {
      int flags;
      bool with_range;
      BEOS_RANGE range;
   };
   const ListCase lists[] = {
      {0, false, {}},
      {0, true, {10, 4, 0}},
      {0, true, {10, 4, 3}},
      {0, true, {10, 4, 6}},
      {D_GOTFOCUS, true, {10, 4, 3}},
      {D_DISABLED, true, {10, 4, 3}},
      {D_GOTFOCUS | D_DISABLED, true, {40, 4, 10}},
   };
   int x = CAPTION_W;
   for (ListCase l : lists) {
      beos_box(sheet, x, y, 60, 46, l.flags, BEOS_LIST, l.with_range ? &l.range : nullptr);
      x += 70;
   }
   return y + 52;
}

int draw_scroll_parts(BITMAP *sheet, int y)
{
   caption(sheet, y + 4, "scroll");
   int x = CAPTION_W;
   const int thumb_heights[] = {17, 24, 30, 40};
   for (int h : thumb_heights) {
      beos_box(sheet, x, y, 9, h, 0, BEOS_SCROLL_THUMB, nullptr);
      x += 14;
   }
   const int flag_sets[] = {D_GOTFOCUS, D_DISABLED, D_GOTFOCUS | D_DISABLED};
   for (int flags : flag_sets) {
      beos_box(sheet, x, y, 9, 30, flags, BEOS_SCROLL_THUMB, nullptr);
      x += 14;
   }
   x += 10;
   const int track_flags[] = {0, D_GOTFOCUS, D_DISABLED};
   for (int flags : track_flags) {
      beos_box(sheet, x, y, 9, 40, flags, BEOS_SCROLL_TRACK, nullptr);
      x += 14;
   }
   return y + 46;
}

int draw_sliders(BITMAP *sheet, int y)
{
   caption(sheet, y + 4, "slider");
   struct SliderCase {
      int flags;
      bool with_range;
      BEOS_RANGE range;
   };
   const SliderCase sliders[] = {
      {0, true, {10, 1, 5}},
      {D_GOTFOCUS, true, {10, 1, 0}},
      {D_DISABLED, true, {10, 1, 10}},
      {0, true, {1, 1, 0}},   // no handle: a maximum of 1 or less
   };
   int x = CAPTION_W;
   for (SliderCase s : sliders) {
      beos_box(sheet, x, y, 100, 20, s.flags, BEOS_SLIDER, s.with_range ? &s.range : nullptr);
      beos_box(sheet, x, y + 24, 20, 100, s.flags, BEOS_SLIDER, s.with_range ? &s.range : nullptr);
      x += 110;
   }
   return y + 130;
}

int draw_frames(BITMAP *sheet, int y)
{
   caption(sheet, y + 4, "frames");
   int x = CAPTION_W;
   beos_box(sheet, x, y, 80, 40, 0, BEOS_MENU, nullptr);
   x += 90;
   beos_box(sheet, x, y, 120, 14, 0, BEOS_MENU_BAR, nullptr);
   x += 130;
   BEOS_LABEL title = {"Window"};
   beos_box(sheet, x, y, 140, 60, 0, BEOS_WINDOW, &title);
   x += 150;
   beos_box(sheet, x, y, 100, 60, 0, BEOS_WINDOW, nullptr);
   x += 110;
   beos_box(sheet, x, y, 40, 30, 0, BEOS_BUTTON, nullptr);
   return y + 66;
}

}  // namespace

int main(int argc, char **argv)
{
   if (argc != 2) {
      std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
      return EXIT_FAILURE;
   }
   if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
      std::fprintf(stderr, "theme_sheet: could not start the library: %s\n", allegro_error);
      return EXIT_FAILURE;
   }
   // The game's depth and palette: the theme's colours become the default
   // palette's nearest entries, as on screen. With no display there is no
   // hardware palette to set; makecol only needs the library's table.
   set_color_depth(8);
   select_palette(default_palette);
   abeos_install_int = no_install_int;
   abeos_remove_int = no_remove_int;
   agup_init(abeos_theme);

   BITMAP *sheet = create_bitmap(SHEET_W, SHEET_H);
   if (!sheet) {
      std::fprintf(stderr, "theme_sheet: no memory for a %d by %d sheet\n", SHEET_W, SHEET_H);
      return EXIT_FAILURE;
   }
   clear_to_color(sheet, abeos_bg_color);

   int y = 4;
   y = draw_state_rows(sheet, y);
   y = draw_lists(sheet, y);
   y = draw_scroll_parts(sheet, y);
   y = draw_sliders(sheet, y);
   draw_frames(sheet, y);

   const int saved = save_bitmap(argv[1], sheet, default_palette);
   destroy_bitmap(sheet);
   agup_shutdown();
   unselect_palette();
   if (saved != 0) {
      std::fprintf(stderr, "theme_sheet: could not write %s\n", argv[1]);
      return EXIT_FAILURE;
   }
   return EXIT_SUCCESS;
}
