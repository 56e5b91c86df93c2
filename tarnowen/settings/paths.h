// Where the game's files are: the folder its fonts, sounds and pictures are
// read from, and the configuration file its settings and tallies are kept
// in. Both are decided once at start-up by find_game_paths; screenshots are
// not this module's business (they always go to the working directory).
#ifndef TARNOWEN_PATHS_H
#define TARNOWEN_PATHS_H

#include <string>
#include <vector>

// ---------------------------------------------------------------- start-up

// Decides the data folder and the settings file, and makes the settings
// file's folder when it is the per-user one. The file itself is read by
// load_settings_file (config_store.h). Call after install_allegro and
// before anything reads the configuration.
void find_game_paths(void);

// What every resource path starts with: "" for the working directory (also
// before find_game_paths, so a loader run on its own reads from there), else
// the data folder with a trailing '/'. Written by find_game_paths.
const char *data_folder(void);

// 1 when a folder holding fonts.dat was found; before find_game_paths, 1.
int data_folder_found(void);

// Every folder looked in for fonts.dat, in the order tried, joined by ", ";
// for the start-up message when none of them held it.
const char *data_folders_tried(void);

// Full path of the configuration file the settings and tallies are kept in;
// "" before find_game_paths. Written by find_game_paths.
const char *settings_file_path(void);

// The folder a file lies in: "." for a bare name, "/" at the top.
std::string folder_of(const std::string &file);

// Makes the folder and any missing parent, each private to the player (mode
// 0700), through path_make_folder: start-up for the per-user folder, a save
// whose folder has gone. 0 when the folder is there afterwards, else the
// errno of the failure, and `failed` (when given) names the folder.
int make_private_folders(const std::string &folder, std::string *failed = nullptr);

// ---------------------------------------------------------------- decisions

// Folders fixed when the game is built: where `cmake --install` puts the data
// and the executable.
struct InstalledFolders {
   std::string data;   // ${CMAKE_INSTALL_FULL_DATADIR}/tarnowen
   std::string bin;    // ${CMAKE_INSTALL_FULL_BINDIR}
};
const InstalledFolders &installed_folders(void);

// What start-up learns from the machine before deciding. Folders are
// absolute and without a trailing '/'; an unset variable is "".
struct PathFacts {
   std::string working_dir;
   std::string executable_dir;
   std::string home;              // HOME
   std::string xdg_config_home;   // XDG_CONFIG_HOME
};

enum class DataPlace { WORKING_DIR, BESIDE_EXECUTABLE, INSTALLED, NOWHERE };

struct DataChoice {
   DataPlace place;
   std::string folder;               // where fonts.dat is; "" when nowhere
   std::vector<std::string> tried;   // in order, each folder once
};

// The first folder that holds fonts.dat: the working directory, the
// executable's folder, the installed data folder.
DataChoice choose_data_folder(const PathFacts &facts, const InstalledFolders &installed);

struct SettingsChoice {
   std::string file;        // full path
};

// The file the library itself settles on: the first that exists of
// allegro.cfg beside the executable, ~/allegro.cfg, ~/.allegrorc,
// /etc/allegro.cfg, /etc/allegrorc; when none does, allegro.cfg beside the
// executable.
std::string library_config_file(const PathFacts &facts);

// The settings file. A portable folder (the data in the working directory or
// beside the executable, neither of them the installed folders) keeps the
// library's own file when it is there, whether or not it can be written (a
// save then says why not, and Quit ends with status 1), except a system-wide
// one under /etc, which it keeps only when it can be written; with no file
// there, the library's file is made where the library would look while
// that can be done. Otherwise ~/.allegrorc when it exists, else
// $XDG_CONFIG_HOME/tarnowen/tarnowen.cfg (~/.config when the variable is
// unset or not absolute), whose folders are made here, mode 0700. Whether a
// folder can be written is asked of the filesystem, never guessed from who
// runs the game: root can write everywhere, and an installed game must
// still keep its settings per user.
SettingsChoice choose_settings_file(const PathFacts &facts, const InstalledFolders &installed,
                                    const DataChoice &data);

// The filesystem probes these decisions make are the path_* seams of
// platform.h.

#endif
