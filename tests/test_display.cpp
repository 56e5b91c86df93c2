// The enlarged display without a display: the factor chosen from the
// desktop and the stored setting, the band of rows a present sends, and
// the pixel repetition that enlarges them.
#include <gtest/gtest.h>

#include <allegro.h>

#include <memory>
#include <string>
#include <vector>

#include "support/allegro_env.h"
#include "tarnowen/display.h"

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

// The stored "scale" as start-up reads it: get_config_int from section
// "startup", brought into range.
int stored_scale(const char *line)
{
   ensure_allegro(8);
   const std::string cfg = line ? std::string("[startup]\nscale = ") + line + "\n" : "";
   set_config_data(cfg.c_str(), static_cast<int>(cfg.size()));
   const int stored = scale_in_range(get_config_int("startup", "scale", SCALE_AUTOMATIC));
   set_config_data("", 0);
   return stored;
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
      {"3840x2160", 3840, 2160, 8},      // 9 would fit, 8 is the largest factor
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
      {1920, 1080, 5}, {1920, 1200, 6}, {3840, 2160, 8},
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

}  // namespace
