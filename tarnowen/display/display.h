// How the game's one 320 by 200, 8-bit picture reaches the display. At a
// factor of 1 the game draws straight on the screen, as it always has, and
// nothing here acts. Above 1 every drawing goes to a memory canvas of the
// picture's size (the library's gui_set_screen), and the present step sends
// what changed to the screen enlarged by pixel repetition; the pointer is
// read back in the canvas's pixels.
#ifndef TARNOWEN_DISPLAY_H
#define TARNOWEN_DISPLAY_H

#include <allegro.h>

constexpr int PICTURE_W = 320;
constexpr int PICTURE_H = 200;

// The "scale" setting: 0 chooses the factor from the desktop (as large as
// fits, whatever the desktop), 1 to 8 is that factor.
constexpr int SCALE_AUTOMATIC = 0;
constexpr int SCALE_MAX = 8;

// The display mode now: 1 while the display is a window, 0 in the
// non-windowed mode. Set by open_display and windowed_change.
extern int windowed;

// The stored "windowed" (the settings table's row points here): read at
// start-up as the preference that open_display follows, WINDOWED_NOT_STORED
// when the file has none, and from then on every mode set_display_mode sets,
// so Quit stores the mode the player had.
constexpr int WINDOWED_NOT_STORED = -1;
extern int windowed_setting;

// The stored "scale": 0 chooses the enlarging factor from the desktop, 1 to
// 8 is that factor. Read from the settings, saved at Quit (the settings
// table's row points here).
extern int scale_setting;

// A stored "scale" brought into range: anything but 1 to 8 is automatic.
int scale_in_range(int stored);

// The factor a window opens at for the stored setting and the desktop's
// size: a stored factor as it is; automatic, the largest whose window fits
// in 90% of the desktop's width and height, or 1 when the desktop's size is
// unknown (0 or less).
int window_scale(int stored, int desktop_w, int desktop_h);

// The largest factor (at least 1, however large the area) whose picture
// fits in an area of w by h pixels.
int fitting_scale(int w, int h);

// Rows first to last, both included; empty when first > last.
struct RowBand {
   int first;
   int last;
   bool empty() const { return first > last; }
   int rows() const { return empty() ? 0 : last - first + 1; }
};

// The band of rows in which two 8-bit bitmaps of one size differ: from the
// first row that differs to the last one. Empty when they are the same.
RowBand changed_rows(BITMAP *now, BITMAP *before);

// Writes the band's rows of the 8-bit src into the 8-bit dst enlarged by
// factor: each pixel becomes a factor by factor square of its colour, so
// source row r fills rows r * factor to r * factor + factor - 1 of dst.
// dst is at least factor times src's size.
void repeat_pixels(BITMAP *src, BITMAP *dst, int factor, RowBand band);

// The factor a window is tried at first: the one it last opened at, else
// the one scale_setting chooses for the desktop (measure_desktop).
int wanted_window_factor(void);

// Reads the desktop's size, before the first display mode is set (later it
// may be the size of a mode the game set).
void measure_desktop(void);

// Sets a display mode through game_set_gfx_mode (platform.h) and shows the picture in
// it; 0 on success, -1 when every attempt was refused (allegro_error says
// why the last one was). A window is tried at the factor scale_setting
// chooses (or the one the window last opened at), then at each smaller one
// down to 1. The non-windowed mode is tried at the desktop's size, with the
// picture at the largest factor that fits, centred, then at 320 by 200;
// with "scale" 1, or the desktop's size unknown, only at 320 by 200. On
// success the mode is what windowed_setting stores.
int set_display_mode(bool window);

// Opens the display at start-up, window first unless the preference (the
// stored "windowed") is 0, then the other mode. windowed is set to the mode
// of each attempt before it is made. 0 on success, -1 when both fail.
int open_display(int preference);

// Forgets the factor the window opened at, as at a first start; for tests.
void reset_window_factor(void);

// After a display mode is set: shows the picture at factor with its top
// left corner at (x, y) of the screen. Factor 1 at (0, 0) is the game
// drawing on the screen itself: the canvas and the pointer hooks are
// taken away. Otherwise they are put in place, the
// screen is cleared to black and the next present sends the whole
// picture. 0 on success, -1 when the canvas cannot be made (then the game
// draws on the screen at factor 1).
int show_picture_at(int factor, int x, int y);

// The factor the picture is shown at now; 1 while the game draws on the
// screen itself.
int picture_factor(void);

// Sends to the screen the band of the canvas's rows that changed since the
// last present, enlarged; nothing when no row changed or at factor 1. Runs
// after every pass of the game's dialog loop and, through the pointer's
// button hook, on every pass of the library's own loops (a held button,
// the alert), which never return to the game's loop.
void present(void);

// Shows the pointer for a dialog: at factor 1 the library's own, in
// hardware where the display can; above, the desktop's arrow.
void show_pointer(void);

// Every alert box of the game (the win announcement, the screenshot note, a
// refused display switch, a save that failed) is shown here, through
// game_alert (platform.h). While the game draws on the screen itself that
// is all; while the canvas is in use the alert stands where the library
// centres it on a 320 by 200 screen, and the canvas under it is put back
// afterwards (on its own the alert centres itself on the whole screen, off
// the canvas, and keeps and restores what lies under it there).
int display_alert(const char *s1, const char *s2, const char *s3,
                  const char *b1, const char *b2, int c1, int c2);

#endif
