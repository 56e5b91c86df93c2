// The theme's text widgets: the edit box's focus answers, blink and window
// onto its text; the list box's rows; the text box's scroll offset and its
// guard against the library's layout loop. Pictures at 32 bits with the
// library's built-in font (every character 8 pixels wide and high).
#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "abeos/abeos_internal.h"

#include <allegro/internal/aintern.h>
#include "support/theme_fixture.h"

namespace {

class TextWidgets : public ThemeDrawingTest {
protected:
   void SetUp() override
   {
      ASSERT_EQ(text_height(font), 8);
      ASSERT_EQ(text_length(font, "m"), 8);
      ThemeDrawingTest::SetUp();
   }
};

// ------------------------------------------------------------------- edit box

constexpr int EDIT_X = 10;
constexpr int EDIT_Y = 10;
constexpr int NO_BAR = -1;

DIALOG edit_box(char *text, int w, int d2, int flags)
{
   DIALOG d = {d_abeos_edit_proc, EDIT_X, EDIT_Y, w, 40, 0, 0, 0, flags, 39, d2, text, nullptr, nullptr};
   return d;
}

// The picture of an edit box: the white line, the visible part of the text
// from 4 pixels in, the cursor bar at its column, the frame one line high.
void draw_edit_picture(BITMAP *bmp, int w, int flags, const char *visible, int colour, int bar_column)
{
   rectfill(bmp, EDIT_X + 2, EDIT_Y + 2, EDIT_X + w - 3, EDIT_Y + 8 + 3, white);
   textout_ex(bmp, font, visible, EDIT_X + 4, EDIT_Y + 4, colour, -1);
   if (bar_column != NO_BAR)
      vline(bmp, EDIT_X + bar_column, EDIT_Y + 3, EDIT_Y + 8 + 3, abeos_fg_color);
   beos_box(bmp, EDIT_X, EDIT_Y, w, 8 + 8, flags, BEOS_EDIT, nullptr);
}

struct EditCase {
   const char *name;
   const char *text;
   int w;
   int d2;
   int flags;
   int toggle;
   const char *visible;   // the characters that appear, from the box's left
   int bar_column;        // relative to the box, or NO_BAR
   bool greyed;
   int d2_after;
};

const EditCase edit_cases[] = {
   {"fits, cursor at the end", "abc", 60, 3, D_GOTFOCUS, 1, "abc", 27, false, 3},
   {"fits, cursor in the middle", "abc", 60, 1, D_GOTFOCUS, 1, "abc", 11, false, 1},
   {"blink off hides the bar", "abc", 60, 1, D_GOTFOCUS, 0, "abc", NO_BAR, false, 1},
   {"no bar without the focus", "abc", 60, 1, 0, 1, "abc", NO_BAR, false, 1},
   {"disabled greys the text", "abc", 60, 3, D_DISABLED, 1, "abc", NO_BAR, true, 3},
   {"cursor past the end is pulled back", "abc", 60, 10, D_GOTFOCUS, 1, "abc", 27, false, 3},
   {"negative cursor shows the start without a bar", "abc", 60, -2, D_GOTFOCUS, 1, "abc", NO_BAR, false, -2},
   {"too long, cursor at the end", "abcdefghijklmnop", 59, 16, D_GOTFOCUS, 1, "lmnop", 43, false, 16},
   {"too long, cursor in the middle", "abcdefghijklmnop", 59, 8, D_GOTFOCUS, 1, "defghi", 43, false, 8},
   {"too long, cursor at the start", "abcdefghijklmnop", 59, 0, D_GOTFOCUS, 1, "abcdef", 3, false, 0},
   // The count back from the cursor stops 2 pixels short of the limit the
   // window is chosen by, so the text shows from its start, cursor unseen.
   {"count stopping inside the limit shows the start", "abcdefghijklmnop", 60, 16, D_GOTFOCUS, 1, "abcdef",
    NO_BAR, false, 16},
   {"UTF-8, cursor at the end", "\xc3\xa0" "b\xc3\xa7" "d\xc3\xa9" "fgh\xc3\xadjklm\xc3\xb1op", 59, 16, D_GOTFOCUS,
    1, "lm\xc3\xb1op", 43, false, 16},
   {"UTF-8, cursor in the middle", "\xc3\xa0" "b\xc3\xa7" "d\xc3\xa9" "fgh\xc3\xadjklm\xc3\xb1op", 59, 8, D_GOTFOCUS,
    1, "d\xc3\xa9" "fgh\xc3\xad", 43, false, 8},
};

TEST_F(TextWidgets, EditBoxShowsAWindowOntoItsTextAndTheCursorBar)
{
   for (const EditCase &e : edit_cases) {
      SCOPED_TRACE(e.name);
      clear_to_color(screen, untouched());
      clear_to_color(want_, untouched());
      char text[64];
      ustrzcpy(text, sizeof text, e.text);
      DIALOG d = edit_box(text, e.w, e.d2, e.flags);
      abeos_time_toggle = e.toggle;

      EXPECT_EQ(d_abeos_edit_proc(MSG_DRAW, &d, 0), D_O_K);

      draw_edit_picture(want_, e.w, e.flags, e.visible, e.greyed ? abeos_mg_color : abeos_fg_color, e.bar_column);
      EXPECT_TRUE(same_pixels(screen, want_));
      EXPECT_EQ(d.d2, e.d2_after);
   }
   abeos_time_toggle = 0;
}

TEST_F(TextWidgets, EditBoxRefusesToLoseTheFocus)
{
   char text[16] = "Tom";
   DIALOG d = edit_box(text, 60, 3, D_GOTFOCUS);
   EXPECT_EQ(d_abeos_edit_proc(MSG_LOSTFOCUS, &d, 0), D_WANTFOCUS);
   EXPECT_EQ(d_abeos_edit_proc(MSG_LOSTMOUSE, &d, 0), D_WANTFOCUS);
   EXPECT_EQ(d_abeos_edit_proc(MSG_WANTFOCUS, &d, 0), D_WANTFOCUS);
}

TEST_F(TextWidgets, EditBoxLeavesTypingToTheLibrary)
{
   char text[32] = "Zo";
   DIALOG d = edit_box(text, 80, 2, D_GOTFOCUS);
   EXPECT_EQ(d_abeos_edit_proc(MSG_UCHAR, &d, 0xeb), D_USED_CHAR);   // e with diaeresis
   EXPECT_STREQ(text, "Zo\xc3\xab");
   EXPECT_EQ(d.d2, 3);
   d_abeos_edit_proc(MSG_CHAR, &d, KEY_LEFT << 8);
   EXPECT_EQ(d.d2, 2);
}

// A name field holds d1 + 1 = 40 bytes; the library counts d1 in characters,
// so 39 two-byte letters would need 79. The box stops at what fits in 39.
TEST_F(TextWidgets, EditBoxNeverStoresMoreBytesThanItsLimit)
{
   struct Case { const char *name; int start_len; int ch; int bytes_after; } cases[] = {
      {"ascii up to the limit", 38, 'x', 39},
      {"ascii at the limit", 39, 'x', 39},
      {"two-byte letter fits", 37, 0xeb, 39},
      {"two-byte letter does not fit", 38, 0xeb, 38},
      {"four-byte character does not fit", 36, 0x1f600, 36},
      {"four-byte character fits", 35, 0x1f600, 39},
   };
   for (const Case &c : cases) {
      char field[40 + 8];
      std::memset(field, 0, sizeof field);
      std::memset(field, 'a', c.start_len);
      const char guard = '\x7f';
      std::memset(field + 40, guard, 8);
      DIALOG d = edit_box(field, 80, c.start_len, D_GOTFOCUS);
      EXPECT_EQ(d_abeos_edit_proc(MSG_UCHAR, &d, c.ch), D_USED_CHAR) << c.name;
      EXPECT_EQ(static_cast<int>(std::strlen(field)), c.bytes_after) << c.name;
      for (int i = 40; i < 48; i++)
         EXPECT_EQ(field[i], guard) << c.name;
   }

   // Filling a box with two-byte letters stops at 19 of them (38 bytes).
   char name[40] = "";
   DIALOG d = edit_box(name, 80, 0, D_GOTFOCUS);
   for (int i = 0; i < 39; i++)
      d_abeos_edit_proc(MSG_UCHAR, &d, 0xe9);
   EXPECT_EQ(std::strlen(name), 38u);
   EXPECT_EQ(ustrlen(name), 19);
}

TEST_F(TextWidgets, EachBlinkMarksOnlyTheFirstEditBoxThatHearsOfIt)
{
   char first_text[16] = "Ann";
   char second_text[16] = "Bob";
   DIALOG first = edit_box(first_text, 60, 0, 0);
   DIALOG second = edit_box(second_text, 60, 0, 0);
   d_abeos_edit_proc(MSG_IDLE, &first, 0);   // catch up with the toggle as it stands
   first.flags = second.flags = 0;

   d_abeos_edit_proc(MSG_IDLE, &first, 0);
   d_abeos_edit_proc(MSG_IDLE, &second, 0);
   EXPECT_EQ(first.flags & D_DIRTY, 0) << "no flip yet";
   EXPECT_EQ(second.flags & D_DIRTY, 0) << "no flip yet";

   abeos_timer();
   d_abeos_edit_proc(MSG_IDLE, &second, 0);
   d_abeos_edit_proc(MSG_IDLE, &first, 0);
   EXPECT_EQ(second.flags & D_DIRTY, D_DIRTY);
   EXPECT_EQ(first.flags & D_DIRTY, 0);

   first.flags = second.flags = 0;
   abeos_timer();
   d_abeos_edit_proc(MSG_GOTMOUSE, &first, 0);   // any message counts
   d_abeos_edit_proc(MSG_IDLE, &second, 0);
   EXPECT_EQ(first.flags & D_DIRTY, D_DIRTY);
   EXPECT_EQ(second.flags & D_DIRTY, 0);
}

// The current font with its measuring counted: what a procedure measures
// while it handles one message.
int measured = 0;
FONT_VTABLE counting_vtable;
int (*real_text_length)(const FONT *, const char *) = nullptr;
int counted_text_length(const FONT *f, const char *text)
{
   measured++;
   return real_text_length(f, text);
}

TEST_F(TextWidgets, AnIdlePassMeasuresNothing)
{
   FONT *plain = font;
   FONT counting = *plain;
   counting_vtable = *plain->vtable;
   real_text_length = plain->vtable->text_length;
   counting_vtable.text_length = counted_text_length;
   counting.vtable = &counting_vtable;
   font = &counting;

   char name[40] = "A name of thirty-nine characters, long!";
   DIALOG box = edit_box(name, 60, 39, D_GOTFOCUS);
   d_abeos_edit_proc(MSG_IDLE, &box, 0);   // catch up with the blink
   measured = 0;
   for (int pass = 0; pass < 100; pass++)
      d_abeos_edit_proc(MSG_IDLE, &box, 0);
   const int on_idle = measured;
   measured = 0;
   d_abeos_edit_proc(MSG_DRAW, &box, 0);
   const int on_draw = measured;
   font = plain;

   EXPECT_EQ(on_idle, 0) << "a hundred idle passes measured the text";
   EXPECT_GT(on_draw, 0) << "drawing measures, so the count sees the measuring";
}

// ------------------------------------------------------------------- list box

std::vector<std::string> list_items;

char *list_callback(int index, int *list_size)
{
   if (index < 0) {
      *list_size = static_cast<int>(list_items.size());
      return nullptr;
   }
   return const_cast<char *>(list_items[index].c_str());
}

constexpr int LIST_X = 10;
constexpr int LIST_Y = 10;

struct ListRow {
   bool marked;        // normal[3] rather than normal[0]
   const char *text;   // as it must appear
};

struct ListCase {
   const char *name;
   std::vector<std::string> items;
   int w, h;
   int d1, d2;
   std::vector<int> marks;        // dp2 bytes set, or none for no dp2
   int right;                     // last column of the rows, relative to the list
   std::vector<ListRow> rows;
   int below_top, below_bottom;   // the plain band under the rows, relative; top > bottom for none
};

const std::string long_item(3000, 'a');

const ListCase list_cases[] = {
   {"fits without a bar", {"one", "two", "three"}, 80, 44, 1, 0, {}, 76,
    {{false, "one"}, {true, "two"}, {false, "three"}, {false, ""}, {false, ""}}, 1, 0},
   {"more items than rows: bar, current and marked items",
    {"item0", "item1", "item2", "item3", "item4", "item5", "item6", "item7"}, 80, 44, 3, 2, {5, 6}, 66,
    {{false, "item2"}, {true, "item3"}, {false, "item4"}, {true, "item5"}, {true, "item6"}}, 1, 0},
   {"too wide: shortened until narrower than the limit", {"abcdefghijklmnopq"}, 76, 20, 0, 0, {}, 72,
    {{true, "abcdefg"}, {false, ""}}, 1, 0},
   {"with a bar the limit is narrower", {"abcdefghijklmnopq", "b", "c"}, 76, 20, 2, 0, {}, 62,
    {{false, "abcdef"}, {false, "b"}}, 1, 0},
   {"UTF-8 item shortened by characters", {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
    76, 20, 1, 0, {}, 72, {{false, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"}, {false, ""}}, 1, 0},
   {"item longer than the copy buffer", {long_item}, 76, 20, 1, 0, {}, 72, {{false, "aaaaaaa"}, {false, ""}}, 1, 0},
   {"no items", {}, 80, 47, 0, 0, {}, 76,
    {{false, ""}, {false, ""}, {false, ""}, {false, ""}, {false, ""}}, 42, 43},
   {"too low for one row", {"a", "b"}, 80, 10, 0, 0, {}, 66, {}, 2, 6},
};

void draw_list_picture(BITMAP *bmp, const ListCase &c, int flags)
{
   const int right = LIST_X + c.right;
   for (int i = 0; i < static_cast<int>(c.rows.size()); i++) {
      const int y = LIST_Y + 2 + 8 * i;
      const int bg = c.rows[i].marked ? normal[3] : normal[0];
      rectfill(bmp, LIST_X + 2, y, right, y + 7, bg);
      textout_ex(bmp, font, c.rows[i].text, LIST_X + 10, y, abeos_fg_color, bg);
   }
   if (c.below_top <= c.below_bottom)
      rectfill(bmp, LIST_X + 2, LIST_Y + c.below_top, right, LIST_Y + c.below_bottom, normal[0]);
   BEOS_RANGE range = {static_cast<int>(c.items.size()), static_cast<int>(c.rows.size()), c.d2};
   beos_box(bmp, LIST_X, LIST_Y, c.w, c.h, flags, BEOS_LIST, &range);
}

TEST_F(TextWidgets, ListBoxPaintsItsRowsThenItsFrame)
{
   for (const ListCase &c : list_cases) {
      SCOPED_TRACE(c.name);
      clear_to_color(screen, untouched());
      clear_to_color(want_, untouched());
      list_items = c.items;
      std::vector<char> marks(c.items.size(), 0);
      for (int k : c.marks)
         marks[k] = 1;
      DIALOG d = {d_abeos_list_proc, LIST_X, LIST_Y, c.w, c.h, 0, 0, 0, D_GOTFOCUS, c.d1, c.d2,
                  reinterpret_cast<void *>(list_callback), c.marks.empty() ? nullptr : marks.data(), nullptr};

      EXPECT_EQ(d_abeos_list_proc(MSG_DRAW, &d, 0), D_O_K);

      draw_list_picture(want_, c, D_GOTFOCUS);
      EXPECT_TRUE(same_pixels(screen, want_));
   }
}

TEST_F(TextWidgets, TextListLooksLikeAListBox)
{
   list_items = {"Human", "Cpu"};
   DIALOG d = {d_abeos_text_list_proc, LIST_X, LIST_Y, 60, 22, 0, 0, 0, 0, 1, 0,
               reinterpret_cast<void *>(list_callback), nullptr, nullptr};
   EXPECT_EQ(d_abeos_text_list_proc(MSG_DRAW, &d, 0), D_O_K);
   {
      BITMAP *text_list_screen = screen;
      screen = want_;
      d_abeos_list_proc(MSG_DRAW, &d, 0);
      screen = text_list_screen;
   }
   EXPECT_TRUE(same_pixels(screen, want_));
   EXPECT_EQ(getpixel(screen, LIST_X + 2, LIST_Y + 2 + 8), normal[3]);   // "Cpu" is current
}

// ------------------------------------------------------------------- text box

constexpr int BOX_X = 10;
constexpr int BOX_Y = 10;

// What the library's layout routine draws for the text at the given width,
// with the theme's colours, and the list frame over it.
void draw_textbox_picture(BITMAP *bmp, char *text, int first_line, bool wrap, int text_w, int w, int h,
                          int lines, int rows)
{
   BITMAP *kept = screen;
   screen = bmp;
   int counted = 0;
   _draw_textbox(text, &counted, 1, first_line, wrap, 8, BOX_X, BOX_Y, text_w, h, 0, abeos_fg_color, white,
                 abeos_mg_color);
   screen = kept;
   BEOS_RANGE range = {lines, rows, first_line};
   beos_box(bmp, BOX_X, BOX_Y, w, h, 0, BEOS_LIST, &range);
}

TEST_F(TextWidgets, TextBoxWhoseTextFitsLosesItsScrollOffset)
{
   char text[] = "hello world";
   DIALOG d = {d_abeos_textbox_proc, BOX_X, BOX_Y, 100, 40, 0, 0, 0, 0, 0, 3, text, nullptr, nullptr};

   EXPECT_EQ(d_abeos_textbox_proc(MSG_DRAW, &d, 0), D_O_K);

   EXPECT_EQ(d.d1, 1);
   EXPECT_EQ(d.d2, 0);
   draw_textbox_picture(want_, text, 0, true, 99, 100, 40, 1, 4);
   EXPECT_TRUE(same_pixels(screen, want_));
}

TEST_F(TextWidgets, TextBoxTooLongKeepsItsOffsetAndLeavesRoomForTheBar)
{
   char text[] = "one two three four five six seven eight nine ten eleven twelve thirteen";
   DIALOG d = {d_abeos_textbox_proc, BOX_X, BOX_Y, 100, 40, 0, 0, 0, 0, 0, 2, text, nullptr, nullptr};

   d_abeos_textbox_proc(MSG_DRAW, &d, 0);

   ASSERT_GT(d.d1, 4);
   EXPECT_EQ(d.d2, 2);
   draw_textbox_picture(want_, text, 2, true, 89, 100, 40, d.d1, 4);
   EXPECT_TRUE(same_pixels(screen, want_));
   EXPECT_EQ(getpixel(screen, BOX_X + 100 - 13, BOX_Y + 10), shadow_color);   // the line left of the bar
}

// D_SELECTED turns word wrap off; a tab then stays one piece of 8 spaces,
// which at this width takes a line of its own.
TEST_F(TextWidgets, TextBoxWithSelectedLaysOutWithoutWordWrap)
{
   char text[] = "x\ty";
   DIALOG wrapped = {d_abeos_textbox_proc, BOX_X, BOX_Y, 72, 60, 0, 0, 0, 0, 0, 0, text, nullptr, nullptr};
   DIALOG unwrapped = wrapped;
   unwrapped.flags = D_SELECTED;
   d_abeos_textbox_proc(MSG_DRAW, &wrapped, 0);
   d_abeos_textbox_proc(MSG_DRAW, &unwrapped, 0);
   EXPECT_EQ(wrapped.d1, 2);
   EXPECT_EQ(unwrapped.d1, 3);
}

// The library's layout loops for ever when a line cannot hold one piece of
// the text; each case runs in a child process that a 3 second alarm kills.
struct NarrowBox {
   const char *name;
   const char *text;
   int w;
   int flags;
   int lines_after_start;   // what MSG_START leaves in d1
};

const NarrowBox narrow_boxes[] = {
   {"narrower than one character", "a", 14, 0, 0},
   {"zero width", "hello", 0, 0, 0},
   {"negative width", "hello", -20, 0, 0},
   {"tab without word wrap", "x\ty", 70, D_SELECTED, 0},
   {"spaces without word wrap", "   ", 14, D_SELECTED, 0},
   {"room to measure but not to draw", "a", 15, 0, 1},
   {"tab: room to measure but not to draw", "x\ty", 71, D_SELECTED, 3},
   {"wide enough", "a\tb", 22, 0, 2},
};

// Starts and draws the box, then ends the process: status 0 when MSG_START
// counted the lines it should.
void start_and_draw(const NarrowBox &n)
{
   alarm(3);
   char text[16];
   ustrzcpy(text, sizeof text, n.text);
   DIALOG d = {d_abeos_textbox_proc, BOX_X, BOX_Y, n.w, 40, 0, 0, 0, n.flags, 0, 0, text, nullptr, nullptr};
   d_abeos_textbox_proc(MSG_START, &d, 0);
   const int lines = d.d1;
   d_abeos_textbox_proc(MSG_DRAW, &d, 0);
   std::exit(lines == n.lines_after_start ? 0 : 2);
}

TEST_F(TextWidgets, TextBoxNeverHangsOnANarrowWidth)
{
   for (const NarrowBox &n : narrow_boxes) {
      SCOPED_TRACE(n.name);
      EXPECT_EXIT(start_and_draw(n), ::testing::ExitedWithCode(0), "");
   }
}

TEST_F(TextWidgets, TextBoxTooNarrowToLayOutIsAnEmptyFrame)
{
   char text[] = "a";
   DIALOG d = {d_abeos_textbox_proc, BOX_X, BOX_Y, 15, 40, 0, 0, 0, 0, 0, 0, text, nullptr, nullptr};
   // Wide enough to count the line, too narrow to draw it once the margin is
   // taken. Should the guard fail, the alarm ends the run instead of a hang.
   alarm(5);
   d_abeos_textbox_proc(MSG_DRAW, &d, 0);
   alarm(0);
   EXPECT_EQ(d.d1, 1);
   rectfill(want_, BOX_X + 2, BOX_Y + 2, BOX_X + 15 - 3, BOX_Y + 40 - 3, white);
   BEOS_RANGE range = {1, 4, 0};
   beos_box(want_, BOX_X, BOX_Y, 15, 40, 0, BEOS_LIST, &range);
   EXPECT_TRUE(same_pixels(screen, want_));
}

}  // namespace
