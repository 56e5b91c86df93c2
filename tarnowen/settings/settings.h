// The settings of the configuration's "startup" section: one table of rows
// that both the reading at start-up and the writing at Quit walk, so a new
// setting is one row and the two can never disagree.
#ifndef TARNOWEN_SETTINGS_H
#define TARNOWEN_SETTINGS_H

#include <cstddef>

#include "tarnowen/settings/config_store.h"

enum class SettingKind {
   NAME,   // text in a char field, such as a seat's name (char[PLAYER_NAME_SIZE])
   INT,    // an int
};

struct SETTING {
   const char *key;
   SettingKind kind;
   void *variable;            // the field the setting is read into and saved from
   const char *name_default;  // NAME: the value when the key is absent
   int int_default;           // INT: the value when the key is absent
   int (*clamp)(int);         // INT: brings a stored value into range; null keeps it
   int saved_as;              // the place of the key in the writing order, from 1
   std::size_t name_size;     // NAME: the field's size; longer text is cut to fit
};

// The rows in their reading order.
extern const SETTING startup_settings[];
extern const std::size_t startup_setting_count;

// Reads every row in table order into its variable, brought into range.
// Returns the display preference (windowed_setting, display.h;
// WINDOWED_NOT_STORED when the file has none).
int read_startup_settings(void);

// Every row's variable as a change to the file, in the writing order.
ConfigChanges settings_changes(void);

// Saves every row's variable to the file, in the writing order, with the
// moves of the seats' tallies still under an old key. False when the file
// could not be written; the player has been told.
bool save_settings(void);

// Copies a stored name into a seat's field, cutting it to at most 39 bytes
// without splitting a character of the current text encoding.
void copy_player_name(char *dest, const char *src);

#endif
