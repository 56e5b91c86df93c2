// The dispatch layer: which theme procedure a forwarder reaches, and what
// happens with no theme, an empty slot, a null record and repeated installs.
#include <gtest/gtest.h>

#include "agup/agup.h"

namespace {

// A fake look whose procedures count their calls and remember what they got.
struct Calls {
   // The two counters add up over a test, while the four fields below them are overwritten by each
   // procedure call and so describe only the latest one.
   int init = 0;
   int shutdown = 0;
   int slot = -1;        // which dialog slot ran last, -1 for none
   int msg = -1;
   DIALOG *d = nullptr;
   int c = -1;
};
// Theme procedures are plain function pointers with no room for a context argument, so they record
// into this one global. SetUp resets it, which lets each fixture test count from zero.
Calls calls;

// The theme record points at these two variables, so their values can change after the record is
// built. They are not reset between tests; fake_init overwrites them at each install.
int fake_fg = 0;
int fake_bg = 0;

void fake_init(void)
{
   // Counting comes first because the colours derive from the count: the first run gives 101 and
   // 201, the second 102 and 202, so a test can tell which run a colour came from.
   calls.init++;
   // Colours are only valid once the initialiser has run.
   fake_fg = 100 + calls.init;
   fake_bg = 200 + calls.init;
}

void fake_shutdown(void)
{
   calls.shutdown++;
}

// The slot number is a template argument, so each slot gets a separate function with the plain
// DIALOG_PROC signature.
template <int Slot>
int fake_proc(int msg, DIALOG *d, int c)
{
   calls.slot = Slot;
   calls.msg = msg;
   calls.d = d;
   calls.c = c;
   // The 0x1000 base keeps even slot 0 (answer 0x1000) distinct from D_O_K, which is 0.
   return 0x1000 + Slot;   // a distinct answer per slot
}

THEME make_fake_theme()
{
   // Initialisation is by position: fake_proc<N> must land in the member that the forwarders table
   // pairs with slot_number N.
   return THEME{&fake_fg, &fake_bg, fake_init, fake_shutdown,
                fake_proc<0>, fake_proc<1>, fake_proc<2>, fake_proc<3>, fake_proc<4>,
                fake_proc<5>, fake_proc<6>, fake_proc<7>, fake_proc<8>, fake_proc<9>,
                fake_proc<10>, fake_proc<11>, fake_proc<12>, fake_proc<13>};
}

struct Forwarder {
   const char *name;
   DIALOG_PROC proc;
   // A pointer to member, so a test can clear the matching slot of any THEME with `theme.*slot`.
   DIALOG_PROC THEME::*slot;
   // Must also equal the entry's index in forwarders, since the empty-slot test uses it to find
   // the next entry.
   int slot_number;   // position among the fourteen dialog slots
};

const Forwarder forwarders[] = {
   {"box", d_agup_box_proc, &THEME::box_proc, 0},
   {"shadow_box", d_agup_shadow_box_proc, &THEME::shadow_box_proc, 1},
   {"button", d_agup_button_proc, &THEME::button_proc, 2},
   {"push", d_agup_push_proc, &THEME::push_proc, 3},
   {"check", d_agup_check_proc, &THEME::check_proc, 4},
   {"radio", d_agup_radio_proc, &THEME::radio_proc, 5},
   {"icon", d_agup_icon_proc, &THEME::icon_proc, 6},
   {"edit", d_agup_edit_proc, &THEME::edit_proc, 7},
   {"list", d_agup_list_proc, &THEME::list_proc, 8},
   {"text_list", d_agup_text_list_proc, &THEME::text_list_proc, 9},
   {"textbox", d_agup_textbox_proc, &THEME::textbox_proc, 10},
   {"slider", d_agup_slider_proc, &THEME::slider_proc, 11},
   {"menu", d_agup_menu_proc, &THEME::menu_proc, 12},
   {"window", d_agup_window_proc, &THEME::window_proc, 13},
};

const int messages[] = {MSG_START, MSG_END, MSG_DRAW, MSG_CLICK, MSG_KEY, MSG_CHAR,
                        MSG_WANTFOCUS, MSG_GOTFOCUS, MSG_IDLE};

// Every forwarder answers every message with 0 and reaches no procedure.
void expect_all_forwarders_silent(const char *why)
{
   DIALOG d = {};
   for (const Forwarder &f : forwarders) {
      for (int msg : messages) {
         // Reset before each call, or a slot left by an earlier call would look like a procedure
         // reached now.
         calls.slot = -1;
         EXPECT_EQ(f.proc(msg, &d, 'k'), D_O_K) << why << ": d_agup_" << f.name << "_proc, msg " << msg;
         EXPECT_EQ(calls.slot, -1) << why << ": d_agup_" << f.name << "_proc reached a procedure";
      }
   }
}

class AgupTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      agup_init(nullptr);   // start from "no theme" without running any finaliser
      calls = Calls{};
      theme_ = make_fake_theme();
   }
   // Uninstalls while theme_ still exists, so no forwarder keeps a fake theme into the next test.
   void TearDown() override { agup_init(nullptr); }
   THEME theme_;
};

// Runs first in a fresh process (ctest runs each test on its own), before
// anything has installed a theme.
TEST(AgupInitialState, EveryForwarderIsANoOpBeforeAnyInstall)
{
   // A plain TEST, because the fixture's SetUp would already have called agup_init.
   expect_all_forwarders_silent("before agup_init");
   // Zero holds only while no theme has been installed in this process: uninstalling keeps the
   // last colours.
   EXPECT_EQ(agup_fg_color, 0);
   EXPECT_EQ(agup_bg_color, 0);
}

TEST_F(AgupTest, EachForwarderCallsItsOwnSlotWithTheSameArguments)
{
   agup_init(&theme_);
   for (const Forwarder &f : forwarders) {
      DIALOG d = {};
      calls.slot = -1;
      // The last argument is wider than one byte, so a forwarder that cut it to a char would pass
      // 0x42 and fail below.
      const int answer = f.proc(MSG_CHAR, &d, 0x4142);
      EXPECT_EQ(calls.slot, f.slot_number) << "d_agup_" << f.name << "_proc";
      EXPECT_EQ(answer, 0x1000 + f.slot_number) << "d_agup_" << f.name << "_proc changed the answer";
      EXPECT_EQ(calls.msg, MSG_CHAR);
      EXPECT_EQ(calls.d, &d);
      EXPECT_EQ(calls.c, 0x4142);
   }
}

TEST_F(AgupTest, InstallRunsTheInitialiserThenCopiesItsColours)
{
   agup_init(&theme_);
   EXPECT_EQ(calls.init, 1);
   EXPECT_EQ(calls.shutdown, 0);
   // fake_init sets 101 / 201: the copy is taken after it ran.
   EXPECT_EQ(agup_fg_color, 101);
   EXPECT_EQ(agup_bg_color, 201);
}

TEST_F(AgupTest, AnEmptySlotAnswersZeroForEveryMessage)
{
   for (const Forwarder &f : forwarders) {
      // Rebuilt each round so that exactly one slot is empty; otherwise the slots cleared in
      // earlier rounds would stay empty.
      theme_ = make_fake_theme();
      theme_.*f.slot = nullptr;
      agup_init(&theme_);
      DIALOG d = {};
      for (int msg : messages) {
         calls.slot = -1;
         EXPECT_EQ(f.proc(msg, &d, 0), D_O_K) << "empty " << f.name << " slot, msg " << msg;
         EXPECT_EQ(calls.slot, -1);
      }
      // The other slots still forward.
      const Forwarder &other = forwarders[(f.slot_number + 1) % 14];
      // The loop above left calls.slot at -1, so a match proves this call got through. For the
      // last entry, (13 + 1) % 14 wraps to slot 0.
      other.proc(MSG_DRAW, &d, 0);
      EXPECT_EQ(calls.slot, other.slot_number) << "with an empty " << f.name << " slot";
   }
}

TEST_F(AgupTest, NullRecordAfterAThemeUninstallsWithoutFinaliser)
{
   agup_init(&theme_);
   agup_init(nullptr);
   EXPECT_EQ(calls.shutdown, 0) << "agup_init(NULL) must not run the finaliser";
   EXPECT_EQ(calls.init, 1);
   EXPECT_EQ(agup_fg_color, 101) << "the old theme's colours are kept";
   EXPECT_EQ(agup_bg_color, 201);
   expect_all_forwarders_silent("after agup_init(NULL)");
   // The finaliser count stays at 0 only if the null install really dropped the theme, rather than
   // just silencing the forwarders.
   agup_shutdown();
   EXPECT_EQ(calls.shutdown, 0) << "nothing is installed any more";
}

TEST_F(AgupTest, InstallingTwiceRunsTheInitialiserTwiceAndKeepsTheRecord)
{
   agup_init(&theme_);
   agup_init(&theme_);
   EXPECT_EQ(calls.init, 2);
   EXPECT_EQ(calls.shutdown, 0) << "re-installing does not finalise the old install";
   // 102 is the second run's colour, so the copy is taken again at each install and not just at
   // the first.
   EXPECT_EQ(agup_fg_color, 102);
   EXPECT_EQ(agup_bg_color, 202);
   DIALOG d = {};
   EXPECT_EQ(d_agup_button_proc(MSG_DRAW, &d, 0), 0x1000 + 2);
}

TEST_F(AgupTest, InstallingAnotherThemeReplacesTheFirst)
{
   THEME second = make_fake_theme();
   // 42 lies outside the slots 0 to 13 of the ordinary fake theme, so the answer 0x1000 + 42 can
   // come only from the second record.
   second.button_proc = fake_proc<42>;
   agup_init(&theme_);
   agup_init(&second);
   DIALOG d = {};
   EXPECT_EQ(d_agup_button_proc(MSG_DRAW, &d, 0), 0x1000 + 42);
}

TEST_F(AgupTest, ShutdownRunsTheFinaliserOnceAndUninstalls)
{
   agup_init(&theme_);
   agup_shutdown();
   EXPECT_EQ(calls.shutdown, 1);
   EXPECT_EQ(agup_fg_color, 101) << "the colours keep their last values";
   EXPECT_EQ(agup_bg_color, 201);
   expect_all_forwarders_silent("after agup_shutdown");
   // Calls again with the theme already gone; the count must stay at 1.
   agup_shutdown();
   EXPECT_EQ(calls.shutdown, 1) << "a second shutdown has nothing to finalise";
}

TEST_F(AgupTest, ShutdownWithNoThemeDoesNothing)
{
   // SetUp has left no theme installed, so there is no finaliser to reach.
   agup_shutdown();
   EXPECT_EQ(calls.init, 0);
   EXPECT_EQ(calls.shutdown, 0);
   expect_all_forwarders_silent("after agup_shutdown with no theme");
}

}  // namespace
