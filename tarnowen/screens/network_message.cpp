// The network game's message box: the alert's look in the game's own
// resting dialog loop, with a watch called once a pass.
#include "tarnowen/screens/network_message.h"

#include <allegro.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "agup/agup.h"
#include "tarnowen/display/display.h"
#include "tarnowen/screens/screens.h"

namespace {

// The box's own geometry, in the picture's pixels.
constexpr int LINE_PITCH = 10;
constexpr int MARGIN = 12;            // around the lines and the buttons
constexpr int BUTTON_H = 16;
constexpr int BUTTON_GAP = 12;
constexpr int BOX_NARROWEST = 160;

// The rows of the box, in drawing order.
enum {
   MSG_BOX,
   MSG_LINE_1,
   MSG_LINE_2,
   MSG_LINE_3,
   MSG_BUTTON_1,
   MSG_BUTTON_2,
   MSG_WATCH,
   MSG_ESC,
   MSG_ROWS_END,
};

struct Watching {
   NetworkMessage *message;
   int (*watch)(NetworkMessage &m);
   int closed_with;
};

// Asks the watch once a pass; closes the box with what it gives when that
// is negative.
int d_message_watch_proc(int msg, DIALOG *d, int)
{
   if (msg != MSG_IDLE)
      return D_O_K;
   Watching *w = static_cast<Watching *>(d->dp);
   if (!w->watch)
      return D_O_K;
   const int said = w->watch(*w->message);
   if (said < 0) {
      w->closed_with = said;
      return D_CLOSE;
   }
   // The lines are drawn with a clear background, so a changed line needs
   // the box beneath it drawn again first.
   return said == MESSAGE_REDRAW ? D_REDRAW : D_O_K;
}

int first_button(void)
{
   return D_CLOSE;
}

void *as_command(int (*f)(void)) { return reinterpret_cast<void *>(f); }

}  // namespace

void set_message_line(NetworkMessage &m, int line, const char *format, ...)
{
   va_list args;
   va_start(args, format);
   std::vsnprintf(m.lines[line], sizeof m.lines[line], format, args);
   va_end(args);
}

int show_network_message(NetworkMessage &m, int (*watch)(NetworkMessage &m))
{
   Watching watching{&m, watch, 0};
   DIALOG box[MSG_ROWS_END + 1] = {};

   int buttons = 0;
   int button_w = 0;
   for (const char *b : m.buttons) {
      if (!b)
         break;
      buttons++;
      button_w = std::max(button_w, gui_strlen(b) + 2 * MARGIN);
   }
   // Wide enough for the longest line the lines may grow to as they change
   // (a count of seconds gets shorter, never longer).
   int text_w = 0;
   for (const char *line : m.lines)
      text_w = std::max(text_w, gui_strlen(line));
   const int row_w = buttons * button_w + (buttons > 1 ? BUTTON_GAP : 0);
   const int w = std::min(PICTURE_W - 8, std::max({BOX_NARROWEST, text_w + 2 * MARGIN, row_w + 2 * MARGIN}));
   const int h = MARGIN + NETWORK_MESSAGE_LINES * LINE_PITCH + MARGIN / 2 + BUTTON_H + MARGIN;
   const int x = (PICTURE_W - w) / 2;
   const int y = (PICTURE_H - h) / 2;

   box[MSG_BOX] = {d_agup_shadow_box_proc, x, y, w, h, gui_fg_color, gui_bg_color, 0, 0, 0, 0,
                   nullptr, nullptr, nullptr};
   for (int i = 0; i < NETWORK_MESSAGE_LINES; i++)
      box[MSG_LINE_1 + i] = {d_ctext_proc, x + w / 2, y + MARGIN + i * LINE_PITCH, 0, 0, gui_fg_color,
                             -1, 0, 0, 0, 0, m.lines[i], nullptr, nullptr};
   const int row_x = x + (w - row_w) / 2;
   const int row_y = y + h - MARGIN - BUTTON_H;
   for (int i = 0; i < 2; i++) {
      const bool shown = i < buttons;
      box[MSG_BUTTON_1 + i] = {d_agup_button_proc, row_x + i * (button_w + BUTTON_GAP), row_y, button_w,
                               BUTTON_H, gui_fg_color, gui_bg_color, shown ? m.keys[i] : 0,
                               D_EXIT | (shown ? 0 : D_HIDDEN | D_DISABLED), 0, 0,
                               const_cast<char *>(shown ? m.buttons[i] : ""), nullptr, nullptr};
   }
   box[MSG_WATCH] = {d_message_watch_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &watching, nullptr, nullptr};
   box[MSG_ESC] = {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_ESC, 0, as_command(first_button),
                   nullptr, nullptr};

   // What lies under the box comes back when it goes.
   BITMAP *picture = gui_get_screen();
   BITMAP *under = create_bitmap_ex(bitmap_color_depth(picture), w, h);
   scare_mouse();
   if (under)
      blit(picture, under, x, y, 0, 0, w, h);
   unscare_mouse();

   const int closed_by = run_dialog(box, buttons > 0 ? MSG_BUTTON_1 : -1);

   if (under) {
      scare_mouse();
      blit(under, picture, 0, 0, x, y, w, h);
      unscare_mouse();
      destroy_bitmap(under);
      present();
   }
   switch (closed_by) {
   case MSG_BUTTON_1: return 1;
   case MSG_BUTTON_2: return 2;
   case MSG_ESC: return buttons > 0 ? 1 : 0;
   case MSG_WATCH: return watching.closed_with;
   default: return 0;
   }
}
