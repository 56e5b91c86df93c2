// The enlarged display without a display: the factor chosen from the
// desktop and the stored setting, the band of rows a present sends, and
// the pixel repetition that enlarges them.
#include <gtest/gtest.h>

#include <allegro.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/allegro_env.h"
#include "tarnowen/display/display.h"
#include "tarnowen/display/presses.h"
#include "tarnowen/settings/settings.h"

namespace {

using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

Bitmap picture_8bit(int w = PICTURE_W, int h = PICTURE_H)
{
   ensure_allegro(8);
   Bitmap b(create_bitmap_ex(8, w, h));
   for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
         putpixel(b.get(), x, y, (x * 7 + y * 13) % 256);
   return b;
}

// The stored "scale" as start-up reads it with the other settings.
int stored_scale(const char *line)
{
   ensure_allegro(8);
   const std::string cfg = line ? std::string("[startup]\nscale = ") + line + "\n" : "";
   set_config_data(cfg.c_str(), static_cast<int>(cfg.size()));
   scale_setting = -1;
   read_startup_settings();
   set_config_data("", 0);
   return scale_setting;
}

TEST(WindowScale, AutomaticTakesTheLargestWindowInsideNinetyPercentOfTheDesktop)
{
   struct Case { const char *desktop; int w, h; int factor; } cases[] = {
      {"unknown", 0, 0, 1},
      {"unknown width", 0, 1080, 1},
      {"640x480", 640, 480, 1},          // 640 by 400 is wider than 576
      {"1024x768", 1024, 768, 2},        // 960 by 600 is wider than 921
      {"1280x1024", 1280, 1024, 3},
      {"1920x1080", 1920, 1080, 4},      // 1600 by 1000 is higher than 972
      {"3840x2160", 3840, 2160, 9},      // 2880 by 1800 inside 3456 by 1944
      {"7680x4320", 7680, 4320, 19},     // no stored setting bounds it
      {"7680x1080 two monitors", 7680, 1080, 4},
      {"1600x1000 exactly 5x at 100%", 1600, 1000, 4},
      {"1778x1112 just 90% for 5x", 1778, 1112, 5},
   };
   for (const Case &c : cases)
      EXPECT_EQ(window_scale(SCALE_AUTOMATIC, c.w, c.h), c.factor) << c.desktop;
}

TEST(WindowScale, AStoredFactorIsTakenAsItIsAndJunkMeansAutomatic)
{
   // Automatic gives 4 on this desktop and 1 on an unknown one.
   struct Case { const char *stored; int at_1920x1080; int unknown_desktop; } cases[] = {
      {nullptr, 4, 1},     // not stored
      {"0", 4, 1},
      {"1", 1, 1},
      {"3", 3, 3},
      {"8", 8, 8},         // larger than the desktop: the display may refuse it
      {"9", 4, 1},
      {"-3", 4, 1},
      {"abc", 4, 1},
      {"99999999999", 4, 1},
   };
   for (const Case &c : cases) {
      const int stored = stored_scale(c.stored);
      EXPECT_EQ(window_scale(stored, 1920, 1080), c.at_1920x1080) << (c.stored ? c.stored : "absent");
      EXPECT_EQ(window_scale(stored, 0, 0), c.unknown_desktop) << (c.stored ? c.stored : "absent");
   }
}

TEST(WindowScale, StoredValuesComeIntoRange)
{
   struct Case { int stored; int kept; } cases[] = {
      {0, 0}, {1, 1}, {8, 8}, {9, 0}, {-3, 0}, {-2147483647 - 1, 0},
   };
   for (const Case &c : cases)
      EXPECT_EQ(scale_in_range(c.stored), c.kept) << c.stored;
}

TEST(FittingScale, TheLargestPictureInsideTheArea)
{
   struct Case { int w, h; int factor; } cases[] = {
      {320, 200, 1}, {319, 200, 1}, {0, 0, 1}, {640, 480, 2}, {1024, 768, 3},
      {1920, 1080, 5}, {1920, 1200, 6}, {3840, 2160, 10}, {7680, 4320, 21},
   };
   for (const Case &c : cases)
      EXPECT_EQ(fitting_scale(c.w, c.h), c.factor) << c.w << "x" << c.h;
}

// A copy of the last presented frame and the frame now, which differs from
// it in the rows listed.
struct BandCase {
   const char *name;
   std::vector<int> rows_changed;
   int first, last;
};

TEST(ChangedRows, TheBandRunsFromTheFirstToTheLastRowThatDiffers)
{
   const BandCase cases[] = {
      {"no row", {}, 0, -1},
      {"one row", {77}, 77, 77},
      {"the first row", {0}, 0, 0},
      {"the last row", {199}, 199, 199},
      {"the first and the last rows", {0, 199}, 0, 199},
      {"two rows apart", {20, 150}, 20, 150},
      {"every row", {}, 0, 199},
   };
   for (const BandCase &c : cases) {
      SCOPED_TRACE(c.name);
      Bitmap before = picture_8bit();
      Bitmap now = picture_8bit();
      if (std::string(c.name) == "every row")
         clear_to_color(now.get(), 255);
      for (int row : c.rows_changed)
         putpixel(now.get(), (row * 37) % PICTURE_W, row, 255 - getpixel(now.get(), (row * 37) % PICTURE_W, row));
      const RowBand band = changed_rows(now.get(), before.get());
      EXPECT_EQ(band.first, c.first);
      EXPECT_EQ(band.last, c.last);
      EXPECT_EQ(band.empty(), c.last < c.first);
   }
}

TEST(ChangedRows, APixelAtEitherEndOfARowCounts)
{
   for (int x : {0, PICTURE_W - 1}) {
      Bitmap before = picture_8bit();
      Bitmap now = picture_8bit();
      putpixel(now.get(), x, 100, getpixel(now.get(), x, 100) ^ 1);
      const RowBand band = changed_rows(now.get(), before.get());
      EXPECT_EQ(band.first, 100) << x;
      EXPECT_EQ(band.last, 100) << x;
   }
}

// Every pixel of the enlarged picture has the colour of the source pixel
// it stands for; the rows outside the band keep what they had.
::testing::AssertionResult enlarged_exactly(BITMAP *src, BITMAP *dst, int n, RowBand band, int untouched)
{
   for (int y = 0; y < dst->h; y++) {
      for (int x = 0; x < dst->w; x++) {
         const bool in_band = y / n >= band.first && y / n <= band.last;
         const int want = in_band ? getpixel(src, x / n, y / n) : untouched;
         if (getpixel(dst, x, y) != want)
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is "
                                                 << getpixel(dst, x, y) << " not " << want;
      }
   }
   return ::testing::AssertionSuccess();
}

TEST(RepeatPixels, EachPixelBecomesASquareOfItsColour)
{
   struct Case { int factor; RowBand band; } cases[] = {
      {2, {0, PICTURE_H - 1}},
      {3, {0, PICTURE_H - 1}},
      {2, {50, 50}},
      {3, {0, 0}},
      {3, {199, 199}},
      {4, {10, 120}},
      {7, {0, PICTURE_H - 1}},
      {8, {198, 199}},
   };
   Bitmap src = picture_8bit();
   for (const Case &c : cases) {
      SCOPED_TRACE(c.factor);
      SCOPED_TRACE(c.band.first);
      Bitmap dst(create_bitmap_ex(8, PICTURE_W * c.factor, PICTURE_H * c.factor));
      clear_to_color(dst.get(), 254);
      repeat_pixels(src.get(), dst.get(), c.factor, c.band);
      EXPECT_TRUE(enlarged_exactly(src.get(), dst.get(), c.factor, c.band, 254));
   }
}

TEST(RepeatPixels, ASmallFixtureAtTwiceItsSize)
{
   // 3 by 2 pixels "ab." / ".ba" at 2x.
   ensure_allegro(8);
   Bitmap src(create_bitmap_ex(8, 3, 2));
   const int a = 10, b = 20, dot = 0;
   const int rows[2][3] = {{a, b, dot}, {dot, b, a}};
   for (int y = 0; y < 2; y++)
      for (int x = 0; x < 3; x++)
         putpixel(src.get(), x, y, rows[y][x]);
   Bitmap dst(create_bitmap_ex(8, 6, 4));
   repeat_pixels(src.get(), dst.get(), 2, {0, 1});
   const int want[4][6] = {
      {a, a, b, b, dot, dot},
      {a, a, b, b, dot, dot},
      {dot, dot, b, b, a, a},
      {dot, dot, b, b, a, a},
   };
   for (int y = 0; y < 4; y++)
      for (int x = 0; x < 6; x++)
         EXPECT_EQ(getpixel(dst.get(), x, y), want[y][x]) << x << "," << y;
}

// ------------------------------------------------------------ display modes

struct ModeAsked {
   int card, w, h;
   bool operator==(const ModeAsked &o) const { return card == o.card && w == o.w && h == o.h; }
};

std::ostream &operator<<(std::ostream &os, const ModeAsked &m)
{
   return os << (m.card == GFX_AUTODETECT_WINDOWED ? "window " : "full screen ") << m.w << "x" << m.h;
}

std::vector<ModeAsked> modes_asked;
int modes_refused = 0;        // this many attempts are refused, then one is set
int fake_desktop_w = 0, fake_desktop_h = 0;

int scripted_mode(int card, int w, int h, int, int)
{
   modes_asked.push_back({card, w, h});
   return static_cast<int>(modes_asked.size()) <= modes_refused ? -1 : 0;
}

int fake_desktop(int *w, int *h)
{
   *w = fake_desktop_w;
   *h = fake_desktop_h;
   return fake_desktop_w > 0 ? 0 : -1;
}

// A memory screen as large as the largest mode asked for here, the
// display seams pointed at the scripts, and factor 1 again at the end.
class DisplayModes : public ::testing::Test {
protected:
   void SetUp() override
   {
      ensure_allegro(8);
      screen_ = std::make_unique<ScreenBitmap>(1920, 1080);
      game_set_gfx_mode = scripted_mode;
      game_get_desktop_resolution = fake_desktop;
   }
   void TearDown() override
   {
      show_picture_at(1, 0, 0);
      game_set_gfx_mode = set_gfx_mode;
      scale_setting = SCALE_AUTOMATIC;
   }
   std::unique_ptr<ScreenBitmap> screen_;
};

constexpr int W = GFX_AUTODETECT_WINDOWED;
constexpr int F = GFX_AUTODETECT;

TEST_F(DisplayModes, EachModeFallsBackToSmallerFactorsThen320By200)
{
   struct Case {
      const char *name;
      int scale, desktop_w, desktop_h;
      bool window;
      int refused;
      std::vector<ModeAsked> asked;
      int factor;            // of the mode that was set; 0 when none was
   } cases[] = {
      {"automatic window", 0, 1920, 1080, true, 0, {{W, 1280, 800}}, 4},
      {"a refused 4x window opens at 3x", 0, 1920, 1080, true, 1, {{W, 1280, 800}, {W, 960, 600}}, 3},
      {"every window refused", 0, 1920, 1080, true, 9,
       {{W, 1280, 800}, {W, 960, 600}, {W, 640, 400}, {W, 320, 200}}, 0},
      {"a stored factor", 2, 1920, 1080, true, 0, {{W, 640, 400}}, 2},
      {"unknown desktop", 0, 0, 0, true, 0, {{W, 320, 200}}, 1},
      {"full screen at the desktop's size", 0, 1920, 1080, false, 0, {{F, 1920, 1080}}, 5},
      {"full screen on a 4K desktop", 0, 3840, 2160, false, 0, {{F, 3840, 2160}}, 10},
      {"full screen refused at the desktop's size", 0, 1920, 1080, false, 1,
       {{F, 1920, 1080}, {F, 320, 200}}, 1},
      {"full screen with scale 1", 1, 1920, 1080, false, 0, {{F, 320, 200}}, 1},
      {"full screen on an unknown desktop", 0, 0, 0, false, 0, {{F, 320, 200}}, 1},
      {"full screen refused", 3, 1920, 1080, false, 2, {{F, 1920, 1080}, {F, 320, 200}}, 0},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      show_picture_at(1, 0, 0);
      scale_setting = c.scale;
      fake_desktop_w = c.desktop_w;
      fake_desktop_h = c.desktop_h;
      measure_desktop();
      modes_asked.clear();
      modes_refused = c.refused;
      // Each case is a first start: no window has opened yet.
      reset_window_factor();
      EXPECT_EQ(set_display_mode(c.window), c.factor ? 0 : -1);
      EXPECT_EQ(modes_asked, c.asked);
      if (c.factor) {
         EXPECT_EQ(picture_factor(), c.factor);
      }
   }
}

TEST_F(DisplayModes, TheWindowComesBackAtTheFactorItOpenedAt)
{
   scale_setting = SCALE_AUTOMATIC;
   fake_desktop_w = 1920;
   fake_desktop_h = 1080;
   measure_desktop();
   reset_window_factor();
   modes_asked.clear();
   modes_refused = 1;
   ASSERT_EQ(set_display_mode(true), 0);       // 4x refused, 3x opens
   ASSERT_EQ(set_display_mode(false), 0);
   modes_asked.clear();
   modes_refused = 0;
   ASSERT_EQ(set_display_mode(true), 0);
   EXPECT_EQ(modes_asked, (std::vector<ModeAsked>{{W, 960, 600}}));
   EXPECT_EQ(picture_factor(), 3);
}

// Opening at start-up: the stored preference chooses which mode is tried
// first; windowed ends as the mode that opened and the stored setting
// follows it, so Quit stores what the player had. When nothing opens, the
// stored setting keeps what the file said.
TEST_F(DisplayModes, OpeningFollowsThePreferenceAndTheSettingFollowsTheMode)
{
   struct Case {
      const char *name;
      int preference, refused;
      std::vector<ModeAsked> asked;
      int result, mode, stored;
   } cases[] = {
      {"not stored: a window", WINDOWED_NOT_STORED, 0, {{W, 320, 200}}, 0, 1, 1},
      {"7 is a window", 7, 0, {{W, 320, 200}}, 0, 1, 1},
      {"0: the non-windowed mode", 0, 0, {{F, 320, 200}}, 0, 0, 0},
      {"0 refused: a window", 0, 1, {{F, 320, 200}, {W, 320, 200}}, 0, 1, 1},
      {"a window refused: the non-windowed mode", 1, 1, {{W, 320, 200}, {F, 320, 200}}, 0, 0, 0},
      {"both refused", 0, 2, {{F, 320, 200}, {W, 320, 200}}, -1, 1, 0},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      show_picture_at(1, 0, 0);
      fake_desktop_w = fake_desktop_h = 0;   // unknown: one size per mode
      measure_desktop();
      reset_window_factor();
      modes_asked.clear();
      modes_refused = c.refused;
      windowed_setting = c.preference;
      EXPECT_EQ(open_display(windowed_setting), c.result);
      EXPECT_EQ(modes_asked, c.asked);
      EXPECT_EQ(windowed, c.mode);
      EXPECT_EQ(windowed_setting, c.stored);
   }
}

// Full screen at 1920 by 1080 shows the picture at 5x from (160, 40): the
// pointer is read in the picture's pixels, and the black border maps
// outside the picture, never onto its edge.
TEST_F(DisplayModes, ThePointerIsReadInThePicturesPixels)
{
   scale_setting = SCALE_AUTOMATIC;
   fake_desktop_w = 1920;
   fake_desktop_h = 1080;
   measure_desktop();
   modes_refused = 0;
   ASSERT_EQ(set_display_mode(false), 0);
   ASSERT_EQ(picture_factor(), 5);
   struct Case { int screen_x, screen_y, x, y; } cases[] = {
      {160, 40, 0, 0},
      {164, 44, 0, 0},
      {165, 45, 1, 1},
      {159, 39, -1, -1},
      {155, 35, -1, -1},
      {154, 34, -2, -2},
      {1759, 1039, 319, 199},
      {1760, 1040, 320, 200},
   };
   for (const Case &c : cases) {
      mouse_x = c.screen_x;
      mouse_y = c.screen_y;
      EXPECT_EQ(gui_mouse_x(), c.x) << c.screen_x;
      EXPECT_EQ(gui_mouse_y(), c.y) << c.screen_y;
   }
   EXPECT_NE(gui_get_screen(), screen) << "the game draws on the canvas";

   show_picture_at(1, 0, 0);
   mouse_x = 200;
   mouse_y = 100;
   EXPECT_EQ(gui_mouse_x(), 200) << "at factor 1 the pointer is the library's";
   EXPECT_EQ(gui_mouse_y(), 100);
   EXPECT_EQ(gui_get_screen(), screen);
}

// The present sends the canvas enlarged to where the picture stands, and
// leaves the black border and the rows that did not change alone.
TEST_F(DisplayModes, APresentSendsTheChangedRowsEnlarged)
{
   BITMAP *shown = screen_->get();
   clear_to_color(shown, 77);
   ASSERT_EQ(show_picture_at(2, 10, 20), 0);
   BITMAP *canvas = gui_get_screen();
   ASSERT_EQ(canvas->w, PICTURE_W);
   ASSERT_EQ(canvas->h, PICTURE_H);
   for (int y = 0; y < PICTURE_H; y++)
      for (int x = 0; x < PICTURE_W; x++)
         putpixel(canvas, x, y, 1 + (x + y) % 200);
   present();
   const int black = makecol(0, 0, 0);
   struct Pixel { int x, y, colour; } after_first[] = {
      {9, 19, black}, {10, 20, 1}, {11, 21, 1}, {12, 21, 2}, {12, 22, 3},
      {10 + 639, 20 + 399, 1 + (319 + 199) % 200}, {650, 420, black},
   };
   for (const Pixel &p : after_first)
      EXPECT_EQ(getpixel(shown, p.x, p.y), p.colour) << p.x << "," << p.y;

   // Row 100 changes; the screen's row for canvas row 50 is painted over
   // to see that an unchanged row is not sent again.
   hline(canvas, 0, 100, PICTURE_W - 1, 250);
   hline(shown, 0, 20 + 100, 1919, 251);
   present();
   EXPECT_EQ(getpixel(shown, 10, 20 + 200), 250);
   EXPECT_EQ(getpixel(shown, 10 + 639, 20 + 201), 250);
   EXPECT_EQ(getpixel(shown, 10, 20 + 100), 251) << "an unchanged row was sent";

   hline(shown, 0, 20 + 200, 1919, 252);
   present();
   EXPECT_EQ(getpixel(shown, 10, 20 + 200), 252) << "an unchanged frame was sent";
}

// What the alert seam saw of one alert: its text, the shadow box the
// library would start it with, where that box put a dialog, and whether the
// picture under it was the canvas.
struct AlertSeen {
   int calls = 0;
   std::string s2;
   DIALOG_PROC box = nullptr;
   int box_x = -1, box_y = -1, button_x = -1;
   BITMAP *drawn_on = nullptr;
} alert_seen;

// Stands in for the library's alert: starts a box of 100 by 40 with one
// button inside as the library starts its own, then scribbles over where
// it would be drawn.
int seen_alert(const char *, const char *s2, const char *, const char *, const char *, int, int)
{
   alert_seen.calls++;
   alert_seen.s2 = s2;
   alert_seen.box = gui_shadow_box_proc;
   DIALOG dialog[3] = {};
   dialog[0] = {d_box_proc, 0, 0, 100, 40};
   dialog[1] = {d_button_proc, 10, 20, 30, 12};
   if (gui_shadow_box_proc)
      gui_shadow_box_proc(MSG_START, &dialog[0], 0);
   alert_seen.box_x = dialog[0].x;
   alert_seen.box_y = dialog[0].y;
   alert_seen.button_x = dialog[1].x;
   alert_seen.drawn_on = gui_get_screen();
   rectfill(gui_get_screen(), 0, 0, 99, 39, 5);
   return 2;
}

// Every alert reaches the tests' seam; on the canvas it is moved to the
// middle of the picture, and the picture under it comes back afterwards.
TEST_F(DisplayModes, AnAlertGoesThroughTheSeamAndStandsOnThePicture)
{
   DIALOG_PROC theme_box = gui_shadow_box_proc;
   auto saved_alert = game_alert;
   game_alert = seen_alert;

   // On the screen itself: the alert as the library shows it.
   ASSERT_EQ(show_picture_at(1, 0, 0), 0);
   alert_seen = {};
   EXPECT_EQ(display_alert("", "on the screen", "", "&Ok", "&No", 'o', 'n'), 2);
   EXPECT_EQ(alert_seen.calls, 1);
   EXPECT_EQ(alert_seen.s2, "on the screen");
   EXPECT_EQ(alert_seen.box, theme_box);
   EXPECT_EQ(alert_seen.box_x, 0) << "an alert on the screen was moved";

   // On the canvas at twice the size.
   ASSERT_EQ(show_picture_at(2, 0, 0), 0);
   BITMAP *canvas = gui_get_screen();
   clear_to_color(canvas, 9);
   alert_seen = {};
   EXPECT_EQ(display_alert("", "on the canvas", "", "&Ok", "&No", 'o', 'n'), 2);
   EXPECT_EQ(alert_seen.calls, 1);
   EXPECT_EQ(alert_seen.s2, "on the canvas");
   EXPECT_EQ(alert_seen.drawn_on, canvas);
   EXPECT_EQ(alert_seen.box_x, (PICTURE_W - 100) / 2);
   EXPECT_EQ(alert_seen.box_y, (PICTURE_H - 40) / 2);
   EXPECT_EQ(alert_seen.button_x, (PICTURE_W - 100) / 2 + 10) << "the button did not move with its box";
   EXPECT_EQ(gui_shadow_box_proc, theme_box) << "the shadow box was not given back";
   EXPECT_EQ(getpixel(canvas, 0, 0), 9) << "the picture under the alert was not put back";
   EXPECT_EQ(getpixel(canvas, 99, 39), 9);
   EXPECT_EQ(game_alert, seen_alert) << "showing the canvas replaced the tests' seam";

   game_alert = saved_alert;
}

}  // namespace

// ---------------------------------------------------------------- short presses

// The library's input thread reports each press; the dialogs look at the
// button between their passes. `events` happen between two looks, then the
// looks read with the library's button state `now`.
struct PressCase {
   const char *name;
   std::vector<int> events;     // MOUSE_FLAG_* of each event reported
   int now;                     // the button as the library reads it
   std::vector<int> looks;      // what the game's next looks give
};

TEST_F(DisplayModes, APressShorterThanALookIsHeldForTheDialogsTwoLooks)
{
   show_picture_at(1, 0, 0);   // the game's thread watches the presses
   const PressCase cases[] = {
      {"press and release between two looks", {MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_LEFT_UP}, 0,
       {1, 1, 0, 0}},
      {"a press still held reads as held", {MOUSE_FLAG_LEFT_DOWN}, 1, {1, 1, 1, 1}},
      {"the right button", {MOUSE_FLAG_RIGHT_DOWN, MOUSE_FLAG_RIGHT_UP}, 0, {2, 2, 0}},
      {"two buttons at once", {MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_MIDDLE_DOWN}, 0, {5, 5, 0}},
      {"a double press between two looks counts once", {MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_LEFT_UP,
       MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_LEFT_UP}, 0, {1, 1, 0}},
      {"moving holds nothing", {MOUSE_FLAG_MOVE}, 0, {0, 0}},
      {"nothing happened", {}, 0, {0}},
   };
   for (const PressCase &c : cases) {
      SCOPED_TRACE(c.name);
      mouse_b = 0;   // what an earlier case left held is let go
      for (int k = 0; k < PRESS_HELD_READS; k++)
         gui_mouse_b();
      for (int flags : c.events)
         note_mouse_event(flags);
      mouse_b = c.now;
      std::vector<int> looks;
      for (std::size_t k = 0; k < c.looks.size(); k++)
         looks.push_back(gui_mouse_b());
      EXPECT_EQ(looks, c.looks);
   }
   mouse_b = 0;
}

TEST_F(DisplayModes, ALookFromAnotherThreadLeavesThePressToTheGame)
{
   show_picture_at(1, 0, 0);
   mouse_b = 0;
   note_mouse_event(MOUSE_FLAG_LEFT_DOWN);
   note_mouse_event(MOUSE_FLAG_LEFT_UP);
   // The library's double-click timer reads the button on its own thread.
   int timer_saw = -1;
   std::thread timer([&] { timer_saw = gui_mouse_b(); });
   timer.join();
   EXPECT_EQ(timer_saw, 0) << "the timer reads the button as it is";
   EXPECT_EQ(gui_mouse_b(), 1) << "the press is still there for the game's dialog";
   EXPECT_EQ(gui_mouse_b(), 1);
   EXPECT_EQ(gui_mouse_b(), 0);
}

// The library's button takes a click only when it still sees the button
// held once its own loop starts: a press already released by then was a
// click that did nothing.
TEST_F(DisplayModes, TheLibrarysButtonTakesAPressReleasedBeforeItLooks)
{
   for (int n : {1, 2}) {
      SCOPED_TRACE(n);
      ASSERT_EQ(show_picture_at(n, 0, 0), 0);
      char label[] = "Ok";
      DIALOG ok{d_button_proc, 100, 100, 40, 16, 255, 0, 0, D_EXIT, 0, 0, label, nullptr, nullptr};
      mouse_x = (100 + 20) * n;
      mouse_y = (100 + 8) * n;
      mouse_b = 0;
      note_mouse_event(MOUSE_FLAG_LEFT_DOWN);
      note_mouse_event(MOUSE_FLAG_LEFT_UP);
      // The dialog's look finds the button down and sends the click...
      ASSERT_EQ(gui_mouse_b(), 1);
      // ...and the button's own loop sees it down too, then let go over it.
      EXPECT_EQ(d_button_proc(MSG_CLICK, &ok, 0), D_CLOSE);
      EXPECT_EQ(gui_mouse_b(), 0);
   }
   show_picture_at(1, 0, 0);
}
