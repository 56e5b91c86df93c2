// Where the game's files are: the folder its fonts, sounds and pictures are
// read from, and the configuration file its settings and tallies are kept
// in. Both are decided once at start-up by find_game_paths; screenshots are
// not this module's business (they always go to the working directory).
#ifndef TARNOWEN_PATHS_H
#define TARNOWEN_PATHS_H

#include <string>
#include <vector>

// ---------------------------------------------------------------- start-up

// Decides the data folder and the settings file, makes the settings file's
// folder when it is the per-user one, and points the library at that file
// with set_config_file when it is not the one the library would pick by
// itself. Call after install_allegro and before anything reads the
// configuration.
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
   bool library_default;    // the file the library picks when told nothing
   std::string problem;     // why the file cannot be written, "" when it can
};

// The file the library itself settles on: the first that exists of
// allegro.cfg beside the executable, ~/allegro.cfg, ~/.allegrorc,
// /etc/allegro.cfg, /etc/allegrorc; when none does, allegro.cfg beside the
// executable.
std::string library_config_file(const PathFacts &facts);

// The settings file. A portable folder (the data in the working directory or
// beside the executable, neither of them the installed folders) keeps the
// library's own file while that can be written. Otherwise ~/.allegrorc when
// it exists, else $XDG_CONFIG_HOME/tarnowen/tarnowen.cfg (~/.config when the
// variable is unset or not absolute), whose folders are made here, mode
// 0700. Whether a folder can be written is asked of the filesystem, never
// guessed from who runs the game: root can write everywhere, and an
// installed game must still keep its settings per user.
SettingsChoice choose_settings_file(const PathFacts &facts, const InstalledFolders &installed,
                                    const DataChoice &data);

// The filesystem probes these decisions make are the path_* seams of
// platform.h.

#endif
