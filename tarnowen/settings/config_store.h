// The settings file on disk. This is the only code that writes it, and it
// never writes it in place: each save takes the lock beside the file, reads
// the file as it is now (another copy of the game may have saved since),
// applies this copy's changes, writes the whole result to a temporary file
// in the same folder, flushes it to disk and renames it over the file. At
// any moment the file is the old one or the new one, whole.
//
// The library keeps reading its configuration from memory as before; that
// memory is loaded from the file here and holds no file name, so the
// library's own in-place write at exit never happens. A save reads the file
// into lines once and changes only the lines it must (config_text.h).
#ifndef TARNOWEN_CONFIG_STORE_H
#define TARNOWEN_CONFIG_STORE_H

#include <string>
#include <vector>

// One change a save makes, applied to the file as it is at that moment.
struct ConfigChange {
   std::string section;
   std::string key;
   std::string value;     // the value written, unless add_to_int
   bool add_to_int;       // raise the stored integer (0 when absent) by amount
   int amount;
   // The key's name in an older format, or empty. Its value counts while
   // the key itself is absent, and its lines are taken away.
   std::string old_key;
};
using ConfigChanges = std::vector<ConfigChange>;

ConfigChange config_set(const char *section, const char *key, const std::string &value);
ConfigChange config_set_int(const char *section, const char *key, int value);
ConfigChange config_add(const char *section, const char *key, int amount,
                        const std::string &old_key = std::string());

// Why a save failed: the errno value and the step that met it.
struct SaveFailure {
   int error = 0;
   const char *step = "";
};

// The file every save goes to. Start-up names settings_file_path(); tests
// name a file of their own.
void use_settings_file(const char *path);
const char *settings_file(void);

// Reads the file into the library's configuration in memory. A missing or
// unreadable file gives an empty configuration, as it does to the library.
void load_settings_file(void);

// The changes applied to a file's bytes, keeping every other line as it
// was. False when the result would not read back as meant.
bool apply_config_changes(const std::string &bytes, const ConfigChanges &changes,
                          std::string *result);

// Saves the changes, and any a failed save before left pending. On
// success the library's configuration holds what the file now says; on
// failure the file is left as it was, the changes are kept for the next
// save, the library's configuration holds them applied to the file as last
// read, and failure says why. A file that cannot be opened for writing is
// never replaced. A new file gets mode 0600, a missing folder is made
// private (paths.h). Returns 0 or -1.
int save_config_changes(const ConfigChanges &changes, SaveFailure *failure);

// The save the game makes: save_config_changes, and on failure an alert
// saying that the settings and tallies cannot be saved and why (the file's
// name and the system's reason), and the same on stderr. True when saved.
bool save_or_tell(const ConfigChanges &changes);

// Changes still waiting for a save that succeeds.
std::size_t pending_config_changes(void);
void forget_pending_config_changes(void);

#endif
