// The theme's button family: the push button's own behaviour, the boxes
// that ignore everything, messages handed to the library's procedures, and
// each widget's picture against the box renderer's.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "abeos/abeos_internal.h"
#include "support/theme_fixture.h"

namespace {

// Finds drawing by colour alone, so a pixel repainted in the fill colour goes unnoticed. The
// bitmap must have been cleared to untouched() beforehand.
bool is_untouched(BITMAP *bmp)
{
   for (int y = 0; y < bmp->h; y++)
      for (int x = 0; x < bmp->w; x++)
         if (getpixel(bmp, x, y) != untouched())
            return false;
   return true;
}

using ThemeWidgets = ThemeDrawingTest;

// ---------------------------------------------------------------- push button

// What the dp3 callback saw, and what it answers.
int callback_calls = 0;
DIALOG *callback_object = nullptr;
int callback_answer = D_O_K;

// The callback gets nothing but the dialog, so it reports to the tests through globals. They
// outlive a test, which is why PushButton::SetUp resets them.
int record_callback(DIALOG *d)
{
   callback_calls++;
   callback_object = d;
   return callback_answer;
}

// A push button wrapped as a picture button would be: counts the redraws
// that reach the object's own procedure, and answers them with draw_answer.
int push_draws = 0;
int push_draw_answer = D_O_K;

// The tests call d_abeos_push_proc directly and leave this wrapper in the dialog's proc field. A
// draw is therefore counted when the push button sends MSG_DRAW to its object, not when it paints
// by itself.
int counting_push_proc(int msg, DIALOG *d, int c)
{
   int r = d_abeos_push_proc(msg, d, c);
   if (msg == MSG_DRAW) {
      push_draws++;
      r |= push_draw_answer;
   }
   return r;
}

class PushButton : public ThemeWidgets {
protected:
   void SetUp() override
   {
      ThemeWidgets::SetUp();
      callback_calls = 0;
      callback_object = nullptr;
      callback_answer = D_O_K;
      push_draws = 0;
      push_draw_answer = D_O_K;
   }

   DIALOG button(int flags, bool with_callback)
   {
      // The button's key is 'g', so the 'q' in plain_messages is foreign to it. The dialog points
      // at label_ and must not outlive the fixture.
      DIALOG d = {counting_push_proc, 20, 10, 60, 20, 0, 0, 'g', flags, 0, 0, label_, nullptr,
                  with_callback ? reinterpret_cast<void *>(record_callback) : nullptr};
      return d;
   }

   char label_[8] = "&Go";
};

struct PlainMessage {
   const char *name;
   int msg;
   int c;
};

const PlainMessage plain_messages[] = {
   {"start", MSG_START, 0},
   {"end", MSG_END, 0},
   {"got focus", MSG_GOTFOCUS, 0},
   {"lost focus", MSG_LOSTFOCUS, 0},
   {"want focus", MSG_WANTFOCUS, 0},
   {"idle", MSG_IDLE, 0},
   {"got mouse", MSG_GOTMOUSE, 0},
   {"a key that is not its own", MSG_CHAR, 'q'},
   {"a click released outside it", MSG_CLICK, 0},
};

TEST_F(PushButton, AnswersWithoutCloseAreTheLibraryButtonsAndRunNoCallback)
{
   for (const PlainMessage &m : plain_messages) {
      SCOPED_TRACE(m.name);
      DIALOG d = button(0, true);
      // The twin gets D_EXIT because the push button sets that flag on itself. Without it the
      // library's button is a toggle, and the two would not be compared in the same state.
      DIALOG twin = button(D_EXIT, true);
      const int library_answer = d_button_proc(m.msg, &twin, m.c);
      // D_CLOSE means an activation, where the push button's answer differs from the library's on
      // purpose, so the table must hold no such message.
      ASSERT_FALSE(library_answer & D_CLOSE);

      EXPECT_EQ(d_abeos_push_proc(m.msg, &d, m.c), library_answer);
      EXPECT_EQ(callback_calls, 0);
      EXPECT_EQ(push_draws, 0);
   }
}

TEST_F(PushButton, WantsTheFocusLikeAButton)
{
   DIALOG d = button(0, true);
   EXPECT_EQ(d_abeos_push_proc(MSG_WANTFOCUS, &d, 0), D_WANTFOCUS);
}

TEST_F(PushButton, ActivationWithoutCallbackKeepsTheDialogOpen)
{
   DIALOG d = button(0, false);
   // With D_EXIT set, the library's button answers MSG_KEY with D_CLOSE. The push button takes
   // that as its activation, redraws, and drops the D_CLOSE, which leaves D_O_K.
   EXPECT_EQ(d_abeos_push_proc(MSG_KEY, &d, 0), D_O_K);
   EXPECT_EQ(push_draws, 1);
}

TEST_F(PushButton, ActivationRedrawsThroughTheObjectsOwnProcedureThenRunsTheCallback)
{
   DIALOG d = button(0, true);
   callback_answer = D_CLOSE | D_REDRAW;
   push_draw_answer = D_REDRAWME;

   // The D_CLOSE here is the callback's, as the library button's own is removed. The D_REDRAWME
   // from the redraw does not reach this answer.
   EXPECT_EQ(d_abeos_push_proc(MSG_KEY, &d, 0), D_CLOSE | D_REDRAW);
   EXPECT_EQ(push_draws, 1);
   EXPECT_EQ(callback_calls, 1);
   EXPECT_EQ(callback_object, &d);
   // The redraw went through object_message, which turns D_REDRAWME into D_DIRTY.
   EXPECT_TRUE(d.flags & D_DIRTY);

   // And it painted the button's face.
   BEOS_LABEL label = {label_};
   // d.flags is read after the activation, so it also holds D_DIRTY, set once the face was
   // painted. The pictures match only while beos_box gives that flag no effect.
   beos_box(want_, d.x, d.y, d.w, d.h, d.flags, BEOS_BUTTON, &label);
   EXPECT_TRUE(same_pixels(screen, want_));
}

TEST_F(PushButton, CallbackAnswerIsAddedToTheButtonsOwn)
{
   DIALOG d = button(0, true);
   callback_answer = D_REDRAWME;
   EXPECT_EQ(d_abeos_push_proc(MSG_KEY, &d, 0), D_REDRAWME);
   EXPECT_EQ(callback_calls, 1);
}

TEST_F(PushButton, HiddenButtonIsNotRedrawnButStillRunsItsCallback)
{
   DIALOG d = button(D_HIDDEN, true);
   // object_message passes no MSG_DRAW on to a hidden object, so the count stays 0. The callback
   // does not depend on that redraw.
   EXPECT_EQ(d_abeos_push_proc(MSG_KEY, &d, 0), D_O_K);
   EXPECT_EQ(push_draws, 0);
   EXPECT_EQ(callback_calls, 1);
   EXPECT_TRUE(is_untouched(screen));
}

TEST_F(PushButton, KeepsExitForGood)
{
   DIALOG d = button(D_GOTFOCUS, true);
   d_abeos_push_proc(MSG_START, &d, 0);
   // Exact equality shows that MSG_START adds D_EXIT and changes no other flag. The check after
   // the later messages looks at D_EXIT alone.
   EXPECT_EQ(d.flags, D_GOTFOCUS | D_EXIT);
   d_abeos_push_proc(MSG_IDLE, &d, 0);
   d_abeos_push_proc(MSG_KEY, &d, 0);
   EXPECT_TRUE(d.flags & D_EXIT);
}

// ------------------------------------------------------- boxes that do nothing

struct InertProc {
   const char *name;
   DIALOG_PROC proc;
};

const InertProc inert_procs[] = {
   {"box", d_abeos_box_proc},
   {"shadow box", d_abeos_shadow_box_proc},
   {"window", d_abeos_window_proc},
};

const PlainMessage ignored_messages[] = {
   {"start", MSG_START, 0},
   {"want focus", MSG_WANTFOCUS, 0},
   {"got focus", MSG_GOTFOCUS, 0},
   {"click", MSG_CLICK, 0},
   {"double click", MSG_DCLICK, 0},
   {"key", MSG_KEY, 0},
   {"char", MSG_CHAR, 'a'},
   {"want mouse", MSG_WANTMOUSE, 0},
   {"idle", MSG_IDLE, 0},
};

TEST_F(ThemeWidgets, BoxesAndWindowIgnoreFocusClicksAndKeys)
{
   char title[] = "Title";
   for (const InertProc &p : inert_procs) {
      for (const PlainMessage &m : ignored_messages) {
         SCOPED_TRACE(std::string(p.name) + ", " + m.name);
         // A fresh dialog for each of the 3 * 9 combinations keeps a flag set by one message from
         // being blamed on the next.
         DIALOG d = {p.proc, 10, 10, 80, 40, 0, 0, 0, 0, 0, 0, title, nullptr, nullptr};
         EXPECT_EQ(p.proc(m.msg, &d, m.c), D_O_K);
         EXPECT_EQ(d.flags, 0);
      }
   }
   EXPECT_TRUE(is_untouched(screen));
}

// ------------------------------------------- messages the library handles

TEST_F(ThemeWidgets, OtherMessagesReachTheLibrarysProcedures)
{
   char label[] = "Sound";
   DIALOG check = {d_abeos_check_proc, 10, 10, 80, 14, 0, 0, 0, 0, 0, 0, label, nullptr, nullptr};
   EXPECT_EQ(d_abeos_check_proc(MSG_WANTFOCUS, &check, 0), D_WANTFOCUS);
   d_abeos_check_proc(MSG_KEY, &check, 0);   // the library's button toggles
   EXPECT_TRUE(check.flags & D_SELECTED);

   DIALOG radio = {d_abeos_radio_proc, 10, 30, 80, 14, 0, 0, 0, 0, 1, 0, label, nullptr, nullptr};
   EXPECT_EQ(d_abeos_radio_proc(MSG_WANTFOCUS, &radio, 0), D_WANTFOCUS);

   // D_EXIT makes the library's button answer D_CLOSE instead of toggling. The plain theme button
   // must pass that on, unlike the push button, which removes it.
   DIALOG button = {d_abeos_button_proc, 10, 50, 80, 14, 0, 0, 0, D_EXIT, 0, 0, label, nullptr, nullptr};
   EXPECT_EQ(d_abeos_button_proc(MSG_KEY, &button, 0), D_CLOSE);

   BITMAP *picture = create_bitmap(8, 8);
   DIALOG icon = {d_abeos_icon_proc, 10, 70, 20, 20, 0, 0, 0, D_EXIT, 0, 0, picture, nullptr, nullptr};
   EXPECT_EQ(d_abeos_icon_proc(MSG_KEY, &icon, 0), D_CLOSE);
   destroy_bitmap(picture);

   DIALOG slider = {d_abeos_slider_proc, 10, 90, 100, 20, 0, 0, 0, 0, 10, 5, nullptr, nullptr, nullptr};
   EXPECT_EQ(d_abeos_slider_proc(MSG_WANTFOCUS, &slider, 0), D_WANTFOCUS);
   // MSG_CHAR carries the scan code above the low byte, which holds the ASCII code, hence the
   // shift. One step to the right takes the slider from 5 to 6, within its maximum of 10.
   d_abeos_slider_proc(MSG_CHAR, &slider, KEY_RIGHT << 8);
   EXPECT_EQ(slider.d2, 6);
}

// ------------------------------------------------------------------- pictures

enum class Record { NONE, LABEL, RANGE };

struct PictureCase {
   const char *name;
   DIALOG_PROC proc;
   int flags;
   const char *dp;   // label or title; null for none
   int d1, d2;
   int kind;         // what the renderer must have drawn
   // Picks what beos_box is given: a label, a range or a null pointer. It has to suit the kind,
   // because the untyped pointer does not tell the renderer which struct it points to.
   Record record;
};

const PictureCase picture_cases[] = {
   {"box", d_abeos_box_proc, 0, nullptr, 0, 0, BEOS_BUTTON, Record::NONE},
   {"focused shadow box", d_abeos_shadow_box_proc, D_GOTFOCUS, nullptr, 0, 0, BEOS_BUTTON, Record::NONE},
   {"button", d_abeos_button_proc, 0, "&Ok", 0, 0, BEOS_BUTTON, Record::LABEL},
   {"pressed button", d_abeos_button_proc, D_SELECTED, "&Ok", 0, 0, BEOS_BUTTON, Record::LABEL},
   {"push button", d_abeos_push_proc, D_GOTFOCUS, "Play >", 0, 0, BEOS_BUTTON, Record::LABEL},
   {"checked focused check box", d_abeos_check_proc, D_SELECTED | D_GOTFOCUS, "Sound", 0, 0, BEOS_CHECK,
    Record::LABEL},
   {"disabled radio button", d_abeos_radio_proc, D_DISABLED, "Cpu", 0, 0, BEOS_RADIO, Record::LABEL},
   {"slider at half", d_abeos_slider_proc, 0, nullptr, 10, 5, BEOS_SLIDER, Record::RANGE},
   {"slider with maximum 1", d_abeos_slider_proc, D_GOTFOCUS, nullptr, 1, 1, BEOS_SLIDER, Record::RANGE},
   {"window with title", d_abeos_window_proc, 0, "Login", 0, 0, BEOS_WINDOW, Record::LABEL},
   {"window without title", d_abeos_window_proc, 0, nullptr, 0, 0, BEOS_WINDOW, Record::NONE},
};

TEST_F(ThemeWidgets, DrawsEachWidgetAsItsBoxKind)
{
   for (const PictureCase &p : picture_cases) {
      SCOPED_TRACE(p.name);
      clear_to_color(screen, untouched());
      clear_to_color(want_, untouched());
      DIALOG d = {p.proc, 12, 8, 110, 30, 0, 0, 0, p.flags, p.d1, p.d2, const_cast<char *>(p.dp), nullptr,
                  nullptr};

      EXPECT_EQ(p.proc(MSG_DRAW, &d, 0), D_O_K);

      BEOS_LABEL label = {p.dp};
      // The order is total, visible amount, position, so the slider at half gives {10, 1, 5}. Both
      // records are built for each case, but at most one is passed on.
      BEOS_RANGE range = {p.d1, 1, p.d2};
      void *record = p.record == Record::LABEL ? static_cast<void *>(&label)
                   : p.record == Record::RANGE ? static_cast<void *>(&range)
                                               : nullptr;
      beos_box(want_, d.x, d.y, d.w, d.h, p.flags, p.kind, record);
      EXPECT_TRUE(same_pixels(screen, want_));
   }
}

TEST_F(ThemeWidgets, IconButtonStretchesItsPictureInsideTheFaceWhetherPressedOrNot)
{
   BITMAP *picture = create_bitmap(4, 4);
   clear_to_color(picture, makecol(200, 0, 0));
   // Two corners in colours of their own make a mirrored, turned or shifted picture show up in the
   // comparison.
   putpixel(picture, 0, 0, makecol(0, 200, 0));
   putpixel(picture, 3, 3, makecol(0, 0, 200));

   for (int flags : {0, D_SELECTED}) {
      SCOPED_TRACE(flags);
      clear_to_color(screen, untouched());
      clear_to_color(want_, untouched());
      DIALOG d = {d_abeos_icon_proc, 10, 10, 24, 20, 0, 0, 0, flags, 0, 0, picture, nullptr, nullptr};

      EXPECT_EQ(d_abeos_icon_proc(MSG_DRAW, &d, 0), D_O_K);

      beos_box(want_, 10, 10, 24, 20, flags, BEOS_BUTTON, nullptr);
      // The face keeps a border of 2 pixels: a 24 by 20 button leaves 20 by 16 at (12, 12), so
      // each source pixel becomes 5 by 4. The position is the same for both flags, so pressing
      // must not move the picture.
      stretch_sprite(want_, picture, 12, 12, 20, 16);
      EXPECT_TRUE(same_pixels(screen, want_));
      EXPECT_EQ(rgb_at(screen, 12, 12), 0x00c800);   // the picture's corner at the inset
   }
   destroy_bitmap(picture);
}

TEST_F(ThemeWidgets, MenuIsDrawnByTheLibraryThroughTheThemesHooks)
{
   char file[] = "&File";
   char help[] = "&Help";
   // The empty last entry ends the menu, since the library stops at a null text.
   MENU bar[] = {{file, nullptr, nullptr, 0, nullptr}, {help, nullptr, nullptr, 0, nullptr}, {}};
   DIALOG d = {d_abeos_menu_proc, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0, bar, nullptr, nullptr};
   // The dialog starts with no size. On MSG_START the library measures the menu and fills in the
   // width and height, which the corner checks below depend on.
   d_abeos_menu_proc(MSG_START, &d, 0);
   ASSERT_GT(d.w, 0);

   d_abeos_menu_proc(MSG_DRAW, &d, 0);

   // The frame of a bar is outlined in menu[3]; the library's own look is not.
   EXPECT_EQ(getpixel(screen, d.x, d.y), menu[3]);
   EXPECT_EQ(getpixel(screen, d.x + d.w - 1, d.y + d.h - 1), menu[3]);
}

}  // namespace
