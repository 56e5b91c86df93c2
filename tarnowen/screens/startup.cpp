// Start-up: the library's modules in their fixed order, the settings, the
// display, the computer's clock, the theme and the resources.
#include "tarnowen/screens/startup.h"

#include <allegro.h>

#include <dlfcn.h>
#include <link.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "abeos/abeos.h"
#include "agup/agup.h"
#include "platform/platform.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/display/desktop_window.h"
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

int sound_unavailable = 0;

namespace {

void close_button_pressed(void)
{
   request_quit(0);
}

// Standard error sent to /dev/null until the object goes: the sound
// library reports every device it tries and fails on there (nine lines of
// ALSA's on a machine without a sound card).
class StderrHidden {
public:
   StderrHidden()
   {
      std::fflush(stderr);
      kept_ = dup(STDERR_FILENO);
      const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
      if (kept_ >= 0 && null >= 0)
         dup2(null, STDERR_FILENO);
      if (null >= 0)
         close(null);
   }
   ~StderrHidden()
   {
      std::fflush(stderr);
      if (kept_ < 0)
         return;
      dup2(kept_, STDERR_FILENO);
      close(kept_);
   }
   StderrHidden(const StderrHidden &) = delete;
   StderrHidden &operator=(const StderrHidden &) = delete;

private:
   int kept_ = -1;
};

// The library unloads its sound modules at exit; what they keep for the
// whole run would then look lost to a leak checker, so they stay loaded
// until the process ends. Only what is loaded already is touched.
int keep_if_sound_module(struct dl_phdr_info *info, size_t, void *)
{
   const char *name = info->dlpi_name;
   if (name && (std::strstr(name, "/alleg-") || std::strstr(name, "libasound")))
      dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
   return 0;
}

void keep_sound_modules_loaded(void)
{
   dl_iterate_phdr(keep_if_sound_module, nullptr);
}

}  // namespace

int install_game_sound(void)
{
   int result;
   {
      StderrHidden quiet;
      result = install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
   }
   keep_sound_modules_loaded();
   // With no device the library falls back to its silent driver and
   // succeeds.
   sound_unavailable = result == 0 && (!digi_driver || digi_driver->id == DIGI_NONE);
   if (sound_unavailable)
      std::fputs("Tarnowen: no sound device found, playing without sound\n", stderr);
   return result;
}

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
   name_window_for_desktop();
   defer_window();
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
   // The window is made once the settings say how large it opens.
   const int windowed_pref = read_startup_settings();
   measure_desktop();
   const int factor = wanted_window_factor();
   if (make_window(PICTURE_W * factor, PICTURE_H * factor) != 0)
      return startup_failure("Error starting up graphics: %s\n", "no window could be made");
   set_window_title("Tarnowen");
   give_window_icon();
   // The window manager's close request quits as Quit Game does; the
   // callback runs on the library's own thread, so it only asks.
   set_close_button_callback(close_button_pressed);
   if (install_game_sound() != 0)
      return startup_failure("Error initializing sound: %s\n", allegro_error);
   if (install_keyboard() != 0)
      return startup_failure("Error initializing keyboard: %s\n", allegro_error);
   if (install_mouse() == -1)
      return startup_failure("Error initializing mouse: %s\n", allegro_error);
   if (install_timer() != 0)
      return startup_failure("Error initializing timer: %s\n", allegro_error);

   if (open_display(windowed_pref) != 0)
      return startup_failure("Error starting up graphics: %s\n", allegro_error);

   init_counters();
   init_theme();
   if (init_fonts() != 0 || init_samples() != 0 || init_bitmaps() != 0)
      return -1;
   return 0;
}
