// The search for the data folder and the settings file, through the
// filesystem seams of platform.h.
#include "tarnowen/settings/paths.h"

#include <allegro.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/platform.h"

#ifndef TARNOWEN_INSTALLED_DATA
#define TARNOWEN_INSTALLED_DATA "/usr/local/share/tarnowen"
#endif
#ifndef TARNOWEN_INSTALLED_BIN
#define TARNOWEN_INSTALLED_BIN "/usr/local/bin"
#endif

namespace {

constexpr char FONTS_FILE[] = "fonts.dat";
constexpr char LIBRARY_FILE[] = "allegro.cfg";
constexpr char PLAYER_LIBRARY_FILE[] = ".allegrorc";
constexpr char CONFIG_SUBFOLDER[] = "tarnowen";
constexpr char SETTINGS_FILE[] = "tarnowen.cfg";
constexpr unsigned PRIVATE_FOLDER_MODE = 0700;

// What find_game_paths decided.
std::string chosen_data_prefix;
std::string chosen_tried;
bool chosen_data_found = true;
std::string chosen_settings_file;

std::string in_folder(const std::string &folder, const char *name)
{
   return folder == "/" ? folder + name : folder + "/" + name;
}

bool is_absolute(const std::string &path) { return !path.empty() && path[0] == '/'; }

// A file can be written when it is there and writable, or when it is not
// there and its folder takes new files.
bool can_be_written(const std::string &file)
{
   if (path_is_file(file.c_str()))
      return path_can_write(file.c_str());
   const std::string folder = folder_of(file);
   return path_is_folder(folder.c_str()) && path_can_write(folder.c_str());
}

// The system's own settings, shared by every user of the machine.
bool is_system_file(const std::string &file) { return file.compare(0, 5, "/etc/") == 0; }

// The per-user folder: $XDG_CONFIG_HOME/tarnowen, or ~/.config/tarnowen when
// the variable is unset or relative; "" when neither names a folder.
std::string per_user_folder(const PathFacts &facts)
{
   if (is_absolute(facts.xdg_config_home))
      return in_folder(facts.xdg_config_home, CONFIG_SUBFOLDER);
   if (is_absolute(facts.home))
      return in_folder(in_folder(facts.home, ".config"), CONFIG_SUBFOLDER);
   return "";
}

}  // namespace

std::string folder_of(const std::string &file)
{
   const std::string::size_type slash = file.rfind('/');
   if (slash == std::string::npos)
      return ".";
   return slash == 0 ? "/" : file.substr(0, slash);
}

int make_private_folders(const std::string &folder, std::string *failed)
{
   if (path_is_folder(folder.c_str()))
      return 0;
   const std::string parent = folder_of(folder);
   if (parent != folder) {
      const int err = make_private_folders(parent, failed);
      if (err != 0)
         return err;
   }
   int err = path_make_folder(folder.c_str(), PRIVATE_FOLDER_MODE);
   // Something there already is no failure when it is a folder (another
   // copy made it meanwhile); a file of that name is in the way.
   if (err == EEXIST)
      err = path_is_folder(folder.c_str()) ? 0 : ENOTDIR;
   if (err == 0)
      return 0;
   if (failed)
      *failed = folder;
   return err;
}

const InstalledFolders &installed_folders(void)
{
   static const InstalledFolders folders = {TARNOWEN_INSTALLED_DATA, TARNOWEN_INSTALLED_BIN};
   return folders;
}

DataChoice choose_data_folder(const PathFacts &facts, const InstalledFolders &installed)
{
   const std::pair<DataPlace, const std::string &> order[] = {
      {DataPlace::WORKING_DIR, facts.working_dir},
      {DataPlace::BESIDE_EXECUTABLE, facts.executable_dir},
      {DataPlace::INSTALLED, installed.data},
   };
   DataChoice choice{DataPlace::NOWHERE, "", {}};
   for (const auto &[place, folder] : order) {
      if (folder.empty())
         continue;
      bool seen = false;
      for (const std::string &t : choice.tried)
         seen = seen || t == folder;
      if (seen)
         continue;
      choice.tried.push_back(folder);
      if (path_is_file(in_folder(folder, FONTS_FILE).c_str())) {
         choice.place = place;
         choice.folder = folder;
         return choice;
      }
   }
   return choice;
}

std::string library_config_file(const PathFacts &facts)
{
   const std::string beside = in_folder(facts.executable_dir, LIBRARY_FILE);
   std::vector<std::string> candidates = {beside};
   if (!facts.home.empty()) {
      candidates.push_back(in_folder(facts.home, LIBRARY_FILE));
      candidates.push_back(in_folder(facts.home, PLAYER_LIBRARY_FILE));
   }
   candidates.push_back("/etc/allegro.cfg");
   candidates.push_back("/etc/allegrorc");
   for (const std::string &c : candidates)
      if (path_is_file(c.c_str()))
         return c;
   return beside;
}

SettingsChoice choose_settings_file(const PathFacts &facts, const InstalledFolders &installed,
                                    const DataChoice &data)
{
   const bool portable = (data.place == DataPlace::WORKING_DIR ||
                          data.place == DataPlace::BESIDE_EXECUTABLE) &&
                         data.folder != installed.data && facts.executable_dir != installed.bin;
   if (portable) {
      // The player's names and tallies are in a file that is there: it is
      // never passed over, even when it cannot be written.
      const std::string own = library_config_file(facts);
      if ((path_is_file(own.c_str()) && !is_system_file(own)) || can_be_written(own))
         return {own};
   }

   if (!facts.home.empty()) {
      const std::string player_file = in_folder(facts.home, PLAYER_LIBRARY_FILE);
      if (path_is_file(player_file.c_str()))
         return {player_file};
   }

   const std::string folder = per_user_folder(facts);
   if (folder.empty())
      return {library_config_file(facts)};   // no folder of the player's own
   // A folder that cannot be made is told by the first save, which tries again.
   make_private_folders(folder);
   return {in_folder(folder, SETTINGS_FILE)};
}

// ---------------------------------------------------------------- start-up

namespace {

std::string real_folder(const std::string &path)
{
   char buf[PATH_MAX];
   if (path.empty() || !realpath(path.c_str(), buf))
      return path;
   return buf;
}

std::string env_or_empty(const char *name)
{
   const char *value = std::getenv(name);
   return value ? value : "";
}

PathFacts gather_path_facts(void)
{
   PathFacts facts;
   char buf[PATH_MAX];
   if (getcwd(buf, sizeof buf))
      facts.working_dir = buf;
   // The kernel's link names the running file whatever the system driver
   // (the library's own guess needs a full driver); the library's is the
   // fallback.
   char exe[PATH_MAX];
   const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
   if (n > 0)
      exe[n] = '\0';
   else
      get_executable_name(exe, sizeof exe);
   facts.executable_dir = real_folder(folder_of(exe));
   facts.home = env_or_empty("HOME");
   facts.xdg_config_home = env_or_empty("XDG_CONFIG_HOME");
   return facts;
}

std::string joined(const std::vector<std::string> &folders)
{
   std::string all;
   for (const std::string &f : folders)
      all += (all.empty() ? "" : ", ") + f;
   return all;
}

}  // namespace

void find_game_paths(void)
{
   const PathFacts facts = gather_path_facts();
   // The compiled-in folders compared as the machine names them, so a
   // symbolic link on the way does not make the installed game portable.
   const InstalledFolders installed = {real_folder(installed_folders().data),
                                       real_folder(installed_folders().bin)};
   const DataChoice data = choose_data_folder(facts, installed);
   chosen_data_found = data.place != DataPlace::NOWHERE;
   chosen_tried = joined(data.tried);
   // The working directory keeps today's relative paths.
   chosen_data_prefix = data.place == DataPlace::WORKING_DIR || !chosen_data_found
                           ? ""
                           : in_folder(data.folder, "");

   chosen_settings_file = choose_settings_file(facts, installed, data).file;
}

const char *data_folder(void) { return chosen_data_prefix.c_str(); }

int data_folder_found(void) { return chosen_data_found ? 1 : 0; }

const char *data_folders_tried(void) { return chosen_tried.c_str(); }

const char *settings_file_path(void) { return chosen_settings_file.c_str(); }
