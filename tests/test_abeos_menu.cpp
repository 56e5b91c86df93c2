// The theme's menu hooks at 32 bits with the built-in font: the frame that
// waits for the first item, item colours, labels split at the first tab,
// sub-menu arrows, separators and check marks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "abeos/abeos_internal.h"
#include "support/theme_fixture.h"

namespace {

// An item's rectangle in these tests.
constexpr int IX = 12;
constexpr int IY = 12;
constexpr int IW = 120;
constexpr int IH = 14;

// An item as the library's menu code sees it.
struct Item {
   // The menu entry points into the item's own string, so an Item must stay where it was built: a
   // copy's menu.text would still point at the original's characters. With an empty label &text[0]
   // is the terminating zero, so separators get an empty text and not a null one.
   explicit Item(const std::string &label, int flags = 0, MENU *child = nullptr) : text(label)
   {
      menu.text = &text[0];
      menu.proc = nullptr;
      menu.child = child;
      menu.flags = flags;
      menu.dp = nullptr;
   }
   std::string text;
   MENU menu;
};

// One all-zero entry, which the library reads as the end of a menu. The tests need just a child
// pointer that is not null.
MENU some_submenu[] = {{}};

// The item's background with its label parts, as they must appear.
void draw_item_picture(BITMAP *bmp, int x, int y, int w, int h, int fg, int bg, const char *head,
                       const char *tail = nullptr)
{
   rectfill(bmp, x, y, x + w - 1, y + h - 1, bg);
   gui_textout_ex(bmp, head, x + 8, y + 1, fg, bg, 0);
   // gui_strlen gives a width in pixels without the & markers, so the tail ends 10 pixels short of
   // the right edge. "Ctrl+O" is 48 pixels wide; in an item at 12 that is 120 wide it starts at 12
   // + 120 - 48 - 10 = 74.
   if (tail)
      gui_textout_ex(bmp, tail, x + w - gui_strlen(tail) - 10, y + 1, fg, bg, 0);
}

// Two strokes that meet at (x + 3, y + 9). They stay within columns 1 to 6 and rows 2 to 9 of the
// item, clear of the label, which starts at column 8.
void draw_check_mark_picture(BITMAP *bmp, int x, int y, int colour)
{
   line(bmp, x + 1, y + 5, x + 3, y + 9, colour);
   line(bmp, x + 3, y + 9, x + 6, y + 2, colour);
}

class MenuHooks : public ThemeDrawingTest {
protected:
   MenuHooks() : ThemeDrawingTest(200, 80) {}

   void SetUp() override
   {
      ASSERT_EQ(text_height(font), 8);
      // Leave no frame pending from an earlier test.
      Item settle("x");
      // Announcing first gives the same state whether or not a frame was already waiting; the item
      // drawn next then uses it up. Some tests compare the screen without clearing it, so this
      // drawing has to come before the base SetUp.
      abeos_draw_menu(0, 0, 10, 10);
      abeos_draw_menu_item(&settle.menu, 0, 0, 10, 10, 0, 0);
      ThemeDrawingTest::SetUp();
   }
};

// ------------------------------------------------------------------ the frame

struct FrameCase {
   const char *name;
   int bar;
   int kind;
};

const FrameCase frame_cases[] = {
   {"menu bar", 1, BEOS_MENU_BAR},
   {"pop-up menu", 0, BEOS_MENU},
};

TEST_F(MenuHooks, FirstItemAfterTheMenuHookDrawsTheFrameAndLaterItemsDoNot)
{
   for (const FrameCase &f : frame_cases) {
      SCOPED_TRACE(f.name);
      clear_to_color(screen, untouched());
      clear_to_color(want_, untouched());
      Item first("&Game");
      Item second("&Help");

      // Items sit 2 pixels inside this frame: its width is 120 + 2 * 2 = 124, and its height of 32
      // is two items of 14 plus the same 2 * 2.
      abeos_draw_menu(10, 10, 124, 32);
      EXPECT_TRUE(same_pixels(screen, want_)) << "announcing a menu draws nothing";

      abeos_draw_menu_item(&first.menu, IX, IY, IW, IH, f.bar, 0);
      beos_box(want_, 10, 10, 124, 32, 0, f.kind, nullptr);
      draw_item_picture(want_, IX, IY, IW, IH, abeos_fg_color, menu[2], "&Game");
      EXPECT_TRUE(same_pixels(screen, want_));

      // A mark on the frame survives the next item: the frame is not redrawn.
      putpixel(screen, 10, 10, makecol(9, 9, 9));
      putpixel(want_, 10, 10, makecol(9, 9, 9));
      abeos_draw_menu_item(&second.menu, IX, IY + IH, IW, IH, f.bar, 1);
      draw_item_picture(want_, IX, IY + IH, IW, IH, abeos_fg_color, menu[4], "&Help");
      EXPECT_TRUE(same_pixels(screen, want_));
   }
}

TEST_F(MenuHooks, EachAnnouncementDrawsItsOwnFrameAgain)
{
   Item item("&Game");
   abeos_draw_menu(10, 10, 124, 32);
   abeos_draw_menu_item(&item.menu, IX, IY, IW, IH, 1, 0);
   // Wiping the first frame lets the last check tell whether the second item drew anything at the
   // old position (10, 10).
   clear_to_color(screen, untouched());

   abeos_draw_menu(20, 30, 100, 40);
   abeos_draw_menu_item(&item.menu, 22, 32, 96, IH, 0, 0);
   EXPECT_EQ(getpixel(screen, 20, 30), menu[0]);   // the pop-up's outline at the new place
   EXPECT_EQ(getpixel(screen, 10, 10), untouched());
}

// ---------------------------------------------------------------- the colours

struct ColourCase {
   const char *name;
   int flags;
   int sel;
   bool grey_text;
   bool highlight_band;
};

const ColourCase colour_cases[] = {
   {"plain", 0, 0, false, false},
   {"highlighted", 0, 1, false, true},
   {"disabled", D_DISABLED, 0, true, false},
   {"disabled and highlighted keeps the plain band", D_DISABLED, 1, true, false},
};

TEST_F(MenuHooks, ItemColoursFollowHighlightAndDisabled)
{
   for (const ColourCase &c : colour_cases) {
      SCOPED_TRACE(c.name);
      Item item("&Open", c.flags);
      // No menu has been announced since SetUp, so no frame is expected. The bitmaps need no
      // clearing between cases, because each item repaints the same whole rectangle.
      abeos_draw_menu_item(&item.menu, IX, IY, IW, IH, 0, c.sel);
      draw_item_picture(want_, IX, IY, IW, IH, c.grey_text ? abeos_mg_color : abeos_fg_color,
                        c.highlight_band ? menu[4] : menu[2], "&Open");
      EXPECT_TRUE(same_pixels(screen, want_));
   }
}

// ----------------------------------------------------------------- the labels

struct LabelCase {
   const char *name;
   const char *label;
   const char *head;
   // Null when the label has no tab. An empty head is a different case: "\tF10" shows just the
   // right-hand text, starting at 12 + 120 - 24 - 10 = 98.
   const char *tail;
};

const LabelCase label_cases[] = {
   {"no tab: whole label on the left", "&Screenshot", "&Screenshot", nullptr},
   {"tab: shortcut right-aligned", "&Open\tCtrl+O", "&Open", "Ctrl+O"},
   {"later tabs belong to the right-hand text", "A\tB\tC", "A", "B\tC"},
   {"tab first: nothing on the left", "\tF10", "", "F10"},
   {"UTF-8 label", "Zo\xc3\xab\t\xc3\xa9t\xc3\xa9", "Zo\xc3\xab", "\xc3\xa9t\xc3\xa9"},
};

TEST_F(MenuHooks, LabelIsSplitAtTheFirstTab)
{
   for (const LabelCase &c : label_cases) {
      SCOPED_TRACE(c.name);
      clear_to_color(screen, untouched());
      clear_to_color(want_, untouched());
      Item item(c.label);
      abeos_draw_menu_item(&item.menu, IX, IY, IW, IH, 0, 0);
      draw_item_picture(want_, IX, IY, IW, IH, abeos_fg_color, menu[2], c.head, c.tail);
      EXPECT_TRUE(same_pixels(screen, want_));
   }
}

TEST_F(MenuHooks, OverLongLabelIsCutAtACharacterBoundary)
{
   // This width keeps the two parts apart: 127 characters of 8 pixels that start at 8 end at 1024,
   // while the X starts at 1190 - 8 - 10 = 1172.
   ScreenBitmap wide(1200, 20);
   BITMAP *want = create_bitmap(1200, 20);
   clear_to_color(screen, untouched());
   clear_to_color(want, untouched());

   std::string e_acutes;
   for (int i = 0; i < 200; i++)
      e_acutes += "\xc3\xa9";
   // The tab comes after 400 bytes, beyond the cut. The X must still appear, so the right-hand
   // text has to be found in the full label, not in the shortened left part.
   Item item(e_acutes + "\tX");
   abeos_draw_menu_item(&item.menu, 0, 0, 1190, 10, 0, 0);

   // 255 bytes hold 127 two-byte characters; the 128th would be split.
   const std::string head = e_acutes.substr(0, 254);
   draw_item_picture(want, 0, 0, 1190, 10, abeos_fg_color, menu[2], head.c_str(), "X");
   EXPECT_TRUE(same_pixels(screen, want));
   destroy_bitmap(want);
}

// The 255 byte limit again, now with one-byte characters and no tab: 255 of the 300 letters remain
// and end at 8 + 255 * 8 = 2048, inside the 2190 pixel item.
TEST_F(MenuHooks, OverLongPlainLabelKeepsItsFirst255Characters)
{
   ScreenBitmap wide(2200, 20);
   BITMAP *want = create_bitmap(2200, 20);
   clear_to_color(screen, untouched());
   clear_to_color(want, untouched());

   const std::string label(300, 'm');
   Item item(label);
   abeos_draw_menu_item(&item.menu, 0, 0, 2190, 10, 0, 0);

   draw_item_picture(want, 0, 0, 2190, 10, abeos_fg_color, menu[2], label.substr(0, 255).c_str());
   EXPECT_TRUE(same_pixels(screen, want));
   destroy_bitmap(want);
}

// ----------------------------------------------------------------- the arrows

struct ArrowCase {
   const char *name;
   int flags;
   bool has_child;
   int bar;
   int sel;
   int arrow;   // index of the glyph drawn, or -1 for none
};

const ArrowCase arrow_cases[] = {
   {"sub-menu", 0, true, 0, 0, 0},
   {"highlighted sub-menu", 0, true, 0, 1, 1},
   {"disabled highlighted sub-menu", D_DISABLED, true, 0, 1, 1},
   {"sub-menu in a bar", 0, true, 1, 0, -1},
   {"no sub-menu", 0, false, 0, 1, -1},
};

TEST_F(MenuHooks, SubMenuArrowOnlyOutsideABar)
{
   for (const ArrowCase &c : arrow_cases) {
      SCOPED_TRACE(c.name);
      clear_to_color(screen, untouched());
      clear_to_color(want_, untouched());
      Item item("&Mode", c.flags, c.has_child ? some_submenu : nullptr);
      abeos_draw_menu_item(&item.menu, IX, IY, IW, IH, c.bar, c.sel);

      const bool grey = c.flags & D_DISABLED;
      // A disabled item keeps the plain band when highlighted, but the arrow glyph follows sel
      // alone: the disabled highlighted sub-menu shows glyph 1 on menu[2].
      const int bg = (c.sel && !grey) ? menu[4] : menu[2];
      draw_item_picture(want_, IX, IY, IW, IH, grey ? abeos_mg_color : abeos_fg_color, bg, "&Mode");
      if (c.arrow >= 0)
         draw_sprite(want_, arrow[c.arrow], IX + IW - 12, IY + IH / 2 - 7);
      EXPECT_TRUE(same_pixels(screen, want_));
   }
   // The two glyphs differ where the arrow's face is: white, or the pale grey.
   EXPECT_EQ(rgb_at(arrow[0], 2, 3), 0xffffff);
   // If the glyphs were alike, the pictures above would match whichever one had been drawn, and
   // the index would go untested.
   EXPECT_EQ(rgb_at(arrow[1], 2, 3), 0xefefef);
}

// ---------------------------------------------- separators and check marks

struct MarkCase {
   const char *name;
   const char *label;
   int flags;
   bool separator;
   bool check_mark;
   bool grey;
};

const MarkCase mark_cases[] = {
   {"separator", "", 0, true, false, false},
   {"separator with a check mark", "", D_SELECTED, true, true, false},
   {"checked item", "&Sound", D_SELECTED, false, true, false},
   {"checked disabled item", "&Sound", D_SELECTED | D_DISABLED, false, true, true},
};

TEST_F(MenuHooks, SeparatorsAndCheckMarks)
{
   for (const MarkCase &c : mark_cases) {
      SCOPED_TRACE(c.name);
      clear_to_color(screen, untouched());
      clear_to_color(want_, untouched());
      // A separator shows no arrow even with a sub-menu.
      Item item(c.label, c.flags, some_submenu);
      abeos_draw_menu_item(&item.menu, IX, IY, IW, IH, 0, 0);

      const int fg = c.grey ? abeos_mg_color : abeos_fg_color;
      if (c.separator) {
         rectfill(want_, IX, IY, IX + IW - 1, IY + IH - 1, menu[2]);
         hline(want_, IX, IY + 3, IX + IW - 1, menu[4]);
         hline(want_, IX, IY + 4, IX + IW - 1, menu[1]);
      } else {
         draw_item_picture(want_, IX, IY, IW, IH, fg, menu[2], c.label);
         draw_sprite(want_, arrow[0], IX + IW - 12, IY + IH / 2 - 7);
      }
      // The mark comes last because on a separator it crosses both lines: they lie on rows 3 and
      // 4, and the strokes run from row 2 to row 9. It takes the text colour, so a disabled item
      // gets a grey mark.
      if (c.check_mark)
         draw_check_mark_picture(want_, IX, IY, fg);
      EXPECT_TRUE(same_pixels(screen, want_));
   }
}

TEST_F(MenuHooks, CheckMarkStaysInTheLeftMargin)
{
   Item item("&Sound", D_SELECTED);
   abeos_draw_menu_item(&item.menu, IX, IY, IW, IH, 0, 0);
   int marked = 0;
   for (int y = IY; y < IY + IH; y++) {
      EXPECT_EQ(getpixel(screen, IX, y), menu[2]);
      EXPECT_EQ(getpixel(screen, IX + 7, y), menu[2]);
      for (int x = IX + 1; x <= IX + 6; x++)
         marked += getpixel(screen, x, y) == abeos_fg_color;
   }
   // The strokes span 8 rows with at least one pixel in each, so a whole mark counts 8 or more; 6
   // or fewer means that part of it is missing.
   EXPECT_GT(marked, 6);
}

}  // namespace
