// The save path: the file is replaced whole or not at all, a failure at any
// step leaves the old file byte for byte and says why, the library never
// writes the file itself, and two copies saving at once lose nothing.
#include <gtest/gtest.h>

#include <allegro.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "support/allegro_env.h"
#include "tarnowen/settings/config_store.h"
#include "tarnowen/settings/tally.h"

namespace {

// Holds a comment, a blank line and two sections, so a lost or reordered line shows in a byte
// comparison. A tally's key is the player's name followed by the kind, and both tallies start at
// 4.
const std::string OLD_FILE =
   "# kept as it is\n[startup]\np1name = Ann\nsound = 1\n\n[scores]\nAnnpoints = 4\nCPUloses = 4\n";

// Binary mode keeps the line breaks as they are stored. A file that cannot be opened gives an
// empty string.
std::string read_bytes(const std::string &path)
{
   std::ifstream in(path, std::ios::binary);
   std::ostringstream s;
   s << in.rdbuf();
   return s.str();
}

// Uses lstat so that a link counts as present even when its target is gone.
bool exists(const std::string &path)
{
   struct stat st;
   return ::lstat(path.c_str(), &st) == 0;
}

// What the seams do in one case.
int calls = 0;
int fail_with = 0;
// The temporary file cannot be made; the file itself still opens.
int open_failing(const char *path, int flags, mode_t mode)
{
   if (!(flags & O_CREAT))
      return ::open(path, flags, mode);
   errno = fail_with;
   return -1;
}
ssize_t write_failing(int, const void *, size_t) { errno = fail_with; return -1; }
ssize_t write_nothing(int, const void *, size_t) { return 0; }
// Half of the first write, then the disk is full: what a nearly full disk does.
ssize_t write_half_then_fail(int fd, const void *buf, size_t n)
{
   if (calls++ == 0)
      return ::write(fd, buf, n / 2);
   errno = fail_with;
   return -1;
}
// Every write goes through in pieces of at most 100 bytes.
ssize_t write_in_pieces(int fd, const void *buf, size_t n)
{
   return ::write(fd, buf, n < 100 ? n : 100);
}
int fsync_failing(int) { errno = fail_with; return -1; }
int rename_failing(const char *, const char *) { errno = fail_with; return -1; }

class SaveTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      ensure_allegro();
      file_ = dir_.path() + "/allegro.cfg";
      std::ofstream(file_, std::ios::binary) << OLD_FILE;
      // The path must be named before it is loaded, and the file must already be there with its
      // old text.
      use_settings_file(file_.c_str());
      load_settings_file();
      calls = 0;
   }
   void TearDown() override
   {
      restore_seams();
      // Changes from a failed save stay queued in the process, so without this the next test's
      // save would write them too.
      forget_pending_config_changes();
   }
   static void restore_seams()
   {
      // The system's open takes a variable argument list and does not fit the seam's
      // three-parameter pointer, so a lambda passes the arguments on.
      game_open = [](const char *p, int f, mode_t m) { return ::open(p, f, m); };
      game_write = ::write;
      game_fsync = ::fsync;
      game_rename = std::rename;
   }
   // These are steps to add, not final values, so each tally goes from whatever the file holds to
   // one more: here from 4 to 5.
   static ConfigChanges a_result()
   {
      return {tally_change("Ann", "points", 1), tally_change("CPU", "loses", 1)};
   }
   TempDir dir_;
   std::string file_;
};

struct FailureCase {
   const char *name;
   void (*arm)();
   // Serves twice: as the errno the seam sets and as the one the report must carry. For the write
   // without progress the seam sets none, so ENOSPC has to come from the saving code.
   int error;
   const char *step;
};

const FailureCase FAILURES[] = {
   {"the temporary file cannot be made", [] { game_open = open_failing; }, EACCES, "creating"},
   {"a write fails", [] { game_write = write_failing; }, EIO, "writing"},
   {"the disk is full", [] { game_write = write_failing; }, ENOSPC, "writing"},
   {"a short write, then the disk is full", [] { game_write = write_half_then_fail; }, ENOSPC, "writing"},
   {"a write makes no progress", [] { game_write = write_nothing; }, ENOSPC, "writing"},
   {"the flush to disk fails", [] { game_fsync = fsync_failing; }, EIO, "flushing"},
   {"the rename fails", [] { game_rename = rename_failing; }, EPERM, "renaming"},
};

TEST_F(SaveTest, AFailureAtAnyStepLeavesTheOldFileAndSaysWhy)
{
   for (const FailureCase &c : FAILURES) {
      SCOPED_TRACE(c.name);
      // Every row needs the old file, a zero counter and an empty queue, so the fixture's steps
      // are run by hand around each one.
      SetUp();
      fail_with = c.error;
      c.arm();
      SaveFailure why;
      EXPECT_EQ(save_config_changes(a_result(), &why), -1);
      EXPECT_EQ(why.error, c.error);
      EXPECT_STREQ(why.step, c.step);
      EXPECT_EQ(read_bytes(file_), OLD_FILE);
      EXPECT_FALSE(exists(file_ + ".new"));
      // The game goes on showing the result, and keeps it for the next save.
      EXPECT_EQ(read_tally("Ann", "points"), 5);
      EXPECT_EQ(pending_config_changes(), 2u);
      restore_seams();

      // The list is empty, so this save writes only the two changes kept from the failure. A 5
      // afterwards, not a 6, shows that each was applied once.
      ASSERT_EQ(save_config_changes({}, &why), 0) << why.step;
      load_settings_file();
      EXPECT_EQ(read_tally("Ann", "points"), 5);
      EXPECT_EQ(read_tally("CPU", "loses"), 5);
      EXPECT_EQ(pending_config_changes(), 0u);
      TearDown();
   }
}

TEST_F(SaveTest, ShortWritesThatGoOnGiveTheWholeFile)
{
   game_write = write_in_pieces;
   SaveFailure why;
   ASSERT_EQ(save_config_changes(a_result(), &why), 0);
   EXPECT_EQ(read_bytes(file_),
             "# kept as it is\n[startup]\np1name = Ann\nsound = 1\n\n[scores]\nAnnpoints = 5\nCPUloses = 5\n");
}

// The leftover holds 999 points and another name, so any use of its contents would show. It is
// also read-only, so an ordinary user could not just open it for writing.
TEST_F(SaveTest, ALeftoverTemporaryFileIsIgnoredAndReplaced)
{
   const std::string stale = file_ + ".new";
   std::ofstream(stale, std::ios::binary) << "[scores]\nAnnpoints = 999\n[startup]\np1name = Stale\n";
   ::chmod(stale.c_str(), 0444);
   load_settings_file();
   EXPECT_EQ(read_tally("Ann", "points"), 4);
   EXPECT_STREQ(get_config_string("startup", "p1name", ""), "Ann");

   SaveFailure why;
   ASSERT_EQ(save_config_changes(a_result(), &why), 0) << why.step;
   EXPECT_FALSE(exists(stale));
   load_settings_file();
   EXPECT_EQ(read_tally("Ann", "points"), 5);
   EXPECT_STREQ(get_config_string("startup", "p1name", ""), "Ann");
}

TEST_F(SaveTest, TheLibraryNeverWritesTheFileItself)
{
   set_config_string("startup", "p1name", "Changed in memory");
   set_config_int("scores", "Annpoints", 100);
   // Allegro would write changed settings here if its copy were tied to a file name, so the copy
   // in memory must not be.
   flush_config_file();
   EXPECT_EQ(read_bytes(file_), OLD_FILE);
}

TEST_F(SaveTest, ASaveAppliesItsChangesToTheFileAsItIsNow)
{
   // Another copy saved a result and its own settings since this one started.
   std::ofstream(file_, std::ios::binary)
      << "[startup]\np1name = Bob\nsound = 0\n\n[scores]\nAnnpoints = 10\nBobpoints = 1\n";
   // The file's 10 points become 11; adding to the 4 loaded at the start would give 5. The other
   // copy's sound setting stays, because only p1name is among the changes.
   SaveFailure why;
   ASSERT_EQ(save_config_changes({tally_change("Ann", "points", 1), config_set("startup", "p1name", "Ann")},
                                 &why), 0);
   // What the panel reads is what the file now says.
   EXPECT_EQ(read_tally("Ann", "points"), 11);
   EXPECT_EQ(read_tally("Bob", "points"), 1);
   EXPECT_EQ(read_bytes(file_), "[startup]\np1name = Ann\nsound = 0\n\n[scores]\nAnnpoints = 11\nBobpoints = 1\n");
}

TEST_F(SaveTest, AFileThatCannotBeReadIsNeverReplaced)
{
   ::unlink(file_.c_str());
   // A directory in the file's place cannot be read as a file even by a privileged user, whom
   // permission bits would not stop.
   ASSERT_EQ(::mkdir(file_.c_str(), 0755), 0);
   SaveFailure why;
   EXPECT_EQ(save_config_changes(a_result(), &why), -1);
   EXPECT_STREQ(why.step, "reading");
   EXPECT_EQ(why.error, EISDIR);
}

TEST_F(SaveTest, AMissingFolderIsMadeAndAMissingFileStartsEmpty)
{
   const std::string deep = dir_.path() + "/config/tarnowen/tarnowen.cfg";
   use_settings_file(deep.c_str());
   SaveFailure why;
   ASSERT_EQ(save_config_changes({config_set_int("startup", "sound", 0)}, &why), 0) << why.step;
   EXPECT_EQ(read_bytes(deep), "[startup]\nsound = 0\n");
}

TEST_F(SaveTest, TheFilesModeAndALinkToItAreKept)
{
   const std::string target = dir_.path() + "/real.cfg";
   ASSERT_EQ(::rename(file_.c_str(), target.c_str()), 0);
   ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
   // A rename onto the link's own path would replace the link with a plain file, so the save has
   // to replace the target instead.
   ASSERT_EQ(::symlink("real.cfg", file_.c_str()), 0);
   SaveFailure why;
   ASSERT_EQ(save_config_changes(a_result(), &why), 0) << why.step;
   struct stat st;
   ASSERT_EQ(::lstat(file_.c_str(), &st), 0);
   EXPECT_TRUE(S_ISLNK(st.st_mode));
   ASSERT_EQ(::stat(target.c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 07777, 0600u);
   EXPECT_NE(read_bytes(target).find("Annpoints = 5"), std::string::npos);
}

mode_t mode_of(const std::string &path)
{
   struct stat st = {};
   ::stat(path.c_str(), &st);
   return st.st_mode & 07777;
}

// A umask for the length of a case.
class Umask {
public:
   explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
   ~Umask() { ::umask(saved_); }
   Umask(const Umask &) = delete;
   Umask &operator=(const Umask &) = delete;
private:
   mode_t saved_;
};

// A new settings file and its lock hold a player's names and tallies: only
// the player reads them, whatever the umask. A folder gone since start-up
// is made again private, parents and all.
TEST_F(SaveTest, ANewFileAndItsLockArePrivateAndAFolderGoneIsMadePrivate)
{
   for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(0)}) {
      SCOPED_TRACE("umask " + std::to_string(mask));
      Umask umask_of_case(mask);
      TempDir dir;
      const std::string file = dir.path() + "/config/tarnowen/tarnowen.cfg";
      use_settings_file(file.c_str());
      SaveFailure why;
      ASSERT_EQ(save_config_changes(a_result(), &why), 0) << why.step;
      EXPECT_EQ(mode_of(file), 0600u);
      EXPECT_EQ(mode_of(file + ".lock"), 0600u);
      EXPECT_EQ(mode_of(dir.path() + "/config"), 0700u);
      EXPECT_EQ(mode_of(dir.path() + "/config/tarnowen"), 0700u);
   }
}

TEST_F(SaveTest, AnExistingFileKeepsItsMode)
{
   for (const mode_t mode : {mode_t(0644), mode_t(0640), mode_t(0600), mode_t(0666)}) {
      SCOPED_TRACE("mode " + std::to_string(mode));
      Umask umask_of_case(077);
      ASSERT_EQ(::chmod(file_.c_str(), mode), 0);
      SaveFailure why;
      ASSERT_EQ(save_config_changes(a_result(), &why), 0) << why.step;
      EXPECT_EQ(mode_of(file_), mode);
   }
}

// What a read-only file and a folder that takes no new files refuse; as
// root the real ones would not refuse, so the seam stands in for them.
int open_read_only_file(const char *path, int flags, mode_t mode)
{
   if ((flags & O_ACCMODE) != O_RDONLY && !(flags & O_CREAT)) {
      errno = EACCES;
      return -1;
   }
   return ::open(path, flags, mode);
}
int open_in_read_only_folder(const char *path, int flags, mode_t mode)
{
   if (flags & O_CREAT) {
      errno = EACCES;
      return -1;
   }
   return ::open(path, flags, mode);
}

// A file the player cannot write is never replaced, although its folder
// would let a rename do it; the game goes on with the change shown.
TEST_F(SaveTest, AReadOnlyFileOrFolderIsLeftAsItIsAndTheSaveSaysWhy)
{
   const struct {
      const char *name;
      int (*open)(const char *, int, mode_t);
      const char *step;
   } cases[] = {
      {"a read-only file", open_read_only_file, "writing"},
      {"a folder that takes no new files", open_in_read_only_folder, "creating"},
   };
   for (const auto &c : cases) {
      SCOPED_TRACE(c.name);
      SetUp();
      game_open = c.open;
      SaveFailure why;
      EXPECT_EQ(save_config_changes(a_result(), &why), -1);
      EXPECT_STREQ(why.step, c.step);
      EXPECT_EQ(why.error, EACCES);
      EXPECT_EQ(read_bytes(file_), OLD_FILE);
      EXPECT_FALSE(exists(file_ + ".new"));
      EXPECT_EQ(read_tally("Ann", "points"), 5);
      TearDown();
   }
}

// The same, on the real filesystem, for a player who is not root.
TEST_F(SaveTest, AReadOnlyFileOnDiskIsNeverReplaced)
{
   if (::geteuid() == 0)
      GTEST_SKIP() << "root writes a read-only file; the seams stand in for it above";
   ASSERT_EQ(::chmod(file_.c_str(), 0444), 0);
   SaveFailure why;
   EXPECT_EQ(save_config_changes(a_result(), &why), -1);
   EXPECT_STREQ(why.step, "writing");
   EXPECT_EQ(why.error, EACCES);
   EXPECT_EQ(read_bytes(file_), OLD_FILE);
   ::chmod(file_.c_str(), 0644);
}

// A save that fails shows its changes on the file as it was just read, so
// what another copy saved meanwhile shows too; and the failed changes wait
// for the next save, made once, whatever number of saves failed.
TEST_F(SaveTest, AFailedSaveShowsItsChangesOnTheFileAsItIsNow)
{
   std::ofstream(file_, std::ios::binary) << "[scores]\nAnnpoints = 10\nBobpoints = 1\n";
   fail_with = EIO;
   game_fsync = fsync_failing;
   SaveFailure why;
   EXPECT_EQ(save_config_changes({tally_change("Ann", "points", 1)}, &why), -1);
   EXPECT_EQ(save_config_changes({tally_change("Ann", "points", 1)}, &why), -1);
   EXPECT_EQ(read_tally("Ann", "points"), 12);
   EXPECT_EQ(read_tally("Bob", "points"), 1);
   restore_seams();
   ASSERT_EQ(save_config_changes({}, &why), 0) << why.step;
   EXPECT_EQ(read_bytes(file_), "[scores]\nAnnpoints = 12\nBobpoints = 1\n");
}

// The alert a failed save shows, and the lines it was given.
std::string alert_lines;
int record_alert(const char *s1, const char *s2, const char *s3, const char *, const char *, int, int)
{
   // All three lines must be non-null, because they are joined as C strings.
   alert_lines = std::string(s1) + "|" + s2 + "|" + s3;
   return 1;
}

TEST_F(SaveTest, TheGamesSaveTellsThePlayerWhy)
{
   // The fixture does not restore this seam, so the test keeps the old one and puts it back
   // itself.
   auto saved_alert = game_alert;
   game_alert = record_alert;
   alert_lines.clear();
   EXPECT_TRUE(save_or_tell(a_result()));
   EXPECT_EQ(alert_lines, "");

   fail_with = ENOSPC;
   game_write = write_failing;
   EXPECT_FALSE(save_or_tell(a_result()));
   EXPECT_EQ(alert_lines, "Settings and tallies cannot be saved:|allegro.cfg: No space left on device|");
   game_alert = saved_alert;
}

// Two processes save results into one file as fast as they can; the lock and
// the re-read let none of them be lost.
TEST_F(SaveTest, TwoCopiesSavingAtOnceLoseNoResult)
{
   constexpr int SAVES = 40;
   pid_t children[2];
   for (pid_t &child : children) {
      child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
         int failed = 0;
         for (int i = 0; i < SAVES; i++) {
            SaveFailure why;
            // Counts the failed saves. At most 40 can fail, which fits into the eight bits of an
            // exit status.
            failed += save_config_changes({tally_change("CPU", "points", 1)}, &why) != 0;
         }
         // Leaves at once, without the destructors and exit handlers the child inherited from the
         // test process.
         _exit(failed);
      }
   }
   for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
   }
   load_settings_file();
   // The old file has no CPU points, so they start at 0 and 40 saves from each child make 80. A
   // save based on a stale read would leave fewer.
   EXPECT_EQ(read_tally("CPU", "points"), 2 * SAVES);
   EXPECT_EQ(read_tally("Ann", "points"), 4);
}

}  // namespace
