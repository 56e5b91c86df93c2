// The enlarged picture: the canvas, its present to the screen and the
// pointer read back in the canvas's pixels.
#include "tarnowen/display/display.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/platform.h"
#include "tarnowen/display/presses.h"

int windowed = 1;
int windowed_setting = WINDOWED_NOT_STORED;
int scale_setting = SCALE_AUTOMATIC;

namespace {

// The desktop's size, 0 by 0 while unknown.
int desktop_w = 0;
int desktop_h = 0;

// The factor the window last opened at, 0 before it first opened.
int window_opened_at = 0;

// The picture shown enlarged: the canvas every drawing goes to, a copy of
// what the last present sent, and the enlarged rows on their way to the
// screen. All null while the game draws on the screen itself.
BITMAP *canvas = nullptr;
BITMAP *presented = nullptr;
BITMAP *enlarged = nullptr;
int factor = 1;
int left = 0;             // where the enlarged picture's top left corner
int top = 0;              // stands on the screen
bool whole_due = false;   // the screen does not show the canvas at all yet

// The library's pointer readers: its x and y are put back at factor 1, its
// button is always read through the game's (game_mouse_b).
int (*library_mouse_x)(void) = nullptr;
int (*library_mouse_y)(void) = nullptr;
int (*library_mouse_b)(void) = nullptr;

// The theme's shadow box while display_alert runs on the canvas.
DIALOG_PROC alert_box_proc = nullptr;

// Rounds towards minus infinity, so the pixels left of and above the
// picture (full screen's black border) map outside it, never onto its edge.
int floor_div(int a, int b)
{
   const int q = a / b;
   return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int canvas_mouse_x(void) { return floor_div(mouse_x - left, factor); }
int canvas_mouse_y(void) { return floor_div(mouse_y - top, factor); }

// The library's own loops (a held button tracks the mouse until release,
// the alert runs its own dialog) read the button on every pass and never
// return to the game's loop; presenting here keeps what they draw shown.
// Only the game's thread presents: the library's double-click timer reads
// the button too. A press too short for the library's looks is held for
// them (presses.h).
int game_mouse_b(void)
{
   const int now = library_mouse_b();
   if (!on_game_thread())
      return now;
   present();
   return buttons_with_presses(now);
}

template <int N>
void repeat_row(const uint8_t *src, uint8_t *dst, int w)
{
   for (int x = 0; x < w; x++) {
      const uint8_t c = src[x];
      for (int k = 0; k < N; k++)
         *dst++ = c;
   }
}

void repeat_row_any(const uint8_t *src, uint8_t *dst, int w, int n)
{
   for (int x = 0; x < w; x++) {
      std::memset(dst, src[x], n);
      dst += n;
   }
}

void repeat_row(const uint8_t *src, uint8_t *dst, int w, int n)
{
   switch (n) {
   case 1: std::memcpy(dst, src, w); break;
   case 2: repeat_row<2>(src, dst, w); break;
   case 3: repeat_row<3>(src, dst, w); break;
   case 4: repeat_row<4>(src, dst, w); break;
   case 5: repeat_row<5>(src, dst, w); break;
   case 6: repeat_row<6>(src, dst, w); break;
   default: repeat_row_any(src, dst, w, n); break;
   }
}

void destroy_picture_bitmaps(void)
{
   for (BITMAP **b : {&canvas, &presented, &enlarged}) {
      if (*b)
         destroy_bitmap(*b);
      *b = nullptr;
   }
}

void keep_library_pointer(void)
{
   if (library_mouse_x)
      return;
   library_mouse_x = gui_mouse_x;
   library_mouse_y = gui_mouse_y;
   library_mouse_b = gui_mouse_b;
}

void install_hooks(void)
{
   keep_library_pointer();
   watch_presses();
   gui_mouse_x = canvas_mouse_x;
   gui_mouse_y = canvas_mouse_y;
   gui_mouse_b = game_mouse_b;
   gui_set_screen(canvas);
}

// At factor 1 the pointer is the library's own, its button read through
// the game's so that no short press is lost.
void remove_hooks(void)
{
   gui_set_screen(nullptr);
   keep_library_pointer();
   watch_presses();
   gui_mouse_x = library_mouse_x;
   gui_mouse_y = library_mouse_y;
   gui_mouse_b = game_mouse_b;
}

// The library centres its alert on the screen; on the canvas it stands
// where the library would put it on a 320 by 200 screen. Its box, the
// first object, encloses every other one, so moving them all by the box's
// offset gives the library's own centring.
void centre_on_picture(DIALOG *dialog)
{
   const int dx = (PICTURE_W - dialog->w) / 2 - dialog->x;
   const int dy = (PICTURE_H - dialog->h) / 2 - dialog->y;
   for (DIALOG *d = dialog; d->proc; d++) {
      d->x += dx;
      d->y += dy;
   }
}

int canvas_alert_box_proc(int msg, DIALOG *d, int c)
{
   if (msg == MSG_START)
      centre_on_picture(d);
   return alert_box_proc(msg, d, c);
}

bool set_mode(int card, int w, int h)
{
   return game_set_gfx_mode(card, w, h, 0, 0) == 0;
}

// The size the mode that was set has: the driver's, or without one (tests)
// the size asked for.
int mode_width(int asked) { return gfx_driver ? SCREEN_W : asked; }
int mode_height(int asked) { return gfx_driver ? SCREEN_H : asked; }

int set_window(void)
{
   for (int n = wanted_window_factor(); n >= 1; n--) {
      if (set_mode(GFX_AUTODETECT_WINDOWED, PICTURE_W * n, PICTURE_H * n)) {
         window_opened_at = n;
         show_picture_at(n, 0, 0);
         return 0;
      }
   }
   return -1;
}

int set_full_screen(void)
{
   const bool enlarge = scale_setting != 1 && desktop_w > 0 && desktop_h > 0;
   if (enlarge && set_mode(GFX_AUTODETECT, desktop_w, desktop_h)) {
      const int w = mode_width(desktop_w);
      const int h = mode_height(desktop_h);
      const int n = fitting_scale(w, h);
      show_picture_at(n, (w - PICTURE_W * n) / 2, (h - PICTURE_H * n) / 2);
      return 0;
   }
   if (set_mode(GFX_AUTODETECT, PICTURE_W, PICTURE_H)) {
      show_picture_at(1, 0, 0);
      return 0;
   }
   return -1;
}

}  // namespace

int wanted_window_factor(void)
{
   return window_opened_at ? window_opened_at : window_scale(scale_setting, desktop_w, desktop_h);
}

void measure_desktop(void)
{
   if (game_get_desktop_resolution(&desktop_w, &desktop_h) != 0 || desktop_w <= 0 || desktop_h <= 0)
      desktop_w = desktop_h = 0;
}

int set_display_mode(bool window)
{
   if ((window ? set_window() : set_full_screen()) != 0)
      return -1;
   windowed_setting = window ? 1 : 0;
   return 0;
}

int open_display(int preference)
{
   // Any stored value but 0 (and "not stored") asks for a window first.
   const bool window_first = preference != 0;
   for (const bool window : {window_first, !window_first}) {
      windowed = window ? 1 : 0;
      if (set_display_mode(window) == 0)
         return 0;
   }
   return -1;
}

void reset_window_factor(void)
{
   window_opened_at = 0;
}

int scale_in_range(int stored)
{
   return stored >= 1 && stored <= SCALE_MAX ? stored : SCALE_AUTOMATIC;
}

int window_scale(int stored, int desktop_w, int desktop_h)
{
   const int chosen = scale_in_range(stored);
   if (chosen != SCALE_AUTOMATIC)
      return chosen;
   if (desktop_w <= 0 || desktop_h <= 0)
      return 1;
   // 90% of the desktop, in whole pixels: a window of 320n by 200n fits
   // when 10 times its size is at most 9 times the desktop's.
   return fitting_scale(static_cast<int>(9L * desktop_w / 10), static_cast<int>(9L * desktop_h / 10));
}

int fitting_scale(int w, int h)
{
   // Only a stored factor is bounded: the automatic one grows with the
   // desktop, so a 4K screen gets its 10 and not a stored setting's 8.
   return std::max(1, std::min(w / PICTURE_W, h / PICTURE_H));
}

RowBand changed_rows(BITMAP *now, BITMAP *before)
{
   const int w = now->w;
   int first = 0;
   while (first < now->h && std::memcmp(now->line[first], before->line[first], w) == 0)
      first++;
   if (first == now->h)
      return {0, -1};
   int last = now->h - 1;
   while (last > first && std::memcmp(now->line[last], before->line[last], w) == 0)
      last--;
   return {first, last};
}

void repeat_pixels(BITMAP *src, BITMAP *dst, int n, RowBand band)
{
   const int w = src->w;
   for (int y = band.first; y <= band.last; y++) {
      uint8_t *first_copy = dst->line[y * n];
      repeat_row(src->line[y], first_copy, w, n);
      for (int k = 1; k < n; k++)
         std::memcpy(dst->line[y * n + k], first_copy, static_cast<size_t>(w) * n);
   }
}

int show_picture_at(int n, int x, int y)
{
   destroy_picture_bitmaps();
   factor = 1;
   left = top = 0;
   if (n == 1 && x == 0 && y == 0) {
      remove_hooks();
      return 0;
   }
   canvas = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
   presented = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
   enlarged = create_bitmap_ex(8, PICTURE_W * n, PICTURE_H * n);
   if (!canvas || !presented || !enlarged) {
      destroy_picture_bitmaps();
      remove_hooks();
      return -1;
   }
   factor = n;
   left = x;
   top = y;
   clear_bitmap(canvas);
   clear_to_color(screen, makecol(0, 0, 0));
   whole_due = true;
   install_hooks();
   return 0;
}

int picture_factor(void)
{
   return factor;
}

void present(void)
{
   if (!canvas)
      return;
   const RowBand band = whole_due ? RowBand{0, PICTURE_H - 1} : changed_rows(canvas, presented);
   if (band.empty())
      return;
   whole_due = false;
   repeat_pixels(canvas, enlarged, factor, band);
   blit(enlarged, screen, 0, band.first * factor, left, top + band.first * factor,
        enlarged->w, band.rows() * factor);
   blit(canvas, presented, 0, band.first, 0, band.first, PICTURE_W, band.rows());
}

void show_pointer(void)
{
   // With a system pointer the library's loops draw no pointer of their
   // own (do_dialog draws one on the canvas otherwise, at the screen's
   // coordinates); one drawn on the screen would be painted over by the
   // next present.
   if (canvas && show_os_cursor(MOUSE_CURSOR_ARROW) == 0)
      return;
   // Where the display can show the pointer itself (a window under X), it
   // does: a pointer drawn into the screen keeps a copy of what lay beneath
   // it, and objects of no size (the texts) are drawn without hiding it, so
   // moving it away would paint the stale copy back over them.
   enable_hardware_cursor();
   show_mouse(screen);
}

int display_alert(const char *s1, const char *s2, const char *s3,
                  const char *b1, const char *b2, int c1, int c2)
{
   if (!canvas)
      return game_alert(s1, s2, s3, b1, b2, c1, c2);
   BITMAP *under = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
   if (under)
      blit(canvas, under, 0, 0, 0, 0, PICTURE_W, PICTURE_H);

   // The library's procedures may be unset; its own shadow box stands in.
   alert_box_proc = gui_shadow_box_proc ? gui_shadow_box_proc : d_shadow_box_proc;
   DIALOG_PROC saved = gui_shadow_box_proc;
   gui_shadow_box_proc = canvas_alert_box_proc;
   const int answer = game_alert(s1, s2, s3, b1, b2, c1, c2);
   gui_shadow_box_proc = saved;

   if (under) {
      blit(under, canvas, 0, 0, 0, 0, PICTURE_W, PICTURE_H);
      destroy_bitmap(under);
   }
   present();
   return answer;
}
