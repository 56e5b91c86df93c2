// The library's own alert box drawn in the theme's look on a real 8-bit
// window: start-up's init_theme points the library's hooks at the theme's
// forwarders, an alert with two buttons is run and dismissed by its key, and
// the buttons on screen are the renderer's BEOS_BUTTON bevel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "abeos/abeos_internal.h"
#include "agup/agup.h"
#include "tarnowen/screens/startup.h"

namespace {

// What the screen showed of one button right after it was drawn.
struct ButtonShot {
   std::string label;
   int flags;
   BITMAP *pixels;
};

std::vector<ButtonShot> shots;
DIALOG_PROC themed_button_proc = nullptr;

// Stands between the alert and the themed button: every message goes on to
// the procedure init_theme installed; after each draw the button's
// rectangle is copied off the screen, while the alert is still up.
int watching_button_proc(int msg, DIALOG *d, int c)
{
   const int r = themed_button_proc(msg, d, c);
   if (msg == MSG_DRAW) {
      BITMAP *copy = create_bitmap_ex(8, d->w, d->h);
      blit(screen, copy, d->x, d->y, 0, 0, d->w, d->h);
      shots.push_back({static_cast<const char *>(d->dp), d->flags, copy});
   }
   return r;
}

// The dialog loop empties the key buffer when it starts, so the No button's
// key is pressed from the timer once the alert is up, and again every tick
// after that until the alert has gone.
volatile int ticks = 0;

void press_no(void)
{
   if (++ticks >= 5)
      simulate_keypress('n');
}
END_OF_FUNCTION(press_no)

int differing_pixels(BITMAP *a, BITMAP *b)
{
   int n = 0;
   for (int y = 0; y < a->h; y++)
      for (int x = 0; x < a->w; x++)
         n += getpixel(a, x, y) != getpixel(b, x, y);
   return n;
}

TEST(AlertTheme, AlertButtonsShowTheBeosBevel)
{
   if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "needs an X display";
   alarm(60);   // a hang anywhere below ends the run instead

   ASSERT_EQ(install_allegro(SYSTEM_AUTODETECT, &errno, atexit), 0) << allegro_error;
   ASSERT_EQ(install_keyboard(), 0) << allegro_error;
   install_mouse();   // -1 without a pointer is fine: the alert is answered by key
   ASSERT_EQ(install_timer(), 0) << allegro_error;
   set_color_depth(8);
   ASSERT_EQ(set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320, 200, 0, 0), 0) << allegro_error;

   ASSERT_EQ(init_theme(), 0);
   ASSERT_EQ(gui_button_proc, d_agup_button_proc);
   themed_button_proc = gui_button_proc;
   gui_button_proc = watching_button_proc;

   LOCK_FUNCTION(press_no);
   LOCK_VARIABLE(ticks);
   install_int(press_no, 100);

   clear_to_color(screen, makecol(0, 80, 0));
   const int answer = alert("Play again?", nullptr, nullptr, "&Yes", "&No", 'y', 'n');
   remove_int(press_no);
   clear_keybuf();
   EXPECT_EQ(answer, 2) << "the No button's key answers the alert";

   // Both buttons were drawn; each picture is the renderer's button with its
   // label in the theme's colours, drawn here into a bitmap of the same depth.
   bool saw_yes = false, saw_no = false;
   for (const ButtonShot &s : shots) {
      SCOPED_TRACE(s.label);
      saw_yes |= s.label == "&Yes";
      saw_no |= s.label == "&No";
      const int w = s.pixels->w, h = s.pixels->h;
      BITMAP *want = create_bitmap_ex(8, w, h);
      clear_to_color(want, 0);
      BEOS_LABEL label = {s.label.c_str()};
      beos_box(want, 0, 0, w, h, s.flags, BEOS_BUTTON, &label);
      EXPECT_EQ(differing_pixels(s.pixels, want), 0);

      // The dark outline, light corners and the first bevel ring.
      EXPECT_EQ(getpixel(s.pixels, 0, 0), edge_color);
      EXPECT_EQ(getpixel(s.pixels, w / 2, 0), shadow_color);
      EXPECT_EQ(getpixel(s.pixels, 0, h / 2), shadow_color);
      EXPECT_EQ(getpixel(s.pixels, w - 1, h - 1), edge_color);
      const int *group = (s.flags & D_SELECTED) ? pushed : (s.flags & D_GOTFOCUS) ? highlight : normal;
      EXPECT_EQ(getpixel(s.pixels, w / 2, 1), group[2]);
      EXPECT_EQ(getpixel(s.pixels, w / 2, h - 2), group[4]);
      destroy_bitmap(want);
   }
   EXPECT_TRUE(saw_yes);
   EXPECT_TRUE(saw_no);

   for (ButtonShot &s : shots)
      destroy_bitmap(s.pixels);
   shots.clear();
   gui_button_proc = themed_button_proc;
   alarm(0);
}

}  // namespace
