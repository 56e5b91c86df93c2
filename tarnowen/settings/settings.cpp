// The "startup" settings table and the two walks over it: the reading at
// start-up and the writing at Quit.
#include "tarnowen/settings/settings.h"

#include <allegro.h>

#include "tarnowen/display/display.h"
#include "tarnowen/net/broker_address.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/settings/tally.h"

namespace {

constexpr char SECTION[] = "startup";

// A seat is the computer only when its stored type is one of its levels (1
// "Cpu", 2 "Sharp", 3 "Cunning"); any other value is a person.
int type_in_range(int stored)
{
   return stored >= PLAYER_CPU && stored <= PLAYER_CUNNING ? stored : PLAYER_HUMAN;
}
// Any stored sound setting but 0 is on.
int sound_in_range(int stored) { return stored != 0; }
// A pace from 1 to 100 is kept. Anything else is the normal pace: above
// 100 the computer would be slower than normal, and at 0 or below (where
// text that is no number lands, as the library reads it) it would not wait
// at all; neither is a pace.
int pace_in_range(int stored)
{
   return stored >= CPU_PACE_FASTEST && stored <= CPU_PACE_NORMAL ? stored : CPU_PACE_NORMAL;
}

// A row of text; the field's size comes with the field.
template <std::size_t SIZE>
constexpr SETTING name_row(const char *key, char (&field)[SIZE], const char *fallback, int saved_as)
{
   return {key, SettingKind::NAME, field, fallback, 0, nullptr, saved_as, SIZE};
}

constexpr SETTING int_row(const char *key, int *variable, int fallback, int (*clamp)(int),
                          int saved_as)
{
   return {key, SettingKind::INT, variable, nullptr, fallback, clamp, saved_as, 0};
}

char *name_field(const SETTING &s) { return static_cast<char *>(s.variable); }
int &int_variable(const SETTING &s) { return *static_cast<int *>(s.variable); }

void read_setting(const SETTING &s)
{
   if (s.kind == SettingKind::NAME) {
      // ustrzcpy counts bytes and stops before a character that would not
      // fit, so a multi-byte character is never split.
      ustrzcpy(name_field(s), static_cast<int>(s.name_size), get_config_string(SECTION, s.key, s.name_default));
      return;
   }
   const int stored = get_config_int(SECTION, s.key, s.int_default);
   int_variable(s) = s.clamp ? s.clamp(stored) : stored;
}

ConfigChange setting_change(const SETTING &s)
{
   if (s.kind == SettingKind::NAME)
      return config_set(SECTION, s.key, name_field(s));
   return config_set_int(SECTION, s.key, int_variable(s));
}

}  // namespace

// The reading order is the order of the rows; the writing order puts the
// display and the sound first. "windowed" is read as a preference: any value
// but 0 (and "not stored") asks for a window first, which open_display
// decides, so it is not clamped here; the mode the display sets replaces it.
const SETTING startup_settings[] = {
   name_row("p1name", player[0].name, "Player1", 3),
   name_row("p2name", player[1].name, "CPU", 4),
   int_row("p1type", &player[0].type, PLAYER_HUMAN, type_in_range, 5),
   int_row("p2type", &player[1].type, PLAYER_CPU, type_in_range, 6),
   int_row("sound", &sound_status, 1, sound_in_range, 2),
   int_row("windowed", &windowed_setting, WINDOWED_NOT_STORED, nullptr, 1),
   int_row("cpu_pace", &cpu_pace, CPU_PACE_NORMAL, pace_in_range, 7),
   name_row("relay", relay_broker_setting, "", 8),
   int_row("scale", &scale_setting, SCALE_AUTOMATIC, scale_in_range, 9),
};
const std::size_t startup_setting_count = sizeof startup_settings / sizeof startup_settings[0];

void copy_player_name(char *dest, const char *src)
{
   // ustrzcpy counts bytes and stops before a character that would not fit,
   // so a multi-byte character is never split.
   ustrzcpy(dest, PLAYER_NAME_SIZE, src ? src : "");
}

int read_startup_settings(void)
{
   for (const SETTING &s : startup_settings)
      read_setting(s);
   return windowed_setting;
}

ConfigChanges settings_changes(void)
{
   ConfigChanges changes;
   for (std::size_t place = 1; place <= startup_setting_count; place++)
      for (const SETTING &s : startup_settings)
         if (s.saved_as == static_cast<int>(place))
            changes.push_back(setting_change(s));
   return changes;
}

bool save_settings(void)
{
   // Settings are this copy's values, written over what the file holds.
   ConfigChanges changes = settings_changes();
   for (const PLAYER &seat : player)
      for (const char *suffix : {"points", "loses"})
         changes.push_back(tally_change(seat.name, suffix, 0));
   return save_or_tell(changes);
}
