// Where the game finds its data and keeps its settings: the order of the
// data folders and of the settings files, on a made-up filesystem described
// by each case, and the per-user folder made for real with its mode.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/allegro_env.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/settings/paths.h"

namespace {

// The filesystem a case describes: which files and folders are there, which
// of them can be written (every folder, when `all_writable`, as for root)
// and which folders cannot be made.
struct FakeFs {
   // Files and folders are kept in separate sets, so one path can be a folder without being a
   // file. Lookups match the exact string: nothing is inherited from a parent folder, and a
   // trailing slash would make another path.
   std::set<std::string> files;
   std::set<std::string> folders;
   std::set<std::string> writable;
   std::set<std::string> unmakeable;
   bool all_writable = false;
   // One entry per folder successfully made, in the order of the calls, with the mode asked for.
   // Refused calls and folders already there leave no entry.
   std::vector<std::pair<std::string, unsigned>> made;
};

// The fakes below are free functions that take no context, so the filesystem they answer from has
// to live at namespace scope. Each test of the fixture starts with a new one.
FakeFs fs;

bool fake_is_file(const char *path) { return fs.files.count(path) > 0; }
bool fake_is_folder(const char *path) { return fs.folders.count(path) > 0; }
bool fake_can_write(const char *path)
{
   const bool there = fs.files.count(path) || fs.folders.count(path);
   // A path has to exist before it can be written, even when `all_writable` is set. So a per-user
   // file not yet created counts as unwritable under its own name, while its folder, once made,
   // counts as writable.
   return there && (fs.all_writable || fs.writable.count(path));
}
// Returns 0 or an errno value directly, not -1 with errno set. The parent is not looked at, so the
// cases check through `made` that parents are asked for first.
int fake_make_folder(const char *path, unsigned mode)
{
   if (fs.folders.count(path))
      return EEXIST;
   if (fs.unmakeable.count(path))
      return EACCES;
   fs.folders.insert(path);
   // A folder just made takes files. Without this the per-user cases would find their new folder
   // unwritable and expect the wrong outcome.
   fs.writable.insert(path);
   fs.made.emplace_back(path, mode);
   return 0;
}

// The installed game of these cases, and a player's machine around it.
const InstalledFolders installed = {"/usr/share/tarnowen", "/usr/games"};
const std::string home = "/home/ann";
const std::string run_dir = "/home/ann/tarnowen/run";     // a portable folder
const std::string elsewhere = "/home/ann/letters";        // holds no data

// Every folder the cases name exists; only the home folders and /tmp take
// files; nothing has been made yet.
void a_fresh_machine()
{
   fs = FakeFs{};
   fs.folders = {"/", "/home", home, run_dir, elsewhere, "/usr", "/usr/share", installed.data,
                 installed.bin, "/tmp", "/root", "/root/run"};
   // run_dir is left out although it lies under the home folder, so a portable case that needs it
   // to take files must list it. The /root folders are left out too, and the root cases rely on
   // `all_writable` instead.
   fs.writable = {home, elsewhere, "/tmp"};
}

// Swaps the four filesystem hooks for the fakes during one test and puts the former ones back
// afterwards. The PathsOnDisk tests run in the same process without this fixture and need the real
// hooks restored.
class Paths : public ::testing::Test {
protected:
   void SetUp() override
   {
      a_fresh_machine();
      path_is_file = fake_is_file;
      path_is_folder = fake_is_folder;
      path_can_write = fake_can_write;
      path_make_folder = fake_make_folder;
   }
   void TearDown() override
   {
      path_is_file = saved_is_file_;
      path_is_folder = saved_is_folder_;
      path_can_write = saved_can_write_;
      path_make_folder = saved_make_folder_;
   }

private:
   // These initializers run when the fixture object is constructed, which is before SetUp. Saving
   // the hooks any later would save the fakes, and TearDown would then leave them installed.
   decltype(path_is_file) saved_is_file_ = path_is_file;
   decltype(path_is_folder) saved_is_folder_ = path_is_folder;
   decltype(path_can_write) saved_can_write_ = path_can_write;
   decltype(path_make_folder) saved_make_folder_ = path_make_folder;
};

// The case structs have a field of the same name. Inside the loops `c.fonts_in` is the list of
// folders and a plain `fonts_in(f)` is this function.
std::string fonts_in(const std::string &folder) { return folder + "/fonts.dat"; }

// ---------------------------------------------------------------- data folder

struct DataCase {
   const char *name;
   std::string working_dir;
   std::string executable_dir;
   std::vector<std::string> fonts_in;   // folders holding fonts.dat
   DataPlace place;
   std::string folder;
   // The folders looked in, in order, up to and including the one chosen. With data only in the
   // installed folder that is the working directory, the executable's folder and the installed
   // data, three entries; with a hit in the working directory it is one.
   std::vector<std::string> tried;
};

TEST_F(Paths, DataFolderIsTheFirstThatHoldsFontsDat)
{
   const std::string opt = "/opt/tarnowen";
   const DataCase cases[] = {
      {"run from the portable folder", run_dir, run_dir, {run_dir},
       DataPlace::WORKING_DIR, run_dir, {run_dir}},
      {"data in the working directory, another copy beside the executable", run_dir, opt,
       {run_dir, opt}, DataPlace::WORKING_DIR, run_dir, {run_dir}},
      {"data in the working directory, the game installed", run_dir, installed.bin,
       {run_dir, installed.data}, DataPlace::WORKING_DIR, run_dir, {run_dir}},
      {"data beside the executable only", elsewhere, opt, {opt, installed.data},
       DataPlace::BESIDE_EXECUTABLE, opt, {elsewhere, opt}},
      {"only the installed data", elsewhere, installed.bin, {installed.data},
       DataPlace::INSTALLED, installed.data, {elsewhere, installed.bin, installed.data}},
      {"started in the installed data folder", installed.data, installed.bin, {installed.data},
       DataPlace::WORKING_DIR, installed.data, {installed.data}},
      {"nowhere", elsewhere, opt, {},
       DataPlace::NOWHERE, "", {elsewhere, opt, installed.data}},
      {"nowhere, started in the executable's folder: each folder named once", opt, opt, {},
       DataPlace::NOWHERE, "", {opt, installed.data}},
   };
   for (const DataCase &c : cases) {
      SCOPED_TRACE(c.name);
      // Only the files differ between these cases, so clearing them is enough; a copy left by the
      // previous case would otherwise be found first and change the answer.
      fs.files.clear();
      for (const std::string &f : c.fonts_in)
         fs.files.insert(fonts_in(f));
      const DataChoice got = choose_data_folder({c.working_dir, c.executable_dir, home, ""}, installed);
      EXPECT_EQ(got.place, c.place);
      EXPECT_EQ(got.folder, c.folder);
      EXPECT_EQ(got.tried, c.tried);
   }
}

TEST_F(Paths, AFolderWithoutFontsDatIsPassedOver)
{
   // The pictures alone do not make a data folder, nor a folder named fonts.dat.
   fs.files = {run_dir + "/bmps/water.bmp", fonts_in(installed.data)};
   // Entered as a folder only, so the is-file hook says no for it. The search must go past
   // elsewhere, then past run_dir, which has just a picture, and end at the third place. A check
   // for mere existence would stop at the first.
   fs.folders.insert(fonts_in(elsewhere));
   const DataChoice got = choose_data_folder({elsewhere, run_dir, home, ""}, installed);
   EXPECT_EQ(got.place, DataPlace::INSTALLED);
   EXPECT_EQ(got.folder, installed.data);
}

// ---------------------------------------------------------------- library's own file

TEST_F(Paths, LibraryFileIsTheFirstThatExists)
{
   const std::string beside = run_dir + "/allegro.cfg";
   const struct {
      const char *name;
      std::vector<std::string> present;
      // The expected path need not exist: with no file present at all, the answer is still the one
      // beside the executable. A case with two files present settles which of them goes first.
      std::string chosen;
   } cases[] = {
      {"none: beside the executable, where the library makes it", {}, beside},
      {"~/.allegrorc", {home + "/.allegrorc"}, home + "/.allegrorc"},
      {"beside the executable before ~/.allegrorc", {beside, home + "/.allegrorc"}, beside},
      {"~/allegro.cfg before ~/.allegrorc", {home + "/allegro.cfg", home + "/.allegrorc"},
       home + "/allegro.cfg"},
      {"the system's file last", {"/etc/allegrorc"}, "/etc/allegrorc"},
   };
   for (const auto &c : cases) {
      SCOPED_TRACE(c.name);
      // Replaces the whole set, so no file of an earlier case can win the search.
      fs.files = std::set<std::string>(c.present.begin(), c.present.end());
      EXPECT_EQ(library_config_file({run_dir, run_dir, home, ""}), c.chosen);
   }
}

// ---------------------------------------------------------------- settings file

struct SettingsCase {
   const char *name;
   PathFacts facts;
   std::vector<std::string> fonts_in;   // folders holding fonts.dat
   std::vector<std::string> files;      // other files present
   std::vector<std::string> writable;   // besides the home folder
   std::vector<std::string> unmakeable;
   bool all_writable;                   // as for root
   std::string file;
   std::vector<std::string> made;       // folders made, each with mode 0700
   // As the last member it may be left out of a row and is then empty. Folders given here already
   // exist, so making them again adds nothing to `made`.
   std::vector<std::string> folders;    // other folders present
};

TEST_F(Paths, SettingsFileOrder)
{
   const std::string dot_config = home + "/.config";
   const std::string per_user = home + "/.config/tarnowen/tarnowen.cfg";
   const std::vector<std::string> made_per_user = {dot_config, dot_config + "/tarnowen"};
   const PathFacts portable = {run_dir, run_dir, home, ""};
   const PathFacts installed_game = {elsewhere, installed.bin, home, ""};
   const SettingsCase cases[] = {
      {"portable folder that takes files: allegro.cfg beside the executable",
       portable, {run_dir}, {}, {run_dir}, {}, false,
       run_dir + "/allegro.cfg", {}},
      {"portable folder with its allegro.cfg", portable, {run_dir}, {run_dir + "/allegro.cfg"},
       {run_dir, run_dir + "/allegro.cfg"}, {}, false,
       run_dir + "/allegro.cfg", {}},
      {"portable folder, ~/.allegrorc present", portable, {run_dir}, {home + "/.allegrorc"},
       {run_dir, home + "/.allegrorc"}, {}, false,
       home + "/.allegrorc", {}},
      {"portable folder that is read-only: the per-user file", portable, {run_dir}, {}, {}, {},
       false, per_user, made_per_user},
      // A file that is there holds the player's names and tallies: it is
      // kept, and a save says why it cannot be written.
      {"portable folder whose allegro.cfg is read-only: kept", portable, {run_dir},
       {run_dir + "/allegro.cfg"}, {run_dir}, {}, false, run_dir + "/allegro.cfg", {}},
      {"portable folder that is read-only, with its allegro.cfg: kept", portable, {run_dir},
       {run_dir + "/allegro.cfg"}, {}, {}, false, run_dir + "/allegro.cfg", {}},
      {"portable folder, a read-only ~/allegro.cfg: kept", portable, {run_dir},
       {home + "/allegro.cfg", home + "/.allegrorc"}, {run_dir}, {}, false, home + "/allegro.cfg", {}},
      {"portable folder, only the system's file, which cannot be written: the per-user file",
       portable, {run_dir}, {"/etc/allegro.cfg"}, {run_dir}, {}, false, per_user, made_per_user},
      {"data beside the executable, started elsewhere", {elsewhere, run_dir, home, ""}, {run_dir},
       {}, {run_dir}, {}, false, run_dir + "/allegro.cfg", {}},
      {"installed, XDG_CONFIG_HOME unset", installed_game, {installed.data}, {}, {}, {}, false,
       per_user, made_per_user},
      {"installed, ~/.allegrorc present", installed_game, {installed.data},
       {home + "/.allegrorc"}, {home + "/.allegrorc"}, {}, false,
       home + "/.allegrorc", {}},
      {"installed, ~/.allegrorc present but read-only: kept",
       installed_game, {installed.data}, {home + "/.allegrorc"}, {}, {}, false,
       home + "/.allegrorc", {}},
      {"installed, XDG_CONFIG_HOME set", {elsewhere, installed.bin, home, "/tmp/xdg"},
       {installed.data}, {}, {}, {}, false,
       "/tmp/xdg/tarnowen/tarnowen.cfg", {"/tmp/xdg", "/tmp/xdg/tarnowen"}},
      {"installed, XDG_CONFIG_HOME relative: as if unset", {elsewhere, installed.bin, home, "xdg"},
       {installed.data}, {}, {}, {}, false, per_user, made_per_user},
      {"installed, the config folder cannot be made", installed_game, {installed.data}, {}, {},
       {dot_config + "/tarnowen"}, false, per_user, {dot_config}},
      {"installed, the per-user file there but read-only", installed_game, {installed.data},
       {per_user}, {dot_config, dot_config + "/tarnowen"}, {}, false,
       per_user, {}, {dot_config, dot_config + "/tarnowen"}},
      {"installed, no data anywhere", installed_game, {}, {}, {}, {}, false,
       per_user, made_per_user},
      {"root: every folder writable, installed game", {"/root", installed.bin, "/root", ""},
       {installed.data}, {}, {}, {}, true,
       "/root/.config/tarnowen/tarnowen.cfg", {"/root/.config", "/root/.config/tarnowen"}},
      {"root, started in the installed data folder", {installed.data, installed.bin, "/root", ""},
       {installed.data}, {}, {}, {}, true,
       "/root/.config/tarnowen/tarnowen.cfg", {"/root/.config", "/root/.config/tarnowen"}},
      {"root, installed game started in a folder with a copy of the data",
       {"/root/run", installed.bin, "/root", ""}, {"/root/run"}, {}, {}, {}, true,
       "/root/.config/tarnowen/tarnowen.cfg", {"/root/.config", "/root/.config/tarnowen"}},
      {"no HOME, installed: the library's file, which cannot be written",
       {elsewhere, installed.bin, "", ""}, {installed.data}, {}, {}, {}, false,
       installed.bin + "/allegro.cfg", {}},
   };
   for (const SettingsCase &c : cases) {
      SCOPED_TRACE(c.name);
      a_fresh_machine();
      fs.all_writable = c.all_writable;
      for (const std::string &f : c.fonts_in)
         fs.files.insert(fonts_in(f));
      fs.files.insert(c.files.begin(), c.files.end());
      fs.folders.insert(c.folders.begin(), c.folders.end());
      fs.writable.insert(c.writable.begin(), c.writable.end());
      fs.unmakeable.insert(c.unmakeable.begin(), c.unmakeable.end());

      const DataChoice data = choose_data_folder(c.facts, installed);
      const SettingsChoice got = choose_settings_file(c.facts, installed, data);
      EXPECT_EQ(got.file, c.file);
      std::vector<std::string> made;
      for (const auto &[folder, mode] : fs.made) {
         made.push_back(folder);
         EXPECT_EQ(mode, 0700u) << folder;
      }
      EXPECT_EQ(made, c.made);
   }
}

// The per-user folder that cannot be made is still the choice (the first
// save tries again and tells the player); the folder-maker says which folder
// failed and why.
TEST_F(Paths, AFolderThatCannotBeMadeIsNamedWithTheReason)
{
   fs.files = {fonts_in(installed.data)};
   fs.unmakeable = {home + "/.config"};
   const PathFacts facts = {elsewhere, installed.bin, home, ""};
   const SettingsChoice got = choose_settings_file(facts, installed, choose_data_folder(facts, installed));
   EXPECT_EQ(got.file, home + "/.config/tarnowen/tarnowen.cfg");
   std::string failed;
   EXPECT_EQ(make_private_folders(folder_of(got.file), &failed), EACCES);
   EXPECT_EQ(failed, home + "/.config");
   EXPECT_TRUE(fs.made.empty());
}

TEST(FolderOf, TheFolderAFileLiesIn)
{
   const struct { const char *file; const char *folder; } cases[] = {
      {"/home/ann/.allegrorc", "/home/ann"}, {"/allegro.cfg", "/"}, {"allegro.cfg", "."},
      {"run/allegro.cfg", "run"},
   };
   for (const auto &c : cases)
      EXPECT_EQ(folder_of(c.file), c.folder) << c.file;
}

// ---------------------------------------------------------------- the real filesystem

struct stat stat_of(const std::string &path)
{
   // Zeroed because the result of stat is not checked: for a missing path the mode stays 0,
   // S_ISDIR is false and the caller's expectation fails instead of reading garbage.
   struct stat st = {};
   stat(path.c_str(), &st);
   return st;
}

TEST(PathsOnDisk, PerUserFoldersAreMadePrivate)
{
   TempDir tmp;
   const PathFacts facts = {tmp.path(), tmp.path() + "/bin", tmp.path() + "/home", ""};
   ASSERT_EQ(mkdir(facts.home.c_str(), 0755), 0);
   const InstalledFolders nowhere = {tmp.path() + "/share/tarnowen", tmp.path() + "/bin"};
   const SettingsChoice got =
      choose_settings_file(facts, nowhere, choose_data_folder(facts, nowhere));
   EXPECT_EQ(got.file, facts.home + "/.config/tarnowen/tarnowen.cfg");
   for (const std::string &folder : {facts.home + "/.config", facts.home + "/.config/tarnowen"}) {
      const struct stat st = stat_of(folder);
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
      EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
   }
}

// Start-up's decisions in a child process, from `dir` with `home` as HOME:
// the fonts loaded (0) or not (1), with the message on stderr.
int start_in(const std::string &dir, const std::string &home)
{
   // The redirection, the environment and the working directory all change for the whole process,
   // so this function must run only inside EXPECT_EXIT's child.
   dup2(STDERR_FILENO, STDOUT_FILENO);   // without a display messages go to stdout
   setenv("HOME", home.c_str(), 1);
   unsetenv("XDG_CONFIG_HOME");
   // A code apart from 0 and 1, so a failed chdir cannot pass for either of the font results the
   // tests expect.
   if (chdir(dir.c_str()) != 0)
      return 99;
   ensure_allegro(8);
   // HOME and the working directory must be set by now, because the folders are chosen from them.
   find_game_paths();
   std::fprintf(stderr, "data folder [%s] settings [%s]\n", data_folder(), settings_file_path());
   return init_fonts() == 0 ? 0 : 1;
}

TEST(PathsOnDisk, DataInTheWorkingDirectoryIsReadThereAsBefore)
{
   TempDir dir, home;
   ASSERT_EQ(std::system(("cp '" TARNOWEN_SOURCE_DIR "/data/fonts.dat' '" + dir.path() + "/'").c_str()), 0);
   // The test's own folder takes files, so the library's allegro.cfg there stays.
   const std::string beside = TARNOWEN_BINARY_DIR "/tests/allegro.cfg";
   // EXPECT_EXIT checks the child's exit code and matches its stderr against a regular expression,
   // hence the escaped brackets. Code 0 shows that the fonts were really loaded, beyond the paths
   // being printed.
   EXPECT_EXIT(std::exit(start_in(dir.path(), home.path())), ::testing::ExitedWithCode(0),
               "data folder \\[\\] settings \\[" + beside + "\\]");
}

TEST(PathsOnDisk, FontsFoundNowhereAreReportedWithEveryFolderTried)
{
   // With an installed copy the third folder would supply the fonts and the child would exit with
   // 0, so the failure could not be provoked.
   if (path_is_file((installed_folders().data + "/fonts.dat").c_str()))
      GTEST_SKIP() << "the game is installed on this machine";
   TempDir dir, home;
   // The order is that of the search: working directory, the folder of this test's executable,
   // installed data.
   const std::string tried = dir.path() + ", " TARNOWEN_BINARY_DIR "/tests, " + installed_folders().data;
   EXPECT_EXIT(std::exit(start_in(dir.path(), home.path())), ::testing::ExitedWithCode(1),
               "Error loading fonts.dat \\(not found in " + tried + "\\)");
}

// Holds because the tests above call find_game_paths only in child processes. A call in this
// process would replace the initial state checked here.
TEST(PathsOnDisk, BeforeStartUpResourcesAreReadFromTheWorkingDirectory)
{
   EXPECT_STREQ(data_folder(), "");
   EXPECT_EQ(data_folder_found(), 1);
}

}  // namespace
