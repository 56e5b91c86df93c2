// F10's screenshot, the picture buttons with their toggles, the display
// switch and the seat-type lists, without a display.
#include <gtest/gtest.h>

#include <allegro.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "agup/agup.h"
#include "platform/platform.h"
#include "support/allegro_env.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/display/display.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/screens/commands.h"
#include "tarnowen/screens/screens.h"
#include "tarnowen/screens/startup.h"
#include "tarnowen/settings/settings.h"
#include "tarnowen/widgets/game_widgets.h"
#include "tarnowen/widgets/seat_list.h"

namespace {

using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

// Takes the colour as 0xRRGGBB and splits it into bytes: 0xFFFF00 becomes 255, 255, 0. The pixel
// value from makecol depends on the colour depth in force, so Allegro must be set up first. The
// caller owns the bitmap.
Bitmap solid(int w, int h, int rgb)
{
   Bitmap b(create_bitmap(w, h));
   clear_to_color(b.get(), makecol((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255));
   return b;
}

// Every alert the commands show, with its texts as given (null kept apart
// from the empty text).
struct AlertCall {
   // The texts are copied into strings, so they can be checked after the call that showed them has
   // returned.
   std::string s1, s2, s3, b1;
   bool has_b2;
   int c1, c2;
};
std::vector<AlertCall> alerts;
// Alerts, mode requests and theme installs share this one list, which lets a test check their
// order across different seams.
std::vector<std::string> events;   // seam calls in the order they came

// The marker makes a missing line differ from an empty one: a test that expects "" fails when null
// was passed.
std::string or_null(const char *s) { return s ? s : "(null)"; }

// Stands in for Allegro's alert and returns 1, the answer for the first button, so no test waits
// for a key or a click.
int record_alert(const char *s1, const char *s2, const char *s3, const char *b1,
                 const char *b2, int c1, int c2)
{
   alerts.push_back({or_null(s1), or_null(s2), or_null(s3), or_null(b1), b2 != nullptr, c1, c2});
   events.push_back("alert");
   return 1;
}

// A theme that notes which of its procedures got which message; its list is
// the library's own, so a click really moves the selection.
std::vector<std::pair<std::string, int>> theme_calls;
// The theme holds pointers to its colours, so these must live as long as the theme does.
int theme_fg = 1, theme_bg = 2;
void theme_nothing(void) {}
std::vector<int> theme_flags_drawn;   // the flags each drawing of the themed button saw
// Notes the flags at the moment of drawing, because a procedure may change them for the drawing
// alone and put them back before it returns.
int fake_button(int msg, DIALOG *d, int c)
{
   theme_calls.push_back({"button", msg});
   if (msg == MSG_DRAW)
      theme_flags_drawn.push_back(d->flags);
   return D_O_K;
}
// Answers D_REDRAWME where fake_button answers D_O_K, so a test can tell which of the two results
// was passed on.
int fake_push(int msg, DIALOG *d, int c) { theme_calls.push_back({"push", msg}); return D_REDRAWME; }
THEME make_fake_theme()
{
   // Starts from all zeros, so a theme procedure not filled in below is null. A test that reaches
   // another kind of widget has to add its procedure here.
   THEME t{};
   t.fg_color = &theme_fg;
   t.bg_color = &theme_bg;
   t.theme_init = theme_nothing;
   t.theme_shutdown = theme_nothing;
   t.button_proc = fake_button;
   t.push_proc = fake_push;
   t.list_proc = d_list_proc;
   return t;
}
THEME fake_theme = make_fake_theme();

// Common ground for the tests that need a screen: a bitmap in place of the display, recorded
// alerts and the fake theme. Fixtures built on it call its SetUp first, since making bitmaps and
// colours needs Allegro running.
class CommandTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      // At 32 bits each colour channel keeps its full eight bits, so pixels can be compared
      // exactly.
      ensure_allegro(32);
      screen_ = std::make_unique<ScreenBitmap>(320, 200, makecol(10, 20, 30));
      alerts.clear();
      events.clear();
      theme_calls.clear();
      game_alert = record_alert;
      agup_init(&fake_theme);
   }
   // Puts back every seam that a test in this family replaces, including those set only by a
   // derived fixture or a test body. A newly replaced seam needs its line here, or it leaks into
   // the next test.
   void TearDown() override
   {
      agup_init(nullptr);
      game_alert = alert;
      game_save_bitmap = save_bitmap;
      game_set_gfx_mode = set_gfx_mode;
      game_init_theme = init_theme;
   }
   std::unique_ptr<ScreenBitmap> screen_;
};

// ---------------------------------------------------------------- screenshot

// Runs the test's body inside a fresh directory, as the game's working one.
class ScreenshotTest : public CommandTest {
protected:
   void SetUp() override
   {
      CommandTest::SetUp();
      // The old directory is noted before the move. If either step fails, googletest skips the
      // test body, so its files and its rm never touch the directory the tests were started from.
      ASSERT_NE(getcwd(old_dir_, sizeof old_dir_), nullptr);
      ASSERT_EQ(chdir(dir_.path().c_str()), 0);
   }
   void TearDown() override
   {
      // Leaves the directory while dir_ still exists, as members are destroyed only after
      // TearDown. The failure is not fatal, so the base class still restores its seams.
      if (chdir(old_dir_) != 0)
         ADD_FAILURE() << "could not return to " << old_dir_;
      CommandTest::TearDown();
   }

   // Makes an empty file, not a picture. That is enough to occupy a number, as the cases below
   // show.
   static void touch(const std::string &name)
   {
      FILE *f = std::fopen(name.c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fclose(f);
   }
   // access follows links, so a dangling link counts as absent here.
   static bool exists(const std::string &name) { return access(name.c_str(), F_OK) == 0; }

   TempDir dir_;
   char old_dir_[4096];
};

TEST_F(ScreenshotTest, TakesTheFirstFreeNumber)
{
   // Each case lists the files already there and the name that must be chosen. With 0 and 2
   // present the answer is 1: the lowest gap is filled, rather than the highest number continued.
   struct Case { const char *name; std::vector<std::string> present; const char *expected; } cases[] = {
      {"no screenshots yet", {}, "screenshot0.bmp"},
      {"a gap after 0", {"screenshot0.bmp", "screenshot2.bmp"}, "screenshot1.bmp"},
      {"no gap", {"screenshot0.bmp", "screenshot1.bmp", "screenshot2.bmp"}, "screenshot3.bmp"},
      {"other files do not count", {"screenshot.bmp", "screenshot1.bmp"}, "screenshot0.bmp"},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      // Clears the files of the previous case together with the screenshot it took, which would
      // otherwise occupy a number in this one.
      ASSERT_EQ(std::system("rm -f ./*.bmp"), 0);
      for (const std::string &f : c.present)
         touch(f);
      alerts.clear();

      EXPECT_EQ(take_screenshot(), D_O_K);

      // Fatal, because the lines below read alerts[0].
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0].s1, "Picture saved");
      EXPECT_EQ(alerts[0].s2, std::string("as ") + c.expected);
      EXPECT_EQ(alerts[0].s3, "");
      EXPECT_EQ(alerts[0].b1, "&Ok");
      EXPECT_FALSE(alerts[0].has_b2);
      // The shortcut key matches the letter marked by & in the button's text.
      EXPECT_EQ(alerts[0].c1, 'o');
      EXPECT_EQ(alerts[0].c2, 0);
      // Loading the file again proves that a whole picture of the screen's size was written, not
      // merely that a file exists.
      Bitmap saved(load_bitmap(c.expected, nullptr));
      ASSERT_TRUE(saved) << c.expected << " is not a picture";
      EXPECT_EQ(saved->w, 320);
      EXPECT_EQ(saved->h, 200);
   }
}

// Counts the entries of this process's descriptor directory. The total includes "." and ".." and
// the descriptor opendir itself holds, but these are the same in every call, so only the
// difference between two counts has a meaning.
int open_descriptors()
{
   int n = 0;
   DIR *dir = opendir("/proc/self/fd");
   while (readdir(dir))
      n++;
   closedir(dir);
   return n;
}

TEST_F(ScreenshotTest, ManyScreenshotsLeaveNoFileOpen)
{
   // Taken after the fixture is set up, so whatever Allegro and the test runner hold open is in
   // both counts.
   const int before = open_descriptors();
   constexpr int shots = 40;
   for (int i = 0; i < shots; i++)
      take_screenshot();
   EXPECT_EQ(open_descriptors(), before);
   for (int i = 0; i < shots; i++)
      EXPECT_TRUE(exists("screenshot" + std::to_string(i) + ".bmp")) << i;
   // Forty shots starting from number 0 end at 39.
   EXPECT_EQ(alerts.back().s2, "as screenshot39.bmp");
}

TEST_F(ScreenshotTest, AFailedSaveIsReportedWithItsReason)
{
   // A dangling link passes the probe (nothing can be read through it) but
   // cannot be written through either, whoever runs the test.
   ASSERT_EQ(symlink("no-such-dir/picture.bmp", "screenshot0.bmp"), 0);
   EXPECT_EQ(take_screenshot(), D_O_K);
   ASSERT_EQ(alerts.size(), 1u);
   EXPECT_EQ(alerts[0].s1, "Picture not saved");
   // The link points into a directory that does not exist, so opening it for writing fails with
   // ENOENT, and the alert must carry the system's text for that error.
   EXPECT_EQ(alerts[0].s2, std::string("as screenshot0.bmp: ") + std::strerror(ENOENT));
   EXPECT_EQ(alerts[0].b1, "&Ok");
   EXPECT_FALSE(alerts[0].has_b2);
}

// Fails as a save on a full disk would: errno is set before the non-zero return, since the reason
// in the alert is taken from it.
int refuse_save(const char *, BITMAP *, const RGB *)
{
   errno = ENOSPC;
   return -1;
}

TEST_F(ScreenshotTest, AFullDiskIsReportedAsSuch)
{
   // The base fixture's TearDown puts the real function back.
   game_save_bitmap = refuse_save;
   take_screenshot();
   ASSERT_EQ(alerts.size(), 1u);
   EXPECT_EQ(alerts[0].s1, "Picture not saved");
   EXPECT_EQ(alerts[0].s2, std::string("as screenshot0.bmp: ") + std::strerror(ENOSPC));
}

// ---------------------------------------------------------------- picture buttons

class PictureButtonTest : public CommandTest {
protected:
   void SetUp() override
   {
      CommandTest::SetUp();
      picture_ = solid(8, 6, 0xFFFF00);
      // The button only borrows the bitmap, and picture_ keeps it alive for the test. It is set
      // here because the picture cannot be made before Allegro is running.
      button_.dp2 = picture_.get();
   }
   Bitmap picture_;
   DIALOG button_{d_image_press_button_proc, 220, 160, 24, 24, 0, 0, 0, 0, 0, 0,
                  nullptr, nullptr, nullptr};
};

TEST_F(PictureButtonTest, DrawsItsPictureCentredAndOnePixelInWhenPressed)
{
   // Centre of a 24 by 24 button at (220, 160) for an 8 by 6 picture.
   struct Case { const char *name; int flags, left, top; } cases[] = {
      {"up", 0, 228, 169},
      {"pressed", D_SELECTED, 229, 170},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      // Wipes the picture of the previous case, whose pixels would overlap this one's.
      clear_to_color(screen, makecol(10, 20, 30));
      theme_calls.clear();
      button_.flags = c.flags;
      EXPECT_EQ(d_image_press_button_proc(MSG_DRAW, &button_, 0), D_O_K);
      // The left edge is 220 + (24 - 8) / 2 = 228 and the top is 160 + (24 - 6) / 2 = 169, so the
      // picture covers 228 to 235 by 169 to 174. Two opposite corners must be yellow and the
      // pixels just beyond each edge must not. For the pressed button this also shows that the
      // picture moved instead of growing.
      EXPECT_EQ(rgb_at(screen, c.left, c.top), 0xFFFF00);
      EXPECT_EQ(rgb_at(screen, c.left + 7, c.top + 5), 0xFFFF00);
      EXPECT_NE(rgb_at(screen, c.left - 1, c.top), 0xFFFF00);
      EXPECT_NE(rgb_at(screen, c.left, c.top - 1), 0xFFFF00);
      EXPECT_NE(rgb_at(screen, c.left + 8, c.top + 5), 0xFFFF00);
      EXPECT_NE(rgb_at(screen, c.left + 7, c.top + 6), 0xFFFF00);
      // The themed button is drawn first, beneath the picture.
      EXPECT_EQ(theme_calls, (std::vector<std::pair<std::string, int>>{{"button", MSG_DRAW}}));
      // The button started with a null label, so the procedure itself must have supplied the empty
      // one.
      EXPECT_STREQ(static_cast<const char *>(button_.dp), "");
   }
}

TEST_F(PictureButtonTest, EveryOtherMessageGoesToTheThemedPushButton)
{
   for (int msg : {MSG_START, MSG_CLICK, MSG_KEY, MSG_IDLE, MSG_END}) {
      SCOPED_TRACE(msg);
      theme_calls.clear();
      // Reset for each message, so that each one has to set the label and none can rely on the
      // message before it.
      button_.dp = nullptr;
      // This is the answer of fake_push, handed back unchanged.
      EXPECT_EQ(d_image_press_button_proc(msg, &button_, 0), D_REDRAWME);
      EXPECT_EQ(theme_calls, (std::vector<std::pair<std::string, int>>{{"push", msg}}));
      EXPECT_STREQ(static_cast<const char *>(button_.dp), "") << "no label on the button";
   }
}

TEST_F(PictureButtonTest, TogglesFollowTheirValuesPicture)
{
   // The pictures are told apart by their addresses, so their colours do not matter.
   Bitmap window_pic = solid(4, 4, 1), full_pic = solid(4, 4, 2);
   Bitmap off_pic = solid(4, 4, 3), on_pic = solid(4, 4, 4);
   // The index is the value of the flag: windowed at 1 selects windowed_button[1], here full_pic.
   // The arrays only borrow these bitmaps, which end with the test, so another test that uses a
   // toggle has to fill them for itself.
   windowed_button[0] = window_pic.get();
   windowed_button[1] = full_pic.get();
   sound_button[0] = off_pic.get();
   sound_button[1] = on_pic.get();

   struct Toggle { const char *name; DIALOG_PROC proc; int *value; BITMAP *pictures[2]; } toggles[] = {
      {"display mode", d_windowed_button_proc, &windowed, {window_pic.get(), full_pic.get()}},
      {"sound", d_sound_button_proc, &sound_status, {off_pic.get(), on_pic.get()}},
   };
   for (const Toggle &t : toggles) {
      SCOPED_TRACE(t.name);
      DIALOG d{t.proc, 220, 160, 24, 24, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
      *t.value = 1;
      EXPECT_EQ(t.proc(MSG_START, &d, 0), D_REDRAWME);
      EXPECT_EQ(d.dp2, t.pictures[1]);

      // Nothing changed: the idle pass goes on to the push button.
      theme_calls.clear();
      EXPECT_EQ(t.proc(MSG_IDLE, &d, 0), D_REDRAWME);
      // One call means the message went through to the themed push button. The return value alone
      // cannot show this, as a changed toggle answers D_REDRAWME too.
      EXPECT_EQ(theme_calls.size(), 1u);
      EXPECT_EQ(d.dp2, t.pictures[1]);

      *t.value = 0;
      theme_calls.clear();
      // When the value has changed, the idle pass swaps the picture and asks for a redraw itself,
      // without passing the message to the theme.
      EXPECT_EQ(t.proc(MSG_IDLE, &d, 0), D_REDRAWME);
      EXPECT_EQ(d.dp2, t.pictures[0]);
      EXPECT_TRUE(theme_calls.empty());

      // Only start and idle look at the value.
      *t.value = 1;
      EXPECT_EQ(t.proc(MSG_CLICK, &d, 0), D_REDRAWME);
      // The value is 1 again, yet the picture of 0 stays until the next idle pass.
      EXPECT_EQ(d.dp2, t.pictures[0]);
   }
}

TEST_F(PictureButtonTest, WithoutASoundDeviceTheSoundButtonIsDrawnGreyed)
{
   Bitmap off_pic = solid(4, 4, 3), on_pic = solid(4, 4, 4);
   sound_button[0] = off_pic.get();
   sound_button[1] = on_pic.get();
   sound_status = 1;
   struct Case { const char *name; int unavailable; bool greyed; } cases[] = {
      {"a sound device", 0, false},
      {"no sound device", 1, true},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      sound_unavailable = c.unavailable;
      DIALOG d{d_sound_button_proc, 220, 160, 24, 24, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
      // The start message chooses the picture, so it has to come before the drawing.
      d_sound_button_proc(MSG_START, &d, 0);
      EXPECT_EQ(d.dp2, on_pic.get()) << "the picture follows the setting";
      theme_flags_drawn.clear();
      EXPECT_EQ(d_sound_button_proc(MSG_DRAW, &d, 0), D_O_K);
      ASSERT_EQ(theme_flags_drawn.size(), 1u);
      // The disabled flag must be seen by the theme while it draws but be gone from the dialog
      // object afterwards. Allegro's dialog manager passes over disabled objects, so a flag left
      // behind would stop the button from taking clicks.
      EXPECT_EQ((theme_flags_drawn[0] & D_DISABLED) != 0, c.greyed);
      EXPECT_EQ(d.flags & D_DISABLED, 0) << "the button still takes clicks";
      EXPECT_EQ(sound_status, 1) << "the stored setting is kept";
   }
   // The fixture does not reset this global, so it is put back here for the tests that follow.
   sound_unavailable = 0;
}

TEST(Toggles, SoundFlipsAndTheDisplayButtonOnlyCloses)
{
   DIALOG d{};
   sound_status = 1;
   EXPECT_EQ(change_sound(&d), D_O_K);
   EXPECT_EQ(sound_status, 0);
   EXPECT_EQ(change_sound(&d), D_O_K);
   EXPECT_EQ(sound_status, 1);

   windowed = 1;
   // The button's action only closes the dialog and leaves the mode flag alone. The flag changes
   // in windowed_change, tested below.
   EXPECT_EQ(change_windowed(&d), D_CLOSE);
   EXPECT_EQ(windowed, 1);
}

// ---------------------------------------------------------------- display switch

std::vector<int> modes_asked;
std::vector<bool> mode_answers;   // true: the mode is set

// Plays the part of set_gfx_mode from a script: the first request gets the first entry of
// mode_answers, the second the next, and a request beyond the list is refused.
int scripted_gfx_mode(int card, int w, int h, int v_w, int v_h)
{
   EXPECT_EQ(w, 320);
   EXPECT_EQ(h, 200);
   EXPECT_EQ(v_w, 0);
   EXPECT_EQ(v_h, 0);
   const bool ok = modes_asked.size() < mode_answers.size() && mode_answers[modes_asked.size()];
   // Pushed only after the answer is looked up, because the size of this list is the index into
   // the script.
   modes_asked.push_back(card);
   events.push_back(card == GFX_AUTODETECT ? "set fullscreen" : "set window");
   // A refusal leaves its reason in allegro_error, as the library does, and a success empties it.
   // With the answers false, true the reason of the first request is wiped by the second, so the
   // tested code must copy it before it restores the old mode.
   std::snprintf(allegro_error, ALLEGRO_ERROR_SIZE, "%s",
                 ok ? "" : card == GFX_AUTODETECT ? "no such mode" : "no window here");
   return ok ? 0 : -1;
}

// The mode flag as it stood when the theme was last installed; -1 means no theme was installed.
int windowed_at_theme = -1;
int record_theme(void)
{
   windowed_at_theme = windowed;
   events.push_back("theme");
   return 0;
}

class DisplaySwitchTest : public CommandTest {
protected:
   void SetUp() override
   {
      CommandTest::SetUp();
      modes_asked.clear();
      windowed_at_theme = -1;
      game_set_gfx_mode = scripted_gfx_mode;
      game_init_theme = record_theme;
   }
};

TEST_F(DisplaySwitchTest, ASwitchReinstallsTheThemeAndFlipsTheMode)
{
   struct Case { int from; int card; } cases[] = {
      {0, GFX_AUTODETECT_WINDOWED},
      {1, GFX_AUTODETECT},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.from);
      windowed = c.from;
      // Starts from the "not stored" mark, so the value checked below can only come from the
      // switch.
      windowed_setting = WINDOWED_NOT_STORED;
      modes_asked.clear();
      events.clear();
      alerts.clear();
      // One answer is enough for a switch that works. A needless second request would be refused
      // and would show in modes_asked.
      mode_answers = {true};
      EXPECT_EQ(windowed_change(), 0);
      EXPECT_EQ(modes_asked, std::vector<int>{c.card});
      EXPECT_EQ(windowed, 1 - c.from);
      EXPECT_EQ(windowed_setting, 1 - c.from) << "Quit stores the new mode";
      EXPECT_EQ(windowed_at_theme, c.from) << "the mode flag flips after the theme";
      EXPECT_EQ(events, (std::vector<std::string>{events[0], "theme"}));
      EXPECT_TRUE(alerts.empty());
   }
}

TEST_F(DisplaySwitchTest, ARefusedSwitchRestoresTheModeAndSaysWhy)
{
   // The cards are the mode asked for, then the old one. From 0 the window is tried and refused,
   // then fullscreen is set again, and the reason shown is that of the refused window.
   struct Case { int from; std::vector<int> cards; const char *warning, *reason; } cases[] = {
      {0, {GFX_AUTODETECT_WINDOWED, GFX_AUTODETECT}, "Unable to set windowed mode:", "no window here"},
      {1, {GFX_AUTODETECT, GFX_AUTODETECT_WINDOWED}, "Unable to set fullscreen mode:", "no such mode"},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.warning);
      windowed = c.from;
      windowed_setting = WINDOWED_NOT_STORED;
      modes_asked.clear();
      events.clear();
      alerts.clear();
      // The new mode is refused and the way back succeeds.
      mode_answers = {false, true};
      EXPECT_EQ(windowed_change(), -1);
      EXPECT_EQ(modes_asked, c.cards);
      EXPECT_EQ(windowed, c.from);
      EXPECT_EQ(windowed_setting, c.from) << "Quit stores the restored mode";
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0].s1, c.warning);
      EXPECT_EQ(alerts[0].s2, c.reason);
      EXPECT_EQ(alerts[0].s3, "");
      EXPECT_EQ(alerts[0].b1, "&Ok");
      EXPECT_FALSE(alerts[0].has_b2);
      EXPECT_EQ(alerts[0].c1, 'o');
      // The warning is drawn in the theme of the restored mode.
      EXPECT_EQ(events.size(), 4u);
      // The two mode requests fill places 0 and 1, so the theme comes third and the alert last.
      EXPECT_EQ(events[2], "theme");
      EXPECT_EQ(events[3], "alert");
   }
}

TEST_F(DisplaySwitchTest, LosingBothModesEndsTheProgramWithAFailure)
{
   ::testing::FLAGS_gtest_death_test_style = "threadsafe";
   for (int from : {0, 1}) {
      SCOPED_TRACE(from);
      windowed = from;
      // Neither the new mode nor the old one can be set, so there is no screen left to show a
      // warning on.
      mode_answers = {false, false};
      // The call runs in a child process, so its exit does not end the test program. The check
      // asks for a normal exit with a non-zero status; a death by signal does not count.
      EXPECT_EXIT(windowed_change(),
                  [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "");
   }
}

// ---------------------------------------------------------------- seat-type lists

// "Human" and "Cpu" keep their places; the stronger levels follow, each
// entry's index the seat type it sets.
TEST(SeatTypeEntries, HumanThenCpuThenTheStrongerLevels)
{
   // A value no list could have, so the count of 4 below must have been written by the call.
   int n = -5;
   // A negative index asks for the number of entries, by the convention of Allegro's list
   // procedure; the text returned is then null.
   EXPECT_EQ(ptype_list(-1, &n), nullptr);
   EXPECT_EQ(n, 4);
   EXPECT_STREQ(ptype_list(PLAYER_HUMAN, &n), "Human");
   EXPECT_STREQ(ptype_list(PLAYER_CPU, &n), "Cpu");
   EXPECT_STREQ(ptype_list(PLAYER_SHARP, &n), "Sharp");
   EXPECT_STREQ(ptype_list(PLAYER_CUNNING, &n), "Cunning");
   // The valid indexes run from 0 to 3, and the first one past the end gives null.
   EXPECT_EQ(ptype_list(4, &n), nullptr);
}

class SeatListTest : public CommandTest {
protected:
   void SetUp() override
   {
      // The seats and the login dialog are globals that keep what the last test did, so both seats
      // are set back here to unlocked people with their lists scrolled to the top.
      CommandTest::SetUp();
      player[0] = {PLAYER_HUMAN, 0, "Ann"};
      player[1] = {PLAYER_HUMAN, 0, "Bob"};
      for (int box : {LOGIN_NAME1, LOGIN_NAME2}) {
         login_dialog[box].flags = 0;
         login_dialog[box].d2 = 0;
      }
      for (int list : {LOGIN_TYPE1, LOGIN_TYPE2}) {
         login_dialog[list].d1 = PLAYER_HUMAN;
         login_dialog[list].d2 = 0;
      }
   }

   // A click on an entry of a list, through the library's own list handling
   // (one pass: the button is already up again).
   int click(int list, int entry)
   {
      DIALOG &d = login_dialog[list];
      // Points a little inside the chosen row, below the rows above it. The entry is a visible row
      // and not a list index: with the list scrolled by d2 = 1, row 2 is entry 3.
      mouse_x = d.x + 5;
      mouse_y = d.y + 2 + entry * text_height(font) + 1;
      mouse_b = 0;
      return d_ptype_list_proc(MSG_CLICK, &d, 0);
   }

   // Adding the seat number works because the two name boxes follow each other in the dialog, as
   // the two type lists do.
   static const DIALOG &box(int seat) { return login_dialog[LOGIN_NAME1 + seat]; }
};

TEST_F(SeatListTest, ChoosingCpuNamesTheSeatAndLocksItsBox)
{
   for (int seat : {0, 1}) {
      SCOPED_TRACE(seat);
      EXPECT_EQ(click(LOGIN_TYPE1 + seat, 1), D_O_K);
      EXPECT_EQ(login_dialog[LOGIN_TYPE1 + seat].d1, 1);
      EXPECT_EQ(player[seat].type, PLAYER_CPU);
      EXPECT_STREQ(player[seat].name, "CPU");
      // Both flags are needed: D_DISABLED locks the box against typing, and D_DIRTY has it redrawn
      // with the new name. Other flags are left out of the comparison.
      EXPECT_EQ(box(seat).flags & (D_DISABLED | D_DIRTY), D_DISABLED | D_DIRTY);
      // d2 is the cursor position of the edit box.
      EXPECT_EQ(box(seat).d2, 3);
   }
}

// A stronger level names the seat after itself, so its tallies are its own.
TEST_F(SeatListTest, ChoosingAStrongerLevelNamesTheSeatAfterIt)
{
   EXPECT_EQ(click(LOGIN_TYPE2, 2), D_O_K);
   EXPECT_EQ(player[1].type, PLAYER_SHARP);
   EXPECT_STREQ(player[1].name, "Sharp");
   EXPECT_EQ(box(1).flags & (D_DISABLED | D_DIRTY), D_DISABLED | D_DIRTY);
   // The cursor goes to 3 here too, although "Sharp" has five letters: the position does not
   // follow the length of the name.
   EXPECT_EQ(box(1).d2, 3);
   EXPECT_STREQ(player[0].name, "Ann") << "the other seat is left alone";

   // The list shows three rows: scrolled down by one, its third row is the
   // fourth entry.
   login_dialog[LOGIN_TYPE1].d2 = 1;
   click(LOGIN_TYPE1, 2);
   EXPECT_EQ(login_dialog[LOGIN_TYPE1].d1, PLAYER_CUNNING);
   EXPECT_EQ(player[0].type, PLAYER_CUNNING);
   EXPECT_STREQ(player[0].name, "Cunning");

   click(LOGIN_TYPE1, 1);
   EXPECT_EQ(player[0].type, PLAYER_SHARP) << "the second row of the scrolled list is Sharp";
}

TEST_F(SeatListTest, BackToHumanUnlocksTheBoxAndKeepsTheName)
{
   click(LOGIN_TYPE1, 1);
   // Removes the marks left by the first click, so the checks below can only see what the second
   // one did.
   login_dialog[LOGIN_NAME1].flags &= ~D_DIRTY;
   login_dialog[LOGIN_NAME1].d2 = 0;

   click(LOGIN_TYPE1, 0);
   EXPECT_EQ(player[0].type, PLAYER_HUMAN);
   // The seat keeps the computer's name until the player types another; only the type and the lock
   // change.
   EXPECT_STREQ(player[0].name, "CPU");
   EXPECT_FALSE(box(0).flags & D_DISABLED);
   EXPECT_TRUE(box(0).flags & D_DIRTY);
   EXPECT_EQ(box(0).d2, 3);
   // The other seat was never touched.
   EXPECT_STREQ(player[1].name, "Bob");
   EXPECT_EQ(box(1).flags, 0);
}

TEST_F(SeatListTest, ClickingTheEntryAlreadyChosenAppliesItAgain)
{
   // Human on a person: name kept, cursor moved to 3 even past a shorter name.
   std::snprintf(player[0].name, sizeof player[0].name, "Al");
   click(LOGIN_TYPE1, 0);
   EXPECT_STREQ(player[0].name, "Al");
   EXPECT_EQ(box(0).d2, 3);
   EXPECT_EQ(player[0].type, PLAYER_HUMAN);

   // Cpu on the computer: the name is written again.
   player[1].type = PLAYER_CPU;
   // The highlight already stands on "Cpu", so the click does not move it. The name must be
   // written all the same.
   login_dialog[LOGIN_TYPE2].d1 = 1;
   std::snprintf(player[1].name, sizeof player[1].name, "Typed");
   click(LOGIN_TYPE2, 1);
   EXPECT_STREQ(player[1].name, "CPU");
   EXPECT_TRUE(box(1).flags & D_DISABLED);
}

TEST_F(SeatListTest, OnlyAClickChangesTheSeat)
{
   DIALOG &list = login_dialog[LOGIN_TYPE1];
   list.d1 = 1;   // as if the keys had moved the highlight to "Cpu"
   // The highlight and the seat disagree on purpose. If one of these messages applied the
   // highlighted entry, the seat would turn into a computer and lose the name "Ann".
   for (int msg : {MSG_START, MSG_DRAW, MSG_CHAR, MSG_IDLE, MSG_GOTFOCUS, MSG_END}) {
      SCOPED_TRACE(msg);
      d_ptype_list_proc(msg, &list, 0);
      EXPECT_EQ(player[0].type, PLAYER_HUMAN);
      EXPECT_STREQ(player[0].name, "Ann");
      EXPECT_EQ(box(0).flags, 0);
   }
}

}  // namespace
