// The BeOS-look menus. The library announces a menu's rectangle before its
// items and draws the items through the item hook; whether the menu is a
// bar or a pop-up is told only to the item hook, so the frame waits for the
// first item drawn after each announcement.
#include "abeos/abeos_internal.h"

namespace {

constexpr int FRAME_PENDING = 0;
constexpr int FRAME_DRAWN = -1;

// The rectangle of the menu announced last, and whether its frame has been
// drawn. Nothing is pending before the first announcement.
int last_x, last_y, last_w, last_h;
int menu_done = FRAME_DRAWN;

// Room for the label part before the first tab and its terminator.
constexpr int LABEL_SIZE = 256;

// Copies the label's characters up to its first tab into buf (size bytes).
// A part too long for buf is cut after the last whole character that fits.
// Answers the text after the first tab, or null when there is none.
const char *split_label(const char *label, char *buf, int size)
{
   int pos = 0;
   int room = size - ucwidth(0);
   bool full = false;
   const char *s = label;
   int c;
   while ((c = ugetxc(&s)) != 0 && c != '\t') {
      if (full)
         continue;
      int n = ucwidth(c);
      if (n > room) {
         full = true;
         continue;
      }
      pos += usetc(buf + pos, c);
      room -= n;
   }
   usetc(buf + pos, 0);
   return c == '\t' ? s : nullptr;
}

void draw_pending_frame(int bar)
{
   if (menu_done != FRAME_PENDING)
      return;
   beos_box(gui_get_screen(), last_x, last_y, last_w, last_h, 0, bar ? BEOS_MENU_BAR : BEOS_MENU, nullptr);
   menu_done = FRAME_DRAWN;
}

void draw_label(MENU *m, int x, int y, int w, int h, int bar, int sel, int fg, int bg)
{
   char head[LABEL_SIZE];
   const char *tail = split_label(m->text, head, sizeof head);
   gui_textout_ex(gui_get_screen(), head, x + 8, y + 1, fg, bg, 0);
   if (tail)
      gui_textout_ex(gui_get_screen(), tail, x + w - gui_strlen(tail) - 10, y + 1, fg, bg, 0);

   // A bar opens its sub-menus downwards and shows no arrow.
   BITMAP *glyph = arrow[sel ? 1 : 0];
   if (m->child && !bar && glyph)
      draw_sprite(gui_get_screen(), glyph, x + w - 12, y + h / 2 - 7);
}

void draw_separator(int x, int y, int w)
{
   int th = text_height(font);
   hline(gui_get_screen(), x, y + th / 2 - 1, x + w - 1, menu[4]);
   hline(gui_get_screen(), x, y + th / 2, x + w - 1, menu[1]);
}

void draw_check_mark(int x, int y, int color)
{
   int th = text_height(font);
   line(gui_get_screen(), x + 1, y + th / 2 + 1, x + 3, y + th + 1, color);
   line(gui_get_screen(), x + 3, y + th + 1, x + 6, y + 2, color);
}

}  // namespace

void abeos_draw_menu(int x, int y, int w, int h)
{
   last_x = x;
   last_y = y;
   last_w = w;
   last_h = h;
   menu_done = FRAME_PENDING;
}

void abeos_draw_menu_item(MENU *m, int x, int y, int w, int h, int bar, int sel)
{
   draw_pending_frame(bar);

   // A disabled item never shows the highlight band.
   int fg = abeos_fg_color;
   int bg = sel ? menu[4] : menu[2];
   if (m->flags & D_DISABLED) {
      fg = abeos_mg_color;
      bg = menu[2];
   }

   rectfill(gui_get_screen(), x, y, x + w - 1, y + h - 1, bg);
   if (ugetc(m->text) != 0)
      draw_label(m, x, y, w, h, bar, sel, fg, bg);
   else
      draw_separator(x, y, w);

   if (m->flags & D_SELECTED)
      draw_check_mark(x, y, fg);
}
