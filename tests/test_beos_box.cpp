// The box renderer, pixel by pixel at 32 bits. Small boxes are checked as
// whole pictures drawn as text (one character per pixel, "." for a pixel the
// renderer must leave alone); bigger ones by their runs of pixels.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "abeos/abeos_internal.h"
#include "agup/agup.h"
#include "support/allegro_env.h"

namespace {

using Legend = std::map<char, int>;   // picture character -> colour value

// Compares the picture, placed with its top-left at (ox, oy), against bmp.
// "." must be untouched, "?" is not checked.
::testing::AssertionResult picture_is(BITMAP *bmp, int ox, int oy, const std::vector<std::string> &rows,
                                      const Legend &legend)
{
   // Mismatches are gathered rather than stopping at the first, so one failure message shows the
   // shape of an error.
   std::ostringstream bad;
   int mismatches = 0;
   for (int y = 0; y < static_cast<int>(rows.size()); y++) {
      for (int x = 0; x < static_cast<int>(rows[y].size()); x++) {
         const char c = rows[y][x];
         if (c == '?')
            continue;
         // A character that is neither in the legend nor "." or "?" makes at() throw, so a typo in
         // a picture fails the test instead of passing unnoticed.
         const int want = c == '.' ? untouched() : legend.at(c);
         const int got = getpixel(bmp, ox + x, oy + y);
         // The counter goes up for each differing pixel, since got != want is tested first, but
         // just the first eight are written out. With 20 wrong pixels the message says 20 and
         // lists 8.
         if (got != want && mismatches++ < 8)
            bad << " (" << x << ", " << y << ") wants '" << c << "' " << std::hex << want << " got " << got
                << std::dec << ";";
      }
   }
   if (mismatches)
      return ::testing::AssertionFailure() << mismatches << " pixels differ:" << bad.str();
   return ::testing::AssertionSuccess();
}

// Every pixel of the inclusive rectangle is the colour.
::testing::AssertionResult run_is(BITMAP *bmp, int x1, int y1, int x2, int y2, int colour)
{
   // Both ends are included, so a one-row run is written with y1 == y2. A rectangle with x2 < x1
   // or y2 < y1 has no pixels and passes, so a wrong bound can turn a check into nothing.
   for (int y = y1; y <= y2; y++) {
      for (int x = x1; x <= x2; x++) {
         if (getpixel(bmp, x, y) != colour)
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << std::hex
                                                 << getpixel(bmp, x, y) << ", not " << colour;
      }
   }
   return ::testing::AssertionSuccess();
}

bool is_untouched(BITMAP *bmp)
{
   return run_is(bmp, 0, 0, bmp->w - 1, bmp->h - 1, untouched());
}

// The pixels of the colour inside a rectangle: how many and their extent.
struct Ink {
   int count = 0;
   // The extremes start inside out so that the first matching pixel sets all four. While count is
   // 0 they keep these start values and describe no rectangle.
   int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};

Ink ink(BITMAP *bmp, int colour, int x1, int y1, int x2, int y2)
{
   Ink k;
   for (int y = y1; y <= y2; y++) {
      for (int x = x1; x <= x2; x++) {
         if (getpixel(bmp, x, y) != colour)
            continue;
         k.count++;
         k.left = std::min(k.left, x);
         k.right = std::max(k.right, x);
         k.top = std::min(k.top, y);
         k.bottom = std::max(k.bottom, y);
      }
   }
   return k;
}

// The label pixels in a region are exactly those the library's GUI text
// routine puts there when asked for the text at (tx, ty).
::testing::AssertionResult text_is(BITMAP *bmp, int x1, int y1, int x2, int y2, const char *text, int tx,
                                   int ty, int centre, int colour)
{
   // The reference has the same size as bmp, so the same coordinates address both and text clipped
   // at an edge is clipped alike in each.
   std::unique_ptr<BITMAP, BitmapDeleter> expected(create_bitmap(bmp->w, bmp->h));
   clear_to_color(expected.get(), untouched());
   // The background argument of -1 draws the letters without filling behind them, so the reference
   // holds just the glyph pixels in the label colour.
   gui_textout_ex(expected.get(), text, tx, ty, colour, -1, centre);
   int ink_pixels = 0;
   for (int y = y1; y <= y2; y++) {
      for (int x = x1; x <= x2; x++) {
         // Both sides are reduced to "label colour or not", so the face or background behind the
         // letters doesn't matter here. The colour must not be used by other drawing inside the
         // region, or those pixels are reported as unexpected.
         const bool want = getpixel(expected.get(), x, y) == colour;
         const bool got = getpixel(bmp, x, y) == colour;
         ink_pixels += want;
         if (want != got)
            return ::testing::AssertionFailure() << "label pixel (" << x << ", " << y << ") "
                                                 << (want ? "missing" : "unexpected");
      }
   }
   // Two blank regions would agree with each other. Demanding at least one pixel of ink stops a
   // wrong region or position from passing.
   if (ink_pixels == 0)
      return ::testing::AssertionFailure() << "the region holds no text";
   return ::testing::AssertionSuccess();
}

// Turns a colour group into picture digits, so one picture can be checked against several groups:
// '3' means g[3] whichever group is passed. The group needs at least five entries.
Legend group_legend(const int *g)
{
   return {{'0', g[0]}, {'1', g[1]}, {'2', g[2]}, {'3', g[3]}, {'4', g[4]}};
}

// Sets up a 32-bit Allegro environment and then the theme before each test, and shuts the theme
// down afterwards. Tests read theme colours and bitmaps such as normal or check from globals, so a
// test that changes one has to put it back.
class BoxTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      ensure_allegro(32);
      use_no_theme_timer();
      agup_init(abeos_theme);
   }
   void TearDown() override { agup_shutdown(); }

   // A fresh canvas in the untouched colour.
   BITMAP *canvas(int w, int h)
   {
      // Replacing the bitmap destroys the previous one, so a pointer from an earlier canvas() call
      // is dead after the next call. Tests that compare two drawings copy the first into a bitmap
      // of their own.
      bmp_.reset(create_bitmap(w, h));
      // create_bitmap leaves the contents undefined, and the "left alone" checks need a known
      // colour everywhere.
      clear_to_color(bmp_.get(), untouched());
      return bmp_.get();
   }

   std::unique_ptr<BITMAP, BitmapDeleter> bmp_;
};

// ---- Kind 0, the button --------------------------------------------------

struct ButtonState {
   const char *name;
   int flags;
   const int *group;
   // An address and not a value: the table is built before any SetUp runs, while the colour is
   // read inside the test, after the theme has been initialised.
   const int *label;
};

// All eight combinations of the three flags. Focus changes the group just when neither of the
// others is set; selected and disabled together have a group of their own, and a selected button
// has a white label even when disabled.
const ButtonState button_states[] = {
   {"at rest", 0, normal, &abeos_fg_color},
   {"focused", D_GOTFOCUS, highlight, &abeos_fg_color},
   {"disabled", D_DISABLED, disabled, &abeos_mg_color},
   {"disabled and focused", D_DISABLED | D_GOTFOCUS, disabled, &abeos_mg_color},
   {"selected", D_SELECTED, pushed, &white},
   {"selected and focused", D_SELECTED | D_GOTFOCUS, pushed, &white},
   {"selected and disabled", D_SELECTED | D_DISABLED, disabled_pushed, &white},
   {"selected, disabled and focused", D_SELECTED | D_DISABLED | D_GOTFOCUS, disabled_pushed, &white},
};

// "E" corner pixels, "S" the dark outline, digits the group's entries.
const std::vector<std::string> button_10x9 = {
   "ESSSSSSSSE",
   "S22222222S",
   "S20000004S",
   "S20111134S",
   "S20122234S",
   "S20122234S",
   "S20333334S",
   "S24444444S",
   "ESSSSSSSSE",
};

// The box sits at (2, 3) on a 14 by 13 canvas, leaving two columns free on each side, three rows
// above and one below. The first picture checks that margin, the second the box itself, and the
// uneven origin shows up swapped or forgotten offsets.
TEST_F(BoxTest, ButtonBevelInEveryState)
{
   for (const ButtonState &s : button_states) {
      BITMAP *bmp = canvas(14, 13);
      beos_box(bmp, 2, 3, 10, 9, s.flags, BEOS_BUTTON, nullptr);
      Legend legend = group_legend(s.group);
      legend['E'] = edge_color;
      legend['S'] = shadow_color;
      EXPECT_TRUE(picture_is(bmp, 0, 0,
                             {"..............", "..............", "..............",
                              "..??????????..", "..??????????..", "..??????????..", "..??????????..",
                              "..??????????..", "..??????????..", "..??????????..", "..??????????..",
                              "..??????????..", ".............."},
                             legend))
         << s.name << ": drew outside its box";
      EXPECT_TRUE(picture_is(bmp, 2, 3, button_10x9, legend)) << s.name;
   }
}

TEST_F(BoxTest, ButtonLabelIsCentredInTheStateColour)
{
   // The letter's position is the same in each state, so a pressed button must not shift its
   // label. With an 8-pixel-high font the top is 20/2 - 8/2 = 6.
   for (const ButtonState &s : button_states) {
      BITMAP *bmp = canvas(40, 20);
      BEOS_LABEL label = {"X"};
      beos_box(bmp, 0, 0, 40, 20, s.flags, BEOS_BUTTON, &label);
      // Centred on x + w/2 = 20, its top at y + h/2 - th/2 = 6.
      EXPECT_TRUE(text_is(bmp, 4, 4, 36, 16, "X", 20, 6, 1, *s.label)) << s.name;
      // Nothing else on the face: it is the face colour or the label.
      const int label_pixels = ink(bmp, *s.label, 4, 4, 36, 16).count;
      // The bevel takes four pixels at the left and top and three at the right and bottom, so the
      // face is columns 4 to 36 and rows 4 to 16, 33 * 13 = 429 pixels. A stray third colour would
      // make the two counts fall short of that.
      EXPECT_EQ(ink(bmp, s.group[2], 4, 4, 36, 16).count + label_pixels, 33 * 13) << s.name;
   }
}

// Here the label structure exists but its text pointer is null, which is a different case from the
// null data pointer used in the bevel test. The face must come out plain.
TEST_F(BoxTest, ButtonLabelWithNoTextIsLeftOut)
{
   BITMAP *bmp = canvas(40, 20);
   BEOS_LABEL label = {nullptr};
   beos_box(bmp, 0, 0, 40, 20, 0, BEOS_BUTTON, &label);
   EXPECT_TRUE(run_is(bmp, 4, 4, 35, 15, normal[2]));
}

// ---- Kinds 1 and 2, check box and radio button rows ----------------------

struct ToggleState {
   int flags;
   // Index into the six-entry glyph arrays check and radio.
   int glyph;
};

// Without D_DISABLED the index is 2 for focus plus 1 for selected, so both give 3. With it the
// index is 4 plus 1 for selected and focus is ignored, which is why the last two rows repeat 4 and
// 5.
const ToggleState toggle_states[] = {
   {0, 0},
   {D_SELECTED, 1},
   {D_GOTFOCUS, 2},
   {D_SELECTED | D_GOTFOCUS, 3},
   {D_DISABLED, 4},
   {D_SELECTED | D_DISABLED, 5},
   {D_GOTFOCUS | D_DISABLED, 4},
   {D_SELECTED | D_GOTFOCUS | D_DISABLED, 5},
};

TEST_F(BoxTest, CheckAndRadioRowsPickTheirGlyphFromTheFlags)
{
   struct Kind {
      const char *name;
      int kind;
      // Points at the first entry of the glyph array, so the same loop serves both kinds.
      BITMAP **glyphs;
   };
   const Kind kinds[] = {{"check", BEOS_CHECK, check}, {"radio", BEOS_RADIO, radio}};
   for (const Kind &k : kinds) {
      for (const ToggleState &s : toggle_states) {
         BITMAP *bmp = canvas(80, 16);
         BEOS_LABEL label = {"Ab"};
         beos_box(bmp, 0, 0, 80, 16, s.flags, k.kind, &label);
         // off = 16/2 - 8/2 = 4, so the glyph sits at (2, 2).
         BITMAP *glyph = k.glyphs[s.glyph];
         bool glyph_ok = true;
         // All 169 pixels have to match, mask-coloured ones included. This differs from
         // handle_drawn_over, where such pixels let the background show.
         for (int y = 0; y < 13; y++)
            for (int x = 0; x < 13; x++)
               glyph_ok = glyph_ok && getpixel(bmp, 2 + x, 2 + y) == getpixel(glyph, x, y);
         EXPECT_TRUE(glyph_ok) << k.name << " flags " << s.flags << " should show glyph " << s.glyph;

         // A 13 by 13 glyph at (2, 2) covers columns and rows 2 to 14. In a row 16 high that
         // leaves rows 0, 1 and 15, columns 0 and 1, and the gap from column 15 up to the label at
         // 20.
         EXPECT_TRUE(run_is(bmp, 0, 0, 79, 1, normal[2])) << k.name << ": row background";
         EXPECT_TRUE(run_is(bmp, 0, 15, 79, 15, normal[2]));
         EXPECT_TRUE(run_is(bmp, 0, 0, 1, 15, normal[2]));
         EXPECT_TRUE(run_is(bmp, 15, 0, 19, 15, normal[2])) << "between glyph and label";

         const bool off = s.flags & D_DISABLED;
         const int label_colour = off ? abeos_mg_color : abeos_fg_color;
         // The region starts at column 15, just past the glyph, because glyph pixels in the
         // label's colour would otherwise count as unexpected text.
         EXPECT_TRUE(text_is(bmp, 15, 0, 79, 15, "Ab", 20, 4, 0, label_colour))
            << k.name << " flags " << s.flags << ": label at (x + 20, y + off)";
         const int label_pixels = ink(bmp, label_colour, 20, 0, 79, 15).count;
         // From column 20 to 79 there are 60 columns of 16 rows, 960 pixels, and each must be
         // either background or label.
         EXPECT_EQ(ink(bmp, normal[2], 20, 0, 79, 15).count + label_pixels, 60 * 16);
      }
   }
}

// Index 3 is the glyph for selected with focus, so those are the flags used below. With that entry
// null the row must still get its background, and nothing else is drawn in the glyph's place.
TEST_F(BoxTest, AMissingToggleGlyphIsSkipped)
{
   BITMAP *kept = check[3];
   check[3] = nullptr;
   BITMAP *bmp = canvas(80, 16);
   BEOS_LABEL label = {""};
   beos_box(bmp, 0, 0, 80, 16, D_SELECTED | D_GOTFOCUS, BEOS_CHECK, &label);
   // The array is shared by the whole program, so the glyph goes back before the checks and is in
   // place again for the theme's shutdown and later tests.
   check[3] = kept;
   EXPECT_TRUE(run_is(bmp, 0, 0, 79, 15, normal[2]));
}

// ---- Kind 3, the list frame and its scroll bar ---------------------------

const std::vector<std::string> list_frame_8x7 = {
   "00000000",
   "01111120",
   "01...120",
   "01...120",
   "01111120",
   "02222220",
   "00000000",
};

// The frame is two pixels thick at the left and top and three at the right and bottom. For 8 by 7
// the untouched inside is therefore columns 2 to 4 and rows 2 to 3, that is up to x+w-4 and y+h-4.
TEST_F(BoxTest, ListFrameLeavesItsInsideToTheCaller)
{
   struct Case {
      const char *name;
      int flags;
      const int *group;
   };
   const Case cases[] = {{"resting", 0, frame}, {"focused", D_GOTFOCUS, frame_highlight}};
   for (const Case &c : cases) {
      BITMAP *bmp = canvas(8, 7);
      beos_box(bmp, 0, 0, 8, 7, c.flags, BEOS_LIST, nullptr);
      EXPECT_TRUE(picture_is(bmp, 0, 0, list_frame_8x7, group_legend(c.group))) << c.name;
   }
}

TEST_F(BoxTest, ListWithEverythingVisibleHasNoScrollBar)
{
   BITMAP *framed = canvas(40, 46);
   beos_box(framed, 0, 0, 40, 46, 0, BEOS_LIST, nullptr);
   EXPECT_TRUE(run_is(framed, 2, 2, 36, 42, untouched())) << "inside up to x+w-4";
   // A copy is needed because the canvas() call in the loop below destroys the bitmap that framed
   // points to.
   std::unique_ptr<BITMAP, BitmapDeleter> kept(create_bitmap(40, 46));
   blit(framed, kept.get(), 0, 0, 0, 0, 40, 46);

   // Entries are total, visible and offset. The second shows that an offset is ignored when
   // everything fits. In the last, total 0 is greater than visible -1, so comparing those two
   // alone would give a bar to an empty list.
   const BEOS_RANGE fitting[] = {{4, 4, 0}, {3, 4, 2}, {0, 0, 0}, {0, -1, 0}};
   for (BEOS_RANGE r : fitting) {
      BITMAP *bmp = canvas(40, 46);
      beos_box(bmp, 0, 0, 40, 46, 0, BEOS_LIST, &r);
      EXPECT_TRUE(same_pixels(bmp, kept.get())) << "total " << r.total << " visible " << r.visible;
   }
}

struct ColumnRun {
   int from, to;   // rows relative to the box's top
   int colour;
};

::testing::AssertionResult column_is(BITMAP *bmp, int x, int y0, const std::vector<ColumnRun> &runs)
{
   // Each run is checked by itself, so rows not covered by a run go unchecked. That lets a case
   // list just the rows that matter to it.
   for (const ColumnRun &r : runs) {
      ::testing::AssertionResult ok = run_is(bmp, x, y0 + r.from, x, y0 + r.to, r.colour);
      if (!ok)
         return ok << " (rows y+" << r.from << " to y+" << r.to << ")";
   }
   return ::testing::AssertionSuccess();
}

// With a box 46 high the track covers rows y+2 to y+42, and the thumb's ends are measured along a
// length of 40. For total 10, visible 4 and offset 3 they are 40*3/10 = 12 and 40*7/10 = 28. The
// thumb then fills rows y+2+12 to y+2+28, with its shadow on the row after.
TEST_F(BoxTest, ListScrollBarFollowsTheOffset)
{
   const int x = 3, y = 2, w = 40, h = 46;
   struct Case {
      const char *name;
      int offset;
      // The bar is nine pixels wide, x+w-12 to x+w-4. This column and the outer one lie either
      // side of the grip mark, so the marks on the thumb don't break up the runs.
      std::vector<ColumnRun> inner_column;   // x+w-5: thumb fill, track face
      std::vector<ColumnRun> outer_column;   // x+w-12: thumb light edge, track shade
   };
   // The track's shade is two rows deep at the top but fills the leftmost column for its whole
   // length. This is why the inner column changes to the face at y+4 while the outer one stays in
   // shade.
   const int track_shade = scroll[3], track_face = scroll[2], thumb_light = scroll[0];
   // The dark thumb edge and the track shade are the same group entry. The two names tell which
   // part a run belongs to, but the colours can't be told apart.
   const int thumb_face = scroll[1], thumb_dark = scroll[3];
   const std::vector<Case> cases = {
      // top = 12, bottom = 28: the thumb covers rows y+14 to y+30, its shadow is row y+31.
      {"offset 3", 3,
       {{0, 0, frame[0]}, {1, 1, frame[1]}, {2, 3, track_shade}, {4, 13, track_face},
        {14, 29, thumb_face}, {30, 30, thumb_dark}, {31, 31, shadow_color}, {32, 42, track_face},
        {43, 43, frame[1]}, {44, 44, frame[2]}, {45, 45, frame[0]}},
       {{2, 13, track_shade}, {14, 28, thumb_light}, {29, 29, thumb_face}, {30, 30, thumb_dark},
        {31, 31, shadow_color}, {32, 42, track_shade}, {43, 43, frame[1]}}},
      // top = 24, bottom = 40: the thumb reaches y+42 and no shadow is drawn.
      {"offset 6, the last page", 6,
       {{2, 3, track_shade}, {4, 25, track_face}, {26, 41, thumb_face}, {42, 42, thumb_dark},
        {43, 43, frame[1]}},
       {{2, 25, track_shade}, {26, 40, thumb_light}, {41, 41, thumb_face}, {42, 42, thumb_dark},
        {43, 43, frame[1]}}},
   };
   // total 30, offset 25: top = 33, bottom = 39, one row short of the track's
   // end; bottom + 1 is not less than 40, so there is no shadow either.
   const Case short_of_the_end = {
      "thumb ending one row short", 25,
      {{2, 3, track_shade}, {4, 34, track_face}, {35, 40, thumb_face}, {41, 41, thumb_dark},
       {42, 42, track_face}, {43, 43, frame[1]}},
      {{2, 34, track_shade}, {35, 39, thumb_light}, {40, 40, thumb_face}, {41, 41, thumb_dark},
       {42, 42, track_shade}, {43, 43, frame[1]}}};
   std::vector<std::pair<Case, BEOS_RANGE>> runs;
   for (const Case &c : cases)
      runs.push_back({c, BEOS_RANGE{10, 4, c.offset}});
   // The exact ends are 40*25/30 = 33.33 and 40*29/30 = 38.67, expected at 33 and 39. This case
   // needs its own total because the tenths used above come out whole.
   runs.push_back({short_of_the_end, BEOS_RANGE{30, 4, 25}});
   for (auto &[c, range] : runs) {
      BITMAP *bmp = canvas(50, 52);
      beos_box(bmp, x, y, w, h, 0, BEOS_LIST, &range);
      EXPECT_TRUE(column_is(bmp, x + w - 5, y, c.inner_column)) << c.name;
      EXPECT_TRUE(column_is(bmp, x + w - 12, y, c.outer_column)) << c.name;
      // A dark line at x+w-13 separates the rows from the bar, so the caller's area ends at x+w-14
      // instead of x+w-4 when a bar is shown.
      EXPECT_TRUE(run_is(bmp, x + w - 13, y + 2, x + w - 13, y + h - 4, shadow_color)) << "line left of the bar";
      EXPECT_TRUE(run_is(bmp, x + w - 4, y + 2, x + w - 4, y + 2, scroll[1])) << "track's light right edge";
      EXPECT_TRUE(run_is(bmp, x + 2, y + 2, x + w - 14, y + h - 4, untouched())) << "rows stay the caller's";
   }
}

// A negative offset used as it stands would put the thumb above the track, over the frame. The
// whole picture has to equal the one for offset 0.
TEST_F(BoxTest, ListWithNegativeOffsetDrawsAsOffsetZero)
{
   BITMAP *at_zero = canvas(40, 46);
   BEOS_RANGE zero = {10, 4, 0};
   beos_box(at_zero, 0, 0, 40, 46, 0, BEOS_LIST, &zero);
   std::unique_ptr<BITMAP, BitmapDeleter> kept(create_bitmap(40, 46));
   blit(at_zero, kept.get(), 0, 0, 0, 0, 40, 46);

   BITMAP *bmp = canvas(40, 46);
   BEOS_RANGE negative = {10, 4, -7};
   beos_box(bmp, 0, 0, 40, 46, 0, BEOS_LIST, &negative);
   EXPECT_TRUE(same_pixels(bmp, kept.get()));
   // Guards against both drawings being wrong in the same way. Row 2 is the first row of the
   // track, where a bare track would show scroll[3] in this column.
   EXPECT_EQ(getpixel(bmp, 40 - 5, 2), scroll[1]) << "thumb at the top of the track";
}

// The frame and the thumb take focus from the same flags. At offset 0 the thumb covers rows 2 to
// 18, so row 5 is well inside it.
TEST_F(BoxTest, FocusedListPassesItsFlagsToTheScrollBar)
{
   BITMAP *bmp = canvas(40, 46);
   BEOS_RANGE range = {10, 4, 0};
   beos_box(bmp, 0, 0, 40, 46, D_GOTFOCUS, BEOS_LIST, &range);
   EXPECT_EQ(getpixel(bmp, 1, 1), frame_highlight[1]);
   EXPECT_EQ(getpixel(bmp, 40 - 5, 5), scroll_hl[1]) << "focused thumb";
}

// ---- Kinds 4 and 5, scroll thumb and track -------------------------------

// A thumb 17 high: only the grip mark at d = -2 fits.
const std::vector<std::string> thumb_9x17 = {
   "000000013",
   "011111113",
   "011111113",
   "011111113",
   "011111113",
   "011111113",
   "010000313",
   "010111313",
   "010111313",
   "010111313",
   "013333313",
   "011111113",
   "011111113",
   "011111113",
   "011111113",
   "111111113",
   "333333333",
};

// The one-pixel margin round the thumb lets the checks on row 0 and column 0 notice drawing above
// or to the left of the box.
TEST_F(BoxTest, ScrollThumbInEachState)
{
   struct Case {
      const char *name;
      int flags;
      const int *group;
   };
   const Case cases[] = {{"resting", 0, scroll},
                         {"focused", D_GOTFOCUS, scroll_hl},
                         {"disabled", D_DISABLED, scroll_dis},
                         {"disabled wins over focus", D_DISABLED | D_GOTFOCUS, scroll_dis}};
   for (const Case &c : cases) {
      BITMAP *bmp = canvas(11, 19);
      beos_box(bmp, 1, 1, 9, 17, c.flags, BEOS_SCROLL_THUMB, nullptr);
      EXPECT_TRUE(picture_is(bmp, 1, 1, thumb_9x17, group_legend(c.group))) << c.name;
      EXPECT_TRUE(run_is(bmp, 0, 0, 10, 0, untouched()));
      EXPECT_TRUE(run_is(bmp, 0, 0, 0, 18, untouched()));
   }
}

// A mark is five rows high, four light and one dark, and starts at cy + d for d = -10, -2 and 6.
// With h = 30 and cy = 15 that gives rows 5, 13 and 21, each followed by three rows of plain fill.
TEST_F(BoxTest, LongThumbShowsThreeGripMarks)
{
   BITMAP *bmp = canvas(9, 30);
   beos_box(bmp, 0, 0, 9, 30, 0, BEOS_SCROLL_THUMB, nullptr);
   // Column cx-2 = 2 crosses the marks at rows 5, 13 and 21 (cy = 15).
   EXPECT_TRUE(column_is(bmp, 2, 0,
                         {{0, 0, scroll[0]}, {1, 4, scroll[1]},
                          {5, 8, scroll[0]}, {9, 9, scroll[3]}, {10, 12, scroll[1]},
                          {13, 16, scroll[0]}, {17, 17, scroll[3]}, {18, 20, scroll[1]},
                          {21, 24, scroll[0]}, {25, 25, scroll[3]}, {26, 28, scroll[1]},
                          {29, 29, scroll[3]}}));
}

TEST_F(BoxTest, GripMarksStayInsideTheBevel)
{
   // 24 high, cy = 12: the top mark starts at row 2, the first row allowed;
   // the bottom one would end at row 22 = h - 2 and is left out.
   BITMAP *bmp = canvas(9, 24);
   // The left-out mark would have covered rows 18 to 22. Instead the fill runs unbroken from row
   // 15 to row 22, down to the dark bottom edge.
   beos_box(bmp, 0, 0, 9, 24, 0, BEOS_SCROLL_THUMB, nullptr);
   EXPECT_TRUE(column_is(bmp, 2, 0,
                         {{0, 0, scroll[0]}, {1, 1, scroll[1]},
                          {2, 5, scroll[0]}, {6, 6, scroll[3]}, {7, 9, scroll[1]},
                          {10, 13, scroll[0]}, {14, 14, scroll[3]}, {15, 22, scroll[1]},
                          {23, 23, scroll[3]}}));
}

// Unlike the thumb, the track keeps the resting group under D_GOTFOCUS, so in a focused list the
// thumb changes colour and the track behind it doesn't. Disabling still switches the group.
TEST_F(BoxTest, ScrollTrackShowsNoFocus)
{
   const std::vector<std::string> track_5x5 = {
      "33331",
      "33331",
      "33221",
      "33221",
      "33221",
   };
   struct Case {
      const char *name;
      int flags;
      const int *group;
   };
   const Case cases[] = {{"resting", 0, scroll},
                         {"focused", D_GOTFOCUS, scroll},
                         {"disabled", D_DISABLED, scroll_dis}};
   for (const Case &c : cases) {
      BITMAP *bmp = canvas(5, 5);
      beos_box(bmp, 0, 0, 5, 5, c.flags, BEOS_SCROLL_TRACK, nullptr);
      EXPECT_TRUE(picture_is(bmp, 0, 0, track_5x5, group_legend(c.group))) << c.name;
   }
}

// ---- Kind 6, the slider --------------------------------------------------

// Every pixel equals `plain` except where the handle's opaque pixels lie.
::testing::AssertionResult handle_drawn_over(BITMAP *bmp, BITMAP *plain, BITMAP *handle, int hx, int hy)
{
   for (int y = 0; y < bmp->h; y++) {
      for (int x = 0; x < bmp->w; x++) {
         int want = getpixel(plain, x, y);
         const int gx = x - hx, gy = y - hy;
         if (gx >= 0 && gx < 13 && gy >= 0 && gy < 13) {
            const int g = getpixel(handle, gx, gy);
            // Mask-coloured pixels of the handle are transparent, so there the bare slider must
            // show through unchanged.
            if (g != bitmap_mask_color(handle))
               want = g;
         }
         if (getpixel(bmp, x, y) != want)
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ")";
      }
   }
   return ::testing::AssertionSuccess();
}

// The tick pattern along a line across the slider: a dark then a light pixel
// at each tick position, the background between.
::testing::AssertionResult ticks_are(BITMAP *bmp, bool along_x, int fixed, int from, int to,
                                     const std::vector<int> &ticks, const int *g)
{
   // A light pixel that would fall after `to` is not looked at, so callers pass the full length of
   // the slider when they want the last pair checked.
   for (int i = from; i <= to; i++) {
      int want = abeos_bg_color;
      for (int t : ticks) {
         if (i == t)
            want = g[0];
         if (i == t + 1)
            want = g[1];
      }
      const int got = along_x ? getpixel(bmp, i, fixed) : getpixel(bmp, fixed, i);
      if (got != want)
         return ::testing::AssertionFailure() << "at " << i << " on line " << fixed;
   }
   return ::testing::AssertionSuccess();
}

// The handle hides part of the groove and ticks. The fixture therefore checks the handle by
// difference and gives the tests the bare drawing to examine.
class SliderTest : public BoxTest {
protected:
   // Draws the slider once without a handle (to see the fills under it) and
   // once as it is, and checks the handle is the only difference.
   BITMAP *draw_both(int x, int y, int w, int h, int flags, BEOS_RANGE range, BITMAP *handle, int hx, int hy)
   {
      BITMAP **slot = (flags & D_GOTFOCUS) ? &sliderhandle[1] : &sliderhandle[0];
      // Confirms that the handle the test names is the one these flags select, before that slot is
      // emptied for the first drawing.
      EXPECT_EQ(*slot, handle);
      // Two spare columns and rows lie beyond the slider. Both bitmaps must have this same size,
      // as they are compared pixel by pixel.
      plain_.reset(create_bitmap(x + w + 2, y + h + 2));
      clear_to_color(plain_.get(), untouched());
      *slot = nullptr;   // a missing handle is skipped, leaving the fills bare
      beos_box(plain_.get(), x, y, w, h, flags, BEOS_SLIDER, &range);
      *slot = handle;
      BITMAP *bmp = canvas(x + w + 2, y + h + 2);
      beos_box(bmp, x, y, w, h, flags, BEOS_SLIDER, &range);
      EXPECT_TRUE(handle_drawn_over(bmp, plain_.get(), handle, hx, hy));
      // Returns the bitmap without the handle, so the callers' groove and tick checks also cover
      // the pixels the handle would hide. It stays valid until the next draw_both call.
      return plain_.get();
   }
   std::unique_ptr<BITMAP, BitmapDeleter> plain_;
};

// The groove is six rows, y+7 to y+12, from h/2 - 3 = 7. The handle can travel 100 - 12 = 88
// pixels. Its middle is 6 past its left edge, so the fill changes after column 44 + 6 = 50.
TEST_F(SliderTest, HorizontalSliderHalfWay)
{
   const int x = 2, y = 3;
   // gy = y+7, p = 88*5/10 = 44, handle at (x+44, y+3).
   BITMAP *bmp = draw_both(x, y, 100, 20, 0, {10, 1, 5}, sliderhandle[0], x + 44, y + 3);
   // Ticks stand 20 apart from the left. The next would be at x+100, past the last column x+99, so
   // there are five.
   const std::vector<int> ticks = {x, x + 20, x + 40, x + 60, x + 80};
   // These are the first and last rows of the two bands above and below the groove.
   for (int row : {y, y + 6, y + 13, y + 19})
      EXPECT_TRUE(ticks_are(bmp, true, row, x, x + 99, ticks, slider));
   EXPECT_TRUE(run_is(bmp, x, y + 7, x + 99, y + 7, slider[0])) << "groove top";
   EXPECT_TRUE(run_is(bmp, x, y + 8, x, y + 12, slider[0])) << "groove left";
   EXPECT_TRUE(run_is(bmp, x + 1, y + 12, x + 99, y + 12, slider[1])) << "groove bottom";
   EXPECT_TRUE(run_is(bmp, x + 99, y + 8, x + 99, y + 11, slider[1])) << "groove right";
   EXPECT_TRUE(run_is(bmp, x + 1, y + 8, x + 50, y + 11, slider[3])) << "left of the handle's middle";
   EXPECT_TRUE(run_is(bmp, x + 51, y + 8, x + 98, y + 11, slider[4])) << "right of it";
   EXPECT_TRUE(run_is(bmp, 0, 0, x + 101, y - 1, untouched()));
}

// Half way gives p = 44 from either end, so the handle's position alone can't show the direction.
// The fills do: slider[3], used left of the handle in a horizontal slider, lies below it here.
TEST_F(SliderTest, VerticalSliderHalfWay)
{
   const int x = 2, y = 3;
   // gx = x+7, p = 44, handle at (x+3, y+44); the value grows upward.
   BITMAP *bmp = draw_both(x, y, 20, 100, 0, {10, 1, 5}, sliderhandle[0], x + 3, y + 44);
   // Vertical ticks are counted from the bottom. The first pair takes the last two rows, y+98 and
   // y+99, and the others follow 20 rows apart going up.
   const std::vector<int> ticks = {y + 98, y + 78, y + 58, y + 38, y + 18};
   for (int column : {x, x + 6, x + 13, x + 19})
      EXPECT_TRUE(ticks_are(bmp, false, column, y, y + 99, ticks, slider));
   EXPECT_TRUE(run_is(bmp, x + 7, y, x + 12, y, slider[0])) << "groove top";
   EXPECT_TRUE(run_is(bmp, x + 7, y + 1, x + 7, y + 99, slider[0])) << "groove left";
   EXPECT_TRUE(run_is(bmp, x + 8, y + 99, x + 12, y + 99, slider[1])) << "groove bottom";
   EXPECT_TRUE(run_is(bmp, x + 12, y + 1, x + 12, y + 98, slider[1])) << "groove right";
   // The row at the handle's middle, y + 44 + 6, belongs to the lower fill, just as the middle
   // column belongs to the left fill of a horizontal slider.
   EXPECT_TRUE(run_is(bmp, x + 8, y + 50, x + 11, y + 98, slider[3])) << "below the handle";
   EXPECT_TRUE(run_is(bmp, x + 8, y + 1, x + 11, y + 49, slider[4])) << "above it";
}

// Equal sides count as horizontal, so a slider has to be higher than wide to stand upright.
TEST_F(SliderTest, SquareSliderIsHorizontalAndFocusPicksTheYellowHandle)
{
   // 30 by 30: gy = y+12, len 18, p = 18*3/9 = 6; handle at (x+6, y+8).
   BITMAP *bmp = draw_both(0, 0, 30, 30, D_GOTFOCUS, {9, 1, 3}, sliderhandle[1], 6, 8);
   EXPECT_TRUE(run_is(bmp, 0, 12, 29, 12, slider[0])) << "a horizontal groove";
   // The handle's middle is at 6 + 6 = 12, so this fill ends there and the other begins at column
   // 13.
   EXPECT_TRUE(run_is(bmp, 1, 13, 12, 16, slider[3]));
   EXPECT_TRUE(run_is(bmp, 13, 13, 28, 16, slider[4]));
}

// At offset 0 the handle is at the far left, yet the first fill still reaches its middle, columns
// 1 to 6. The disabled slider changes its colour group but keeps the resting handle.
TEST_F(SliderTest, DisabledSliderUsesItsPaleGroup)
{
   BITMAP *bmp = draw_both(0, 0, 100, 20, D_DISABLED, {10, 1, 0}, sliderhandle[0], 0, 3);
   EXPECT_TRUE(run_is(bmp, 1, 8, 6, 11, slider_dis[3]));
   EXPECT_TRUE(run_is(bmp, 7, 8, 98, 11, slider_dis[4]));
   EXPECT_TRUE(ticks_are(bmp, true, 0, 0, 99, {0, 20, 40, 60, 80}, slider_dis));
}

TEST_F(BoxTest, SliderWithoutARangeHasNoHandleAndABareGroove)
{
   BEOS_RANGE one = {1, 1, 0};
   BEOS_RANGE none = {0, 1, 0};
   // Totals of 1 and 0 and a null pointer must all look alike. The cast gives the third entry a
   // pointer type, without which the braced list has no single element type.
   for (BEOS_RANGE *r : {&one, &none, static_cast<BEOS_RANGE *>(nullptr)}) {
      BITMAP *bmp = canvas(100, 20);
      beos_box(bmp, 0, 0, 100, 20, 0, BEOS_SLIDER, r);
      // With no handle there is no point to divide the fills at, so neither is painted and the
      // canvas shows through inside the groove.
      EXPECT_TRUE(run_is(bmp, 1, 8, 98, 11, untouched())) << "groove inside";
      EXPECT_TRUE(run_is(bmp, 0, 7, 99, 7, slider[0]));
      EXPECT_TRUE(ticks_are(bmp, true, 0, 0, 99, {0, 20, 40, 60, 80}, slider));
      // Row 3 is the top row of a handle on a slider 20 high, so a handle drawn by mistake would
      // break the pattern here.
      EXPECT_TRUE(ticks_are(bmp, true, 3, 0, 99, {0, 20, 40, 60, 80}, slider)) << "no handle over the ticks";
   }
}

// A tick is drawn when both of its pixels fit. At width 21 the second pair would need columns 20
// and 21, one too many. At height 41 the third would start at row -1, and its light half is not
// drawn on row 0 either.
TEST_F(BoxTest, SliderTicksReachTheEnds)
{
   struct Case {
      const char *name;
      int w, h;
      std::vector<int> ticks;   // columns (horizontal) or rows (vertical)
   };
   const Case cases[] = {
      {"21 wide: no room for a second tick pair", 21, 10, {0}},
      {"22 wide: the second pair ends on the last column", 22, 10, {0, 20}},
      {"42 high: the last tick lands on the top row", 10, 42, {40, 20, 0}},
      {"41 high: the top row stays background", 10, 41, {39, 19}},
   };
   for (const Case &c : cases) {
      BITMAP *bmp = canvas(c.w, c.h);
      beos_box(bmp, 0, 0, c.w, c.h, 0, BEOS_SLIDER, nullptr);
      // The same rule as in the renderer: vertical when higher than wide. The null range keeps the
      // handle off the edge line being read.
      if (c.h > c.w)
         EXPECT_TRUE(ticks_are(bmp, false, 0, 0, c.h - 1, c.ticks, slider)) << c.name;
      else
         EXPECT_TRUE(ticks_are(bmp, true, 0, 0, c.w - 1, c.ticks, slider)) << c.name;
   }
}

// ---- Kinds 7 to 10, menu, edit, menu bar and window frames ---------------

TEST_F(BoxTest, MenuFrames)
{
   // Both kinds use the menu group. The pop-up is drawn with selected and focus set and still
   // shows the plain group; its inside is left to the caller, while the menu bar fills its own
   // face.
   const Legend menu_legend = group_legend(menu);
   {
      BITMAP *bmp = canvas(6, 5);
      beos_box(bmp, 0, 0, 6, 5, D_SELECTED | D_GOTFOCUS, BEOS_MENU, nullptr);
      EXPECT_TRUE(picture_is(bmp, 0, 0, {"000030", "011130", "01..30", "033330", "000000"}, menu_legend))
         << "pop-up menu";
   }
   {
      BITMAP *bmp = canvas(7, 6);
      beos_box(bmp, 0, 0, 7, 6, 0, BEOS_MENU_BAR, nullptr);
      EXPECT_TRUE(picture_is(bmp, 0, 0, {"3333333", "3111133", "3122233", "3122233", "3333333", "3333333"},
                             menu_legend))
         << "menu bar";
   }
}

// The layout is the same in both states and just the group changes, so gaining focus never moves
// the area left for the text.
TEST_F(BoxTest, EditFrameTurnsBlueWithFocus)
{
   const std::vector<std::string> edit_6x5 = {
      "000000",
      "011114",
      "01..34",
      "013334",
      "044444",
   };
   struct Case {
      const char *name;
      int flags;
      const int *group;
   };
   const Case cases[] = {{"resting", 0, frame2}, {"focused", D_GOTFOCUS, frame2_highlight}};
   for (const Case &c : cases) {
      BITMAP *bmp = canvas(6, 5);
      beos_box(bmp, 0, 0, 6, 5, c.flags, BEOS_EDIT, nullptr);
      EXPECT_TRUE(picture_is(bmp, 0, 0, edit_6x5, group_legend(c.group))) << c.name;
   }
}

// "A" normal[4], "S" shadow, "Y" highlight[0], "B" highlight[4], "O"
// highlight[2], "w" normal[1], "g" normal[2].
Legend window_legend()
{
   // A window mixes entries of the normal and highlight groups, so the digits of group_legend
   // can't name them. The tab uses highlight colours although the window is drawn with flags 0.
   return {{'A', normal[4]}, {'S', shadow_color}, {'Y', highlight[0]}, {'B', highlight[4]},
           {'O', highlight[2]}, {'w', normal[1]}, {'g', normal[2]}};
}

TEST_F(BoxTest, WindowWithoutTitleHasAnEmptySixteenPixelTab)
{
   // th = 8, so the tab is 14 high and 16 wide.
   const std::vector<std::string> window_24x20 = {
      "AAAAAAAAAAAAAAAA........",
      "AYYYYYYYYYYYYYYS........",
      "AYOOOOOOOOOOOOBS........",
      "AYOOOOOOOOOOOOBS........",
      "AYOOOOOOOOOOOOBS........",
      "AYOOOOOOOOOOOOBS........",
      "AYOOOOOOOOOOOOBS........",
      "AYOOOOOOOOOOOOBS........",
      "AYOOOOOOOOOOOOBS........",
      "AYOOOOOOOOOOOOBS........",
      "AYOOOOOOOOOOOOBS........",
      "AYOOOOOOOOOOOOBS........",
      "AYOOOOOOOOOOOOBS........",
      "AYOOOOOOOOOOOOBSAAAAAAAS",
      "AwggggggggggggwwwwwwwwwS",
      "AwggggggggggggggggggggwS",
      "AwggggggggggggggggggggwS",
      "AwggggggggggggggggggggwS",
      "AAAAAAAAAAAAAAAAAAAAAAAS",
      "SSSSSSSSSSSSSSSSSSSSSSSS",
   };
   // The tab's last row and the body's top edge share row 13. Above that, everything right of the
   // tab must stay untouched, since a window is not a full rectangle.
   BITMAP *bmp = canvas(24, 20);
   beos_box(bmp, 0, 0, 24, 20, 0, BEOS_WINDOW, nullptr);
   EXPECT_TRUE(picture_is(bmp, 0, 0, window_24x20, window_legend()));
}

// "Ab" is 16 pixels wide at 8 per character, and the tab adds 16 to the text width. The tab ends
// at column 31 while the body keeps the full 60.
TEST_F(BoxTest, WindowTitleWidensTheTab)
{
   BITMAP *bmp = canvas(60, 30);
   BEOS_LABEL title = {"Ab"};
   beos_box(bmp, 0, 0, 60, 30, 0, BEOS_WINDOW, &title);
   // L = 16 + 16 = 32.
   EXPECT_TRUE(run_is(bmp, 0, 0, 31, 0, normal[4]));
   EXPECT_TRUE(run_is(bmp, 32, 0, 59, 12, untouched())) << "right of the tab";
   EXPECT_TRUE(run_is(bmp, 31, 1, 31, 13, shadow_color)) << "the tab's right edge";
   EXPECT_TRUE(run_is(bmp, 32, 13, 58, 13, normal[4])) << "the body's top edge";
   // The region is the whole window, so this also shows that nothing but the title is drawn in
   // abeos_fg_color.
   EXPECT_TRUE(text_is(bmp, 0, 0, 59, 29, "Ab", 6, 4, 0, abeos_fg_color)) << "title at (x + 6, y + 4)";
}

// Valid kinds run from 0 to 10. The list takes the first value past each end, some further away,
// and both limits of int, so a missing check on either side shows up.
TEST_F(BoxTest, KindsOutsideTheRangeDrawNothing)
{
   BEOS_RANGE range = {10, 4, 3};
   for (int kind : {11, 12, 1000, -1, -11, INT_MIN, INT_MAX}) {
      BITMAP *bmp = canvas(30, 30);
      beos_box(bmp, 0, 0, 30, 30, D_SELECTED | D_GOTFOCUS, kind, &range);
      EXPECT_TRUE(is_untouched(bmp)) << "kind " << kind;
   }
}

}  // namespace
