// The BeOS-look widgets that lay out text themselves: the edit box, the list
// box, the text list and the text box. Editing, scrolling and selection stay
// the library's; these procedures draw the contents and then the frame.
//
// Positions in strings are characters of the library's text encoding, never
// byte offsets, so names in UTF-8 measure, draw and shorten correctly.
#include "abeos/abeos_internal.h"

#include <allegro/internal/aintern.h>

#include <algorithm>

namespace {

// The toggle value the edit boxes last saw. One for the whole program: a
// flip of the blink marks only the first edit box that hears of it.
int old_tick = 0;

// Room for one character of any encoding and its terminator.
constexpr int CHAR_BUFFER_SIZE = 16;

// Room for one list item; longer items are cut when copied.
constexpr int ITEM_BUFFER_SIZE = 1024;

// The text box expands a tab to this many spaces.
constexpr int TAB_SIZE = 8;

// Space the text box keeps right of its text: a scroll bar, or the frame.
constexpr int TEXTBOX_BAR_MARGIN = 11;
constexpr int TEXTBOX_PLAIN_MARGIN = 1;

// _draw_textbox returns only when its width is more than this many pixels
// wider than the widest piece of text it must place whole on a line; at any
// narrower width it loops for ever (measured with the library's 4.4 series).
constexpr int TEXTBOX_BORDER = 6;

typedef char *(*LIST_CALLBACK)(int index, int *list_size);

// Puts character p of s (a space once past the end) into buf and answers
// its width in the current font.
int put_char(char *buf, const char *s, int p, int l)
{
   int c = (p < l) ? ugetat(s, p) : ' ';
   usetc(buf + usetc(buf, c), 0);
   return text_length(font, buf);
}

int char_width(const char *s, int p, int l)
{
   if (p >= l)
      return 0;
   char buf[CHAR_BUFFER_SIZE];
   return put_char(buf, s, p, l);
}

void blink_step(DIALOG *d)
{
   int toggle = abeos_time_toggle;
   if (old_tick == toggle)
      return;
   old_tick = toggle;
   d->flags |= D_DIRTY;
}

void draw_edit(DIALOG *d)
{
   const char *s = static_cast<const char *>(d->dp);
   const int l = ustrlen(s);
   const int W = d->w;
   const int th = text_height(font);
   const int color = (d->flags & D_DISABLED) ? abeos_mg_color : abeos_fg_color;

   // Measure back from the cursor to find how much of the text before it
   // fits; a cursor at the end stands on a blank cell one space wide.
   int x = 2;
   if (d->d2 >= l) {
      d->d2 = l;
      x += text_length(font, " ");
   }
   int b = 0;
   for (int p = d->d2; p >= 0; p--) {
      x += char_width(s, p, l);
      b++;
      if (x > W - 4)
         break;
   }

   // The window ends at the cursor when the text does not fit; the
   // character at which the count overflowed is left out with all before it.
   int first = 0;
   int last = l;
   if (x > W - 2) {
      first = d->d2 - b + 2;
      last = d->d2;
   }

   rectfill(gui_get_screen(), d->x + 2, d->y + 2, d->x + W - 3, d->y + th + 3, white);

   char buf[CHAR_BUFFER_SIZE];
   x = 4;
   for (int p = first; p <= last; p++) {
      int cw = put_char(buf, s, p, l);
      textout_ex(gui_get_screen(), font, buf, d->x + x, d->y + 4, color, -1);
      if (p == d->d2 && (d->flags & D_GOTFOCUS) && abeos_time_toggle)
         vline(gui_get_screen(), d->x + x - 1, d->y + 3, d->y + th + 3, abeos_fg_color);
      x += cw;
      // The next character is estimated by the width of this one.
      if (x + cw > W - 4)
         break;
   }

   // The frame has the height of one line of text, whatever the object's h.
   beos_box(gui_get_screen(), d->x, d->y, W, th + 8, d->flags, BEOS_EDIT, nullptr);
}

bool is_marked(const DIALOG *d, int k)
{
   if (k == d->d1)
      return true;
   const char *marks = static_cast<const char *>(d->dp2);
   return marks && marks[k];
}

// Drops characters off the end of text until it is narrower than limit.
int shorten_to(char *text, int limit)
{
   int width = text_length(font, text);
   while (width >= limit) {
      usetat(text, ustrlen(text) - 1, 0);
      width = text_length(font, text);
   }
   return width;
}

void draw_list(DIALOG *d)
{
   LIST_CALLBACK callback = reinterpret_cast<LIST_CALLBACK>(d->dp);
   const int th = text_height(font);

   int n = 0;
   callback(-1, &n);
   const int rows = (d->h - 4) / th;
   const bool bar = n > rows;
   const int right = d->x + (bar ? d->w - 15 : d->w - 5) + 1;
   const int limit = std::max(1, bar ? d->w - 23 : d->w - 12);

   char item[ITEM_BUFFER_SIZE];
   for (int i = 0; i < rows; i++) {
      const int k = d->d2 + i;
      const int y = d->y + th * i + 2;
      if (k < 0 || k >= n) {
         rectfill(gui_get_screen(), d->x + 2, y, right, y + th - 1, normal[0]);
         continue;
      }
      const int bg = is_marked(d, k) ? normal[3] : normal[0];
      const char *text = callback(k, nullptr);
      ustrzcpy(item, sizeof item, text ? text : "");
      rectfill(gui_get_screen(), d->x + 2, y, d->x + 9, y + th - 1, bg);
      const int width = shorten_to(item, limit);
      textout_ex(gui_get_screen(), font, item, d->x + 10, y, abeos_fg_color, bg);
      if (d->x + 10 + width <= right)
         rectfill(gui_get_screen(), d->x + 10 + width, y, right, y + th - 1, bg);
   }

   const int top = d->y + th * std::max(rows, 0) + 2;
   if (top <= d->y + d->h - 4)
      rectfill(gui_get_screen(), d->x + 2, top, right, d->y + d->h - 4, normal[0]);

   // A list too low for one row still answers a visible count of 0, so the
   // scroll bar never divides by an empty list.
   BEOS_RANGE range = { n, std::max(rows, 0), d->d2 };
   beos_box(gui_get_screen(), d->x, d->y, d->w, d->h, d->flags, BEOS_LIST, &range);
}

// The widest piece the library's text box layout must place on one line:
// any single character, and with word wrap off a tab, which it expands to
// TAB_SIZE spaces that stay together.
int widest_piece(const char *text, bool wrap)
{
   char buf[CHAR_BUFFER_SIZE];
   int widest = 0;
   bool has_tab = false;
   const char *s = text;
   int c;
   while ((c = ugetxc(&s)) != 0) {
      if (c == '\t') {
         has_tab = true;
         continue;
      }
      if (c == '\n')
         continue;
      usetc(buf + usetc(buf, c), 0);
      widest = std::max(widest, text_length(font, buf));
   }
   if (has_tab && !wrap)
      widest = std::max(widest, TAB_SIZE * text_length(font, " "));
   return widest;
}

// _draw_textbox never returns when a line of width w cannot hold the widest
// piece of the text, so no layout may be asked for at such a width.
bool layout_fits(const char *text, int w, bool wrap)
{
   int widest = widest_piece(text, wrap);
   return widest == 0 || w - TEXTBOX_BORDER > widest;
}

void draw_textbox(DIALOG *d)
{
   char *text = static_cast<char *>(d->dp);
   const int rows = (d->h - 8) / text_height(font);
   const bool wrap = !(d->flags & D_SELECTED);
   const int dis = d->flags & D_DISABLED;

   if (!layout_fits(text, d->w, wrap)) {
      d->d1 = 0;
   } else {
      _draw_textbox(text, &d->d1, 0, d->d2, wrap, TAB_SIZE,
                    d->x, d->y, d->w, d->h, dis, 0, 0, 0);
   }

   int margin = TEXTBOX_BAR_MARGIN;
   if (d->d1 <= rows) {
      margin = TEXTBOX_PLAIN_MARGIN;
      d->d2 = 0;
   }

   if (layout_fits(text, d->w - margin, wrap)) {
      _draw_textbox(text, &d->d1, 1, d->d2, wrap, TAB_SIZE,
                    d->x, d->y, d->w - margin, d->h, dis,
                    abeos_fg_color, white, abeos_mg_color);
   } else {
      // Too narrow to lay out a line: show an empty box rather than hang.
      rectfill(gui_get_screen(), d->x + 2, d->y + 2, d->x + d->w - 3, d->y + d->h - 3, white);
   }

   BEOS_RANGE range = { d->d1, std::max(rows, 0), d->d2 };
   beos_box(gui_get_screen(), d->x, d->y, d->w, d->h, d->flags, BEOS_LIST, &range);
}

}  // namespace

// The library's edit box limits its text to d1 characters, which in UTF-8
// can take up to four times as many bytes as the buffer of d1 + 1 bytes that
// the game's name fields have. A character that would not fit in d1 bytes is
// taken and dropped, so the text never outgrows such a buffer; for one-byte
// characters this is exactly the library's own limit.
static bool character_would_overflow(const DIALOG *d, int c)
{
   if (c < ' ' || !uisok(c))
      return false;  // not a character the library would insert
   const char *s = static_cast<const char *>(d->dp);
   return ustrsizez(s) + ucwidth(c) > d->d1 + 1;
}

int d_abeos_edit_proc(int msg, DIALOG *d, int c)
{
   blink_step(d);
   switch (msg) {
   case MSG_LOSTFOCUS:
   case MSG_LOSTMOUSE:
      return D_WANTFOCUS;
   case MSG_DRAW:
      draw_edit(d);
      return D_O_K;
   case MSG_IDLE:
      // The library's procedure does nothing on an idle pass, but it
      // measures the text back from the cursor on every message it gets:
      // a waiting set-up screen measured both names a hundred times a
      // second. The blink above is all an idle pass needs.
      return D_O_K;
   case MSG_UCHAR:
      if (character_would_overflow(d, c))
         return D_USED_CHAR;
      return d_edit_proc(msg, d, c);
   default:
      return d_edit_proc(msg, d, c);
   }
}

int d_abeos_list_proc(int msg, DIALOG *d, int c)
{
   if (msg != MSG_DRAW)
      return d_list_proc(msg, d, c);
   draw_list(d);
   return D_O_K;
}

int d_abeos_text_list_proc(int msg, DIALOG *d, int c)
{
   if (msg != MSG_DRAW)
      return d_text_list_proc(msg, d, c);
   return d_abeos_list_proc(MSG_DRAW, d, c);
}

int d_abeos_textbox_proc(int msg, DIALOG *d, int c)
{
   switch (msg) {
   case MSG_DRAW:
      draw_textbox(d);
      return D_O_K;
   case MSG_START:
      // The library measures the text here too, at the full width.
      if (!layout_fits(static_cast<const char *>(d->dp), d->w, !(d->flags & D_SELECTED))) {
         d->d1 = 0;
         return D_O_K;
      }
      return d_textbox_proc(msg, d, c);
   default:
      return d_textbox_proc(msg, d, c);
   }
}
