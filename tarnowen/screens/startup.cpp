// Start-up: the library's modules in their fixed order, the settings, the
// display, the computer's clock, the theme and the resources.
#include "tarnowen/screens/startup.h"

#include <allegro.h>

#include <cerrno>

#include "abeos/abeos.h"
#include "agup/agup.h"
#include "platform/platform.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/display/display.h"
#include "tarnowen/quitting/failure.h"
#include "tarnowen/quitting/quit_request.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/screens/signals.h"
#include "tarnowen/settings/config_store.h"
#include "tarnowen/settings/paths.h"
#include "tarnowen/settings/settings.h"
#include "tarnowen/widgets/game_widgets.h"

int (*game_init_theme)(void) = init_theme;

namespace {

void close_button_pressed(void)
{
   request_quit(0);
}

}  // namespace

int init_theme(void)
{
   agup_init(abeos_theme);
   gui_fg_color = agup_fg_color;
   gui_bg_color = agup_bg_color;
   gui_shadow_box_proc = d_alert_frame_proc;
   gui_button_proc = d_agup_button_proc;
   gui_edit_proc = d_agup_edit_proc;
   gui_list_proc = d_agup_list_proc;
   gui_text_list_proc = d_agup_text_list_proc;
   return 0;
}

int init(void)
{
   note_inherited_signals();
   if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0)
      return startup_failure("Error initializing allegro: %s\n", allegro_error);
   // The library has just put its own handlers on the signals that end the
   // game; the game's replace them.
   install_quit_signals();
   // Before any module reads the configuration: the settings file may not be
   // the one the library would pick by itself. The game reads it, once, into
   // the library's memory, with no file name left there, so the library
   // never writes it in place at exit.
   find_game_paths();
   use_settings_file(settings_file_path());
   load_settings_file();
   set_window_title("Tarnowen");
   // The window manager's close request quits as Quit Game does; the
   // callback runs on the library's own thread, so it only asks.
   set_close_button_callback(close_button_pressed);
   if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0)
      return startup_failure("Error initializing sound: %s\n", allegro_error);
   if (install_keyboard() != 0)
      return startup_failure("Error initializing keyboard: %s\n", allegro_error);
   if (install_mouse() == -1)
      return startup_failure("Error initializing mouse: %s\n", allegro_error);
   if (install_timer() != 0)
      return startup_failure("Error initializing timer: %s\n", allegro_error);

   const int windowed_pref = read_startup_settings();
   measure_desktop();
   if (open_display(windowed_pref) != 0)
      return startup_failure("Error starting up graphics: %s\n", allegro_error);

   init_counters();
   init_theme();
   if (init_fonts() != 0 || init_samples() != 0 || init_bitmaps() != 0)
      return -1;
   return 0;
}
