// The BeOS-look theme's resources: its colours, the character maps and glyph
// bitmaps, the menu hooks and the caret blink timer, and what installing it
// again and again leaves behind.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator replaces malloc's, so it is asked instead.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes(void);
#else
#include <malloc.h>
#endif

#include "abeos/abeos_internal.h"
#include "agup/agup.h"
#include "support/allegro_env.h"

namespace {

// Bytes the program holds on the heap right now.
std::size_t heap_in_use()
{
#if defined(__SANITIZE_ADDRESS__)
   return __sanitizer_get_current_allocated_bytes();
#else
   // uordblks counts the bytes in use in malloc's arenas and leaves out blocks mapped on their
   // own. A 13 by 13 glyph at 32 bits has 676 bytes of pixels, far too small to be mapped that
   // way, so a leaked one shows up here.
   return mallinfo2().uordblks;
#endif
}

// Packs a colour in the same 0xRRGGBB form that rgb_at returns, whatever channel order the library
// uses in its bitmaps. rgb(255, 203, 0) is 0xFFCB00.
constexpr int rgb(int r, int g, int b)
{
   return (r << 16) | (g << 8) | b;
}

// The timer seam: the library's timer cannot run under SYSTEM_NONE, so the
// tests see what the theme asks of it instead.
struct TimerLog {
   // The two counts and the two vectors grow by one entry per call, so entry i of both vectors
   // describes install number i.
   int installs = 0;
   int removals = 0;
   std::vector<void (*)(void)> installed_procs;
   std::vector<int> installed_speeds;
   void (*removed_proc)(void) = nullptr;
   // These two flags are taken inside the removal call. After a shutdown the hooks and glyphs are
   // gone in any case, so looking then could not tell in which order it happened.
   bool hooks_clear_at_removal = false;
   bool glyphs_gone_at_removal = false;
};
// Global because the theme's seam takes plain function pointers, which carry no object for the
// fakes to write to. SetUp empties it before each ThemeTest.
TimerLog timer_log;

// The sixteen glyph references in the order the theme builds them.
std::vector<BITMAP **> glyph_slots()
{
   // Holds the addresses of the theme's own pointers, not the bitmaps, so a list made once still
   // shows the current glyphs after a re-install. The order gives check 0 to 5, radio 6 to 11,
   // sliderhandle 12 and 13, arrow 14 and 15; the failing-request test relies on these indexes.
   std::vector<BITMAP **> slots;
   for (BITMAP *&b : check) slots.push_back(&b);
   for (BITMAP *&b : radio) slots.push_back(&b);
   for (BITMAP *&b : sliderhandle) slots.push_back(&b);
   for (BITMAP *&b : arrow) slots.push_back(&b);
   return slots;
}

int fake_install_int(void (*proc)(void), int speed)
{
   timer_log.installs++;
   timer_log.installed_procs.push_back(proc);
   timer_log.installed_speeds.push_back(speed);
   // Zero is install_int's success value, so the theme sees a timer that started.
   return 0;
}

void fake_remove_int(void (*proc)(void))
{
   timer_log.removals++;
   timer_log.removed_proc = proc;
   timer_log.hooks_clear_at_removal = !gui_menu_draw_menu && !gui_menu_draw_menu_item;
   // One glyph still set makes this false, so the flag means that all sixteen were already null
   // when the timer was removed.
   bool gone = true;
   for (BITMAP **slot : glyph_slots())
      gone = gone && *slot == nullptr;
   timer_log.glyphs_gone_at_removal = gone;
}

class ThemeTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      ensure_allegro(32);
      // The log is emptied and both fakes are in place before agup_init, which already calls the
      // install seam. In the other order the first install would go to whatever was there before
      // and be missing from the count.
      timer_log = TimerLog{};
      abeos_install_int = fake_install_int;
      abeos_remove_int = fake_remove_int;
      agup_init(abeos_theme);
   }
   void TearDown() override
   {
      // The shutdown runs while the fake removal is still in place. The bitmap seam is put back
      // here as well, so a test that leaves early through an ASSERT cannot pass its failing
      // allocator on to the next one.
      agup_shutdown();
      abeos_create_bitmap = create_bitmap;
   }
};

int rgb_of(const ABEOS_PAL_ENTRY *map, char c)
{
   // A map ends at the entry whose character is 0. If a character stood in it twice, the first
   // entry would win.
   for (const ABEOS_PAL_ENTRY *e = map; e->c; e++) {
      if (e->c == c)
         return rgb(e->r, e->g, e->b);
   }
   // No packed RGB is negative, so -1 cannot be mistaken for a colour.
   return -1;
}

// A named colour or group entry and the RGB it must come out as.
struct ColourCase {
   const char *name;
   // The theme's colour in the library's pixel format, whereas expected is 0xRRGGBB; the two can
   // be compared only after unpacking.
   const int *value;
   int expected;
};

TEST_F(ThemeTest, EveryColourIsItsRgbTriple)
{
   // The list skips a few indexes, such as frame2[2], scroll_hl[2] and slider[2], so a change to
   // those does not fail here.
   const ColourCase cases[] = {
      {"abeos_fg_color", &abeos_fg_color, rgb(0, 0, 0)},
      {"abeos_mg_color", &abeos_mg_color, rgb(184, 184, 184)},
      {"abeos_bg_color", &abeos_bg_color, rgb(235, 235, 235)},
      {"shadow_color", &shadow_color, rgb(96, 96, 96)},
      {"edge_color", &edge_color, rgb(216, 216, 216)},
      {"white", &white, rgb(255, 255, 255)},
      {"normal[0]", &normal[0], rgb(255, 255, 255)}, {"normal[1]", &normal[1], rgb(255, 255, 255)},
      {"normal[2]", &normal[2], rgb(232, 232, 232)}, {"normal[3]", &normal[3], rgb(216, 216, 216)},
      {"normal[4]", &normal[4], rgb(152, 152, 152)},
      {"pushed[0]", &pushed[0], rgb(0, 0, 0)}, {"pushed[1]", &pushed[1], rgb(0, 0, 0)},
      {"pushed[2]", &pushed[2], rgb(23, 23, 23)}, {"pushed[3]", &pushed[3], rgb(39, 39, 39)},
      {"pushed[4]", &pushed[4], rgb(103, 103, 103)},
      {"highlight[0]", &highlight[0], rgb(255, 255, 80)}, {"highlight[1]", &highlight[1], rgb(255, 255, 80)},
      {"highlight[2]", &highlight[2], rgb(255, 203, 0)}, {"highlight[3]", &highlight[3], rgb(175, 123, 0)},
      {"highlight[4]", &highlight[4], rgb(175, 123, 0)},
      {"disabled[0]", &disabled[0], rgb(255, 255, 255)}, {"disabled[1]", &disabled[1], rgb(255, 255, 255)},
      {"disabled[2]", &disabled[2], rgb(232, 232, 232)}, {"disabled[3]", &disabled[3], rgb(216, 216, 216)},
      {"disabled[4]", &disabled[4], rgb(216, 216, 216)},
      {"disabled_pushed[0]", &disabled_pushed[0], rgb(239, 239, 239)},
      {"disabled_pushed[1]", &disabled_pushed[1], rgb(239, 239, 239)},
      {"disabled_pushed[2]", &disabled_pushed[2], rgb(184, 184, 184)},
      {"disabled_pushed[3]", &disabled_pushed[3], rgb(152, 152, 152)},
      {"disabled_pushed[4]", &disabled_pushed[4], rgb(152, 152, 152)},
      {"frame[0]", &frame[0], rgb(152, 152, 152)}, {"frame[1]", &frame[1], rgb(144, 144, 144)},
      {"frame[2]", &frame[2], rgb(235, 235, 235)},
      {"frame_highlight[0]", &frame_highlight[0], rgb(152, 152, 152)},
      {"frame_highlight[1]", &frame_highlight[1], rgb(0, 0, 229)},
      {"frame_highlight[2]", &frame_highlight[2], rgb(235, 235, 235)},
      {"frame2[0]", &frame2[0], rgb(184, 184, 184)}, {"frame2[1]", &frame2[1], rgb(96, 96, 96)},
      {"frame2[3]", &frame2[3], rgb(135, 135, 135)}, {"frame2[4]", &frame2[4], rgb(255, 255, 255)},
      {"frame2_highlight[0]", &frame2_highlight[0], rgb(184, 184, 184)},
      {"frame2_highlight[1]", &frame2_highlight[1], rgb(0, 0, 229)},
      {"frame2_highlight[3]", &frame2_highlight[3], rgb(0, 0, 229)},
      {"frame2_highlight[4]", &frame2_highlight[4], rgb(255, 255, 255)},
      {"scroll[0]", &scroll[0], rgb(255, 255, 255)}, {"scroll[1]", &scroll[1], rgb(216, 216, 216)},
      {"scroll[2]", &scroll[2], rgb(200, 200, 200)}, {"scroll[3]", &scroll[3], rgb(184, 184, 184)},
      {"scroll_hl[0]", &scroll_hl[0], rgb(255, 255, 80)}, {"scroll_hl[1]", &scroll_hl[1], rgb(255, 203, 0)},
      {"scroll_hl[3]", &scroll_hl[3], rgb(175, 123, 0)},
      {"scroll_dis[0]", &scroll_dis[0], rgb(255, 255, 255)},
      {"scroll_dis[1]", &scroll_dis[1], rgb(240, 240, 240)},
      {"scroll_dis[2]", &scroll_dis[2], rgb(240, 240, 240)},
      {"scroll_dis[3]", &scroll_dis[3], rgb(216, 216, 216)},
      {"slider[0]", &slider[0], rgb(144, 144, 144)}, {"slider[1]", &slider[1], rgb(255, 255, 255)},
      {"slider[3]", &slider[3], rgb(255, 203, 0)}, {"slider[4]", &slider[4], rgb(152, 152, 255)},
      {"slider_dis[0]", &slider_dis[0], rgb(144, 144, 144)},
      {"slider_dis[1]", &slider_dis[1], rgb(255, 255, 255)},
      {"slider_dis[3]", &slider_dis[3], rgb(255, 203, 100)},
      {"slider_dis[4]", &slider_dis[4], rgb(152, 152, 200)},
      {"menu[0]", &menu[0], rgb(100, 100, 100)}, {"menu[1]", &menu[1], rgb(239, 239, 239)},
      {"menu[2]", &menu[2], rgb(216, 216, 216)}, {"menu[3]", &menu[3], rgb(152, 152, 152)},
      {"menu[4]", &menu[4], rgb(184, 184, 184)},
   };
   for (const ColourCase &c : cases) {
      // The value is taken apart with the 32-bit getters, which match the depth set in SetUp, and
      // packed again. This checks the colour itself without depending on how makecol orders the
      // channels.
      const int v = *c.value;
      EXPECT_EQ(rgb(getr32(v), getg32(v), getb32(v)), c.expected) << c.name;
   }
   // The wrapper's general colours must follow the theme that agup_init was given.
   EXPECT_EQ(agup_fg_color, abeos_fg_color);
   EXPECT_EQ(agup_bg_color, abeos_bg_color);
}

struct MapCase {
   const char *name;
   const ABEOS_PAL_ENTRY *map;
   // Entries before the closing zero, which is not counted.
   int rows;
};

TEST(GlyphTables, MapsHaveTheirRowsOnceEach)
{
   const MapCase maps[] = {{"pal", pal, 14}, {"pal_hl", pal_hl, 12}, {"pal_dis", pal_dis, 14}};
   for (const MapCase &m : maps) {
      std::set<int> seen;
      int n = 0;
      // insert reports false for a character already in the set, so a repeat is named at once,
      // while n still counts it as a row.
      for (const ABEOS_PAL_ENTRY *e = m.map; e->c; e++, n++) {
         EXPECT_TRUE(seen.insert(e->c).second) << m.name << " repeats '" << char(e->c) << "'";
         EXPECT_NE(e->c, ' ') << m.name << ": a space must leave its pixel alone";
      }
      EXPECT_EQ(n, m.rows) << m.name;
   }
   // The two maps without "," and ";" differ from pal only in their colours.
   EXPECT_EQ(rgb_of(pal_hl, ','), -1);
   EXPECT_EQ(rgb_of(pal_hl, ';'), -1);
}

TEST(GlyphTables, EveryRowIsThirteenCharacters)
{
   const std::pair<const char *, const char (*)[14]> tables[] = {
      {"checkdata", checkdata}, {"checkoverlay", checkoverlay}, {"checkoverlay2", checkoverlay2},
      {"radiodata", radiodata}, {"radiooverlay", radiooverlay}, {"radiooverlay2", radiooverlay2},
      {"sliderdata", sliderdata}, {"arrowdata", arrowdata}};
   for (const auto &t : tables) {
      // A row has room for 13 characters and the closing zero. A longer literal does not compile,
      // but a shorter one is silently padded with zeros; std::string stops at the first zero, so
      // its size gives the short row away.
      for (int y = 0; y < 13; y++)
         EXPECT_EQ(std::string(t.second[y]).size(), 13u) << t.first << " row " << y;
   }
}

TEST(GlyphTables, BodiesUseOnlyCharactersEveryMapKnows)
{
   // So the first layer of a check or radio glyph paints all 169 pixels.
   for (const auto *table : {checkdata, radiodata}) {
      for (int y = 0; y < 13; y++) {
         for (int x = 0; x < 13; x++) {
            const char c = table[y][x];
            EXPECT_NE(rgb_of(pal, c), -1) << "'" << c << "'";
            EXPECT_NE(rgb_of(pal_hl, c), -1) << "'" << c << "'";
            EXPECT_NE(rgb_of(pal_dis, c), -1) << "'" << c << "'";
         }
      }
   }
}

TEST(Plot, PaintsKnownCharactersAndLeavesSpacesAlone)
{
   // This test has no fixture, so it starts the library itself. plot is called directly and the
   // theme need not be installed.
   ensure_allegro(32);
   std::unique_ptr<BITMAP, BitmapDeleter> bmp(create_bitmap(13, 13));
   clear_to_color(bmp.get(), makecol(1, 2, 3));
   // The overlay goes onto a plain background of (1, 2, 3), so a pixel that keeps this colour was
   // not painted.
   plot(bmp.get(), checkoverlay, pal);
   EXPECT_EQ(rgb_at(bmp.get(), 3, 3), rgb(0, 0, 229));   // "o"
   EXPECT_EQ(rgb_at(bmp.get(), 6, 3), rgb(1, 2, 3));     // " "
   EXPECT_EQ(rgb_at(bmp.get(), 0, 0), rgb(1, 2, 3));
   plot(nullptr, checkoverlay, pal);   // a missing bitmap is skipped
}

// Each pixel of a glyph against its table looked up in a map.
::testing::AssertionResult glyph_is(BITMAP *bmp, const char table[][14], const ABEOS_PAL_ENTRY *map)
{
   // Checked first because rgb_at reads through the pointer. The comparison below suits tables
   // without spaces: a space looks up as -1, which no pixel can equal, so an overlay table would
   // fail here.
   if (!bmp)
      return ::testing::AssertionFailure() << "no bitmap";
   for (int y = 0; y < 13; y++) {
      for (int x = 0; x < 13; x++) {
         const int want = rgb_of(map, table[y][x]);
         if (rgb_at(bmp, x, y) != want)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                 << rgb_at(bmp, x, y) << ", expected " << want;
      }
   }
   return ::testing::AssertionSuccess();
}

struct PixelDiff {
   int count = 0;
   // Kept as 0xRRGGBB. The comparison is one-sided: swapping a and b gives the same count but
   // other colours.
   std::set<int> colours;   // the colours of b where it differs from a
};

PixelDiff diff(BITMAP *a, BITMAP *b)
{
   PixelDiff d;
   for (int y = 0; y < 13; y++) {
      for (int x = 0; x < 13; x++) {
         // Raw pixel values are compared, which is valid because both glyphs have the same depth;
         // the colour is unpacked only for the set.
         if (getpixel(a, x, y) != getpixel(b, x, y)) {
            d.count++;
            d.colours.insert(rgb_at(b, x, y));
         }
      }
   }
   return d;
}

TEST_F(ThemeTest, EveryGlyphIsThirteenByThirteen)
{
   for (BITMAP **slot : glyph_slots()) {
      // ASSERT rather than EXPECT, since the lines below read through the pointer.
      ASSERT_NE(*slot, nullptr);
      EXPECT_EQ((*slot)->w, 13);
      EXPECT_EQ((*slot)->h, 13);
      EXPECT_EQ(bitmap_color_depth(*slot), 32);
   }
}

TEST_F(ThemeTest, BodiesArePaintedThroughTheirStateMaps)
{
   // Indexes 0 and 4 are the plain and the disabled state, both unchecked, so the body is the last
   // layer and can be compared directly with its table. The focused glyphs have a ring on top and
   // are checked by chosen pixels further down.
   EXPECT_TRUE(glyph_is(check[0], checkdata, pal));
   EXPECT_TRUE(glyph_is(check[4], checkdata, pal_dis));
   EXPECT_TRUE(glyph_is(radio[0], radiodata, pal));
   EXPECT_TRUE(glyph_is(radio[4], radiodata, pal_dis));
}

TEST_F(ThemeTest, CheckedGlyphsDifferOnlyInTheThirtyThreeCrossPixels)
{
   // Glyphs come in pairs, unchecked then checked: 0 and 1 plain, 2 and 3 focused, 4 and 5
   // disabled. A count of 33 with a single colour in the set shows that checking adds the cross
   // and alters nothing else.
   const PixelDiff checked = diff(check[0], check[1]);
   EXPECT_EQ(checked.count, 33);
   EXPECT_EQ(checked.colours, std::set<int>{rgb(0, 0, 229)});
   EXPECT_EQ(rgb_at(check[1], 6, 6), rgb(0, 0, 229)) << "the cross's middle";
   // checkoverlay has a space at column 6, row 3, so the white of the body must show through.
   EXPECT_EQ(rgb_at(check[1], 6, 3), rgb(255, 255, 255)) << "between the arms";

   const PixelDiff focused_checked = diff(check[2], check[3]);
   EXPECT_EQ(focused_checked.count, 33);
   EXPECT_EQ(focused_checked.colours, std::set<int>{rgb(0, 0, 229)});

   const PixelDiff disabled_checked = diff(check[4], check[5]);
   EXPECT_EQ(disabled_checked.count, 33);
   // The same cross, but its blue comes from the disabled map and is paler.
   EXPECT_EQ(disabled_checked.colours, std::set<int>{rgb(156, 156, 244)});
}

TEST_F(ThemeTest, FocusedCheckHasADarkRingAroundAYellowFace)
{
   // Indexes 0 and 12 are the outermost lines of the 13 by 13 glyph. The four checks together go
   // round its whole edge and meet each corner twice.
   for (int i = 0; i < 13; i++) {
      EXPECT_EQ(rgb_at(check[2], i, 0), rgb(96, 96, 96)) << "top, column " << i;
      EXPECT_EQ(rgb_at(check[2], i, 12), rgb(96, 96, 96)) << "bottom, column " << i;
      EXPECT_EQ(rgb_at(check[2], 0, i), rgb(96, 96, 96)) << "left, row " << i;
      EXPECT_EQ(rgb_at(check[2], 12, i), rgb(96, 96, 96)) << "right, row " << i;
   }
   // Columns and rows 2 to 10 are the 81 pixels inside the ring and the inner line next to it.
   for (int y = 2; y <= 10; y++) {
      for (int x = 2; x <= 10; x++)
         EXPECT_EQ(rgb_at(check[2], x, y), rgb(250, 250, 80)) << "face (" << x << ", " << y << ")";
   }
   EXPECT_EQ(rgb_at(check[2], 1, 1), rgb(175, 123, 0)) << "the amber inner line";
   EXPECT_EQ(rgb_at(check[3], 0, 0), rgb(96, 96, 96)) << "the ring is painted over the cross too";
}

TEST_F(ThemeTest, RadioCornersAreTheDialogBackground)
{
   int corners = 0;
   for (int y = 0; y < 13; y++) {
      for (int x = 0; x < 13; x++) {
         // The slash marks the pixels outside the round button. They must match the dialog's
         // background, or the glyph would show as a square.
         if (radiodata[y][x] != '/')
            continue;
         corners++;
         EXPECT_EQ(getpixel(radio[0], x, y), abeos_bg_color) << "(" << x << ", " << y << ")";
      }
   }
   // The count keeps the loop from passing with nothing checked if the table's marks were changed.
   EXPECT_EQ(corners, 32);
   EXPECT_EQ(rgb_at(radio[0], 0, 0), rgb(235, 235, 235));
   EXPECT_EQ(rgb_at(radio[0], 12, 12), rgb(235, 235, 235));
}

TEST_F(ThemeTest, RadioDotAndFocusRing)
{
   // The pixels are picked so that each layer is seen once: the dot's centre, glint and rim, then
   // the ring, the corners it must leave alone, and the face. radio[3] must show both dot and
   // ring.
   EXPECT_EQ(rgb_at(radio[1], 6, 6), rgb(0, 0, 229)) << "blue centre";
   EXPECT_EQ(rgb_at(radio[1], 5, 4), rgb(255, 255, 255)) << "white glint";
   EXPECT_EQ(rgb_at(radio[1], 4, 2), rgb(0, 0, 154)) << "dark rim";
   EXPECT_EQ(rgb_at(radio[2], 4, 0), rgb(96, 96, 96)) << "ring over the top edge";
   EXPECT_EQ(rgb_at(radio[2], 0, 4), rgb(96, 96, 96)) << "ring over the left edge";
   EXPECT_EQ(rgb_at(radio[2], 0, 0), rgb(235, 235, 235)) << "corners stay background";
   EXPECT_EQ(rgb_at(radio[2], 6, 6), rgb(250, 250, 80)) << "yellow face";
   EXPECT_EQ(rgb_at(radio[3], 6, 6), rgb(0, 0, 229));
   EXPECT_EQ(rgb_at(radio[3], 4, 0), rgb(96, 96, 96));
   EXPECT_EQ(rgb_at(radio[5], 6, 6), rgb(156, 156, 244)) << "pale blue when disabled";
   EXPECT_EQ(rgb_at(radio[5], 4, 2), rgb(102, 102, 152));
}

// "#" where a glyph must be see-through, "." where it must be painted.
::testing::AssertionResult mask_is(BITMAP *bmp, const std::vector<std::string> &picture)
{
   for (int y = 0; y < 13; y++) {
      for (int x = 0; x < 13; x++) {
         // At 32 bits the mask colour is bright magenta, which draw_sprite skips. The picture is
         // indexed without a bounds check, so it needs 13 rows of 13 characters.
         const bool masked = getpixel(bmp, x, y) == bitmap_mask_color(bmp);
         if (masked != (picture[y][x] == '#'))
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is "
                                                 << (masked ? "masked" : "painted");
      }
   }
   return ::testing::AssertionSuccess();
}

TEST_F(ThemeTest, SliderHandlesAreSeeThroughExactlyAtTheirSpaces)
{
   // The last row and the last column are wholly see-through, so the visible handle fits in 12 by
   // 12 pixels. Rows 0 to 11 paint 10, ten times 12, and 11 pixels, 141 in all.
   const std::vector<std::string> handle_mask = {
      "#..........##",
      "............#",
      "............#",
      "............#",
      "............#",
      "............#",
      "............#",
      "............#",
      "............#",
      "............#",
      "............#",
      "#...........#",
      "#############",
   };
   EXPECT_TRUE(mask_is(sliderhandle[0], handle_mask));
   EXPECT_TRUE(mask_is(sliderhandle[1], handle_mask));
   EXPECT_EQ(rgb_at(sliderhandle[0], 1, 1), rgb(240, 240, 240));
   EXPECT_EQ(rgb_at(sliderhandle[1], 1, 1), rgb(250, 250, 80)) << "the focused handle is yellow";
   EXPECT_EQ(rgb_at(sliderhandle[0], 11, 1), rgb(0, 0, 0)) << "a black corner pixel";
   EXPECT_EQ(rgb_at(sliderhandle[1], 10, 5), rgb(175, 123, 0));
}

TEST_F(ThemeTest, ArrowsAreSeeThroughAroundTheArrow)
{
   // The arrow points right: its rows widen by two pixels from 2 in row 2 to 10 in row 6, then
   // narrow again, with the tip at column 10.
   const std::vector<std::string> arrow_mask = {
      "#############",
      "#############",
      "#..##########",
      "#....########",
      "#......######",
      "#........####",
      "#..........##",
      "#........####",
      "#......######",
      "#....########",
      "#..##########",
      "#############",
      "#############",
   };
   EXPECT_TRUE(mask_is(arrow[0], arrow_mask));
   EXPECT_TRUE(mask_is(arrow[1], arrow_mask));
   EXPECT_EQ(rgb_at(arrow[0], 3, 5), rgb(216, 216, 216));
   EXPECT_EQ(rgb_at(arrow[1], 3, 5), rgb(184, 184, 184)) << "the selected arrow uses the disabled map";
   EXPECT_EQ(rgb_at(arrow[0], 1, 2), rgb(128, 128, 128));
}

TEST_F(ThemeTest, InitSetsTheMenuHooksAndOneBlinkTimer)
{
   EXPECT_EQ(gui_menu_draw_menu, abeos_draw_menu);
   EXPECT_EQ(gui_menu_draw_menu_item, abeos_draw_menu_item);
   // SetUp installed the theme once. ASSERT guards the indexing below, which would read an empty
   // vector if no timer had been asked for.
   ASSERT_EQ(timer_log.installs, 1);
   EXPECT_EQ(timer_log.installed_procs[0], abeos_timer);
   // install_int takes milliseconds, so the caret toggles twice a second.
   EXPECT_EQ(timer_log.installed_speeds[0], 500);
   EXPECT_EQ(timer_log.removals, 0);
}

TEST_F(ThemeTest, ShutdownClearsHooksThenGlyphsThenRemovesTheTimer)
{
   agup_shutdown();
   EXPECT_EQ(gui_menu_draw_menu, nullptr);
   EXPECT_EQ(gui_menu_draw_menu_item, nullptr);
   for (BITMAP **slot : glyph_slots())
      EXPECT_EQ(*slot, nullptr);
   ASSERT_EQ(timer_log.removals, 1);
   EXPECT_EQ(timer_log.removed_proc, abeos_timer);
   // Both flags were recorded during the removal, which is what proves the order in the test's
   // name; the checks above see just the end state.
   EXPECT_TRUE(timer_log.hooks_clear_at_removal);
   EXPECT_TRUE(timer_log.glyphs_gone_at_removal);
   agup_init(abeos_theme);   // installed again, so that it can come back
   EXPECT_NE(check[0], nullptr);
   EXPECT_EQ(gui_menu_draw_menu, abeos_draw_menu);
}

TEST_F(ThemeTest, TimerFlipsTheToggle)
{
   // The toggle is read rather than assumed, so the test holds from 0 or 1: from 1, the first call
   // gives 0 and the second gives 1 again.
   const int start = abeos_time_toggle;
   abeos_timer();
   EXPECT_EQ(abeos_time_toggle, start ^ 1);
   abeos_timer();
   EXPECT_EQ(abeos_time_toggle, start);
}

std::vector<std::vector<int>> snapshot_glyphs()
{
   // Pixel values are copied because a re-install replaces the bitmaps. The result is 16 lists of
   // 169 values, and all the glyphs must exist when it is taken.
   std::vector<std::vector<int>> pixels;
   for (BITMAP **slot : glyph_slots()) {
      std::vector<int> p;
      for (int y = 0; y < 13; y++)
         for (int x = 0; x < 13; x++)
            p.push_back(getpixel(*slot, x, y));
      pixels.push_back(p);
   }
   return pixels;
}

TEST_F(ThemeTest, ReinstallingAThousandTimesKeepsMemoryAndOneTimer)
{
   // Taken before the first heap reading, so the memory of this copy is in both readings and
   // cancels out.
   const auto first = snapshot_glyphs();
   agup_init(abeos_theme);   // settle whatever a second install allocates once
   const std::size_t before = heap_in_use();
   // The log's own vectors grow in this loop too. With doubling they reach room for 1,024 entries,
   // about 8 KB of pointers and 4 KB of speeds, which fits in the 16 KB allowed below. Logging
   // more per install would use up that margin.
   for (int i = 0; i < 1000; i++)
      agup_init(abeos_theme);
   const std::size_t after = heap_in_use();
   // One leaked set of glyphs is well over 10 KB, so 1,000 would be megabytes.
   EXPECT_LT(after, before + 16 * 1024) << "heap grew from " << before << " to " << after;

   EXPECT_EQ(snapshot_glyphs(), first) << "re-initialising keeps the same pixels";
   // One install from SetUp, one to settle and 1,000 from the loop.
   ASSERT_EQ(timer_log.installs, 1002);
   for (int i = 0; i < timer_log.installs; i++) {
      EXPECT_EQ(timer_log.installed_procs[i], abeos_timer);
      EXPECT_EQ(timer_log.installed_speeds[i], 500);
   }
   EXPECT_EQ(timer_log.removals, 0) << "re-installing does not remove the timer";
}

// Fails the n-th bitmap request, counting from 0.
int failing_request = -1;
// Must go back to 0 before each agup_init, or the numbering would run on from the previous install
// and another glyph, or none, would fail.
int requests = 0;
BITMAP *failing_create_bitmap(int w, int h)
{
   // The number is compared before it is raised: with failing_request at 1, the first call sees 0
   // and succeeds, and the second sees 1 and returns null. At -1 no request fails.
   return requests++ == failing_request ? nullptr : create_bitmap(w, h);
}

TEST_F(ThemeTest, AGlyphThatCannotBeMadeIsLeftNullAndSkipped)
{
   // Requests run check[0..5], radio[0..5], sliderhandle[0..1], arrow[0..1].
   const std::vector<BITMAP **> slots = glyph_slots();
   // One glyph from each group: check[1], radio[3], sliderhandle[0] and arrow[1]. Each round also
   // expects the glyph that failed in the round before to be there again.
   for (int n : {1, 9, 12, 15}) {
      requests = 0;
      failing_request = n;
      abeos_create_bitmap = failing_create_bitmap;
      agup_init(abeos_theme);
      for (int i = 0; i < 16; i++)
         EXPECT_EQ(*slots[i] == nullptr, i == n) << "failing request " << n << ", glyph " << i;
   }

   // Drawing with the missing glyphs paints the rest of the box and no glyph.
   ScreenBitmap sb(120, 40, makecol(1, 2, 3));
   requests = 0;
   failing_request = 1;   // check[1]
   agup_init(abeos_theme);
   BEOS_LABEL label = {"On"};
   // D_SELECTED on a check box asks for check[1], the glyph that was just made to fail.
   beos_box(sb.get(), 0, 0, 100, 16, D_SELECTED, BEOS_CHECK, &label);
   // The glyph would start at (2, 2), so this is its middle pixel, (6, 6), which the cross paints
   // blue. The grey face colour shows that nothing was drawn over the box.
   EXPECT_EQ(getpixel(sb.get(), 2 + 6, 2 + 6), normal[2]) << "no glyph where check[1] would be";

   requests = 0;
   failing_request = 12;   // sliderhandle[0]
   agup_init(abeos_theme);
   BEOS_RANGE range = {10, 1, 5};
   beos_box(sb.get(), 0, 20, 100, 20, 0, BEOS_SLIDER, &range);
   // This is pixel (5, 1) of a handle placed at (44, 23). The handle's mask has that pixel
   // painted, so the plain background means no handle was drawn.
   EXPECT_EQ(getpixel(sb.get(), 44 + 5, 20 + 3 + 1), abeos_bg_color) << "no handle over the background";
   agup_shutdown();   // destroys what exists and skips the missing one
   // The real allocator returns before the last install, so TearDown shuts down a theme with all
   // its glyphs.
   abeos_create_bitmap = create_bitmap;
   agup_init(abeos_theme);
}

}  // namespace
