// F10's screenshot, the main menu's picture buttons with the sound toggle,
// and the switch between a window and the non-windowed display.
#include "tarnowen/screens/commands.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "agup/agup.h"
#include "platform/platform.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/display/display.h"
#include "tarnowen/quitting/failure.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/screens/startup.h"
#include "tarnowen/settings/settings.h"

namespace {

char no_label[] = "";   // a picture button's text: the themed button draws none

// The visible part of what the game draws on: the screen, or the canvas
// when the picture is shown enlarged. Without a graphics driver (a memory
// bitmap standing in for the screen) the bitmap's own size is all there is.
bool is_the_display(BITMAP *b) { return b == screen && gfx_driver; }
int visible_width(BITMAP *b) { return is_the_display(b) ? SCREEN_W : b->w; }
int visible_height(BITMAP *b) { return is_the_display(b) ? SCREEN_H : b->h; }

bool file_exists(const char *name)
{
   FILE *probe = std::fopen(name, "r");
   if (!probe)
      return false;
   std::fclose(probe);
   return true;
}

// The first screenshot%d.bmp, counting from 0, that cannot be opened.
void first_free_screenshot_name(char *name, std::size_t size)
{
   for (int n = 0; n < INT_MAX; n++) {
      std::snprintf(name, size, "screenshot%d.bmp", n);
      if (!file_exists(name))
         return;
   }
}

void report_not_saved(const char *name, int error)
{
   char note[160];
   std::snprintf(note, sizeof note, "as %s: %s", name,
                 error ? std::strerror(error) : "unknown error");
   display_alert("Picture not saved", note, "", "&Ok", nullptr, 'o', 0);
}

// Shared by both picture toggles: follow the value's picture on start and
// on every idle pass, behave as a picture button otherwise.
int follow_picture(int msg, DIALOG *d, int c, BITMAP *current)
{
   if ((msg == MSG_START || msg == MSG_IDLE) && d->dp2 != current) {
      d->dp2 = current;
      return D_REDRAWME;
   }
   return d_image_press_button_proc(msg, d, c);
}

bool set_display(bool window)
{
   return set_display_mode(window) == 0;
}

}  // namespace

int take_screenshot(void)
{
   BITMAP *drawn_on = gui_get_screen();
   BITMAP *shot = create_sub_bitmap(drawn_on, 0, 0, visible_width(drawn_on), visible_height(drawn_on));
   char name[32];
   first_free_screenshot_name(name, sizeof name);
   if (!shot) {
      report_not_saved(name, ENOMEM);
      return D_O_K;
   }

   // The pointer is drawn into the screen itself; hide it so that the
   // picture shows the screen and not where the mouse happened to be.
   scare_mouse();
   errno = 0;
   int saved = game_save_bitmap(name, shot, default_palette);
   int save_errno = errno;
   unscare_mouse();
   if (saved != 0) {
      report_not_saved(name, save_errno);
   } else {
      char note[48];
      std::snprintf(note, sizeof note, "as %s", name);
      display_alert("Picture saved", note, "", "&Ok", nullptr, 'o', 0);
   }
   destroy_bitmap(shot);
   return D_O_K;
}

int change_windowed(DIALOG *d)
{
   // The main menu closes on this button and makes the switch itself.
   return D_CLOSE;
}

int change_sound(DIALOG *d)
{
   sound_status = sound_status == 0 ? 1 : 0;
   return D_O_K;
}

int d_image_press_button_proc(int msg, DIALOG *d, int c)
{
   d->dp = no_label;
   if (msg != MSG_DRAW)
      return d_agup_push_proc(msg, d, c);

   d_agup_button_proc(MSG_DRAW, d, 0);
   BITMAP *picture = static_cast<BITMAP *>(d->dp2);
   if (!picture)
      return D_O_K;
   int x = d->x + d->w / 2 - picture->w / 2;
   int y = d->y + d->h / 2 - picture->h / 2;
   if (d->flags & D_SELECTED) {
      // A pressed button shows its picture pushed in, one pixel down and right.
      x++;
      y++;
   }
   draw_sprite(gui_get_screen(), picture, x, y);
   return D_O_K;
}

int d_windowed_button_proc(int msg, DIALOG *d, int c)
{
   // Shows the mode that a click switches to.
   return follow_picture(msg, d, c, windowed_button[windowed]);
}

int d_sound_button_proc(int msg, DIALOG *d, int c)
{
   // Shows the current state. Without a sound device the button is drawn
   // greyed, as the game is silent whatever it shows; a click still sets
   // the choice that is kept for a machine with sound.
   if (msg != MSG_DRAW || !sound_unavailable)
      return follow_picture(msg, d, c, sound_button[sound_status]);
   const int flags = d->flags;
   d->flags |= D_DISABLED;
   const int result = follow_picture(msg, d, c, sound_button[sound_status]);
   d->flags = flags;
   return result;
}

int windowed_change(void)
{
   const bool wanted = !windowed;
   const bool current = windowed;

   // The theme's glyphs and colours belong to the mode they were made in, so
   // it is installed again before anything is drawn in the new one.
   if (set_display(wanted)) {
      game_init_theme();
      windowed = windowed ? 0 : 1;
      return 0;
   }

   // Setting the old mode again overwrites allegro_error, so the reason the
   // new mode was refused is kept for the warning.
   char reason[ALLEGRO_ERROR_SIZE];
   std::snprintf(reason, sizeof reason, "%s", allegro_error);
   if (!set_display(current))
      fatal_error("Error starting up graphics: %s\n", allegro_error);

   game_init_theme();
   display_alert(windowed ? "Unable to set fullscreen mode:" : "Unable to set windowed mode:",
              reason, "", "&Ok", nullptr, 'o', 0);
   show_pointer();
   return -1;
}
