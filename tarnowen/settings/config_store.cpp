#include "tarnowen/settings/config_store.h"

#include <allegro.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/platform.h"
#include "tarnowen/display/display.h"
#include "tarnowen/quitting/quit_request.h"
#include "tarnowen/settings/config_text.h"
#include "tarnowen/settings/paths.h"

namespace {

std::string settings_path;
ConfigChanges pending;
// The file's bytes as last read or saved: what a failed save shows its
// changes on.
std::string last_bytes;

// How long a save waits for another copy that holds the lock: a save takes
// milliseconds, so only a copy stopped in the middle of one holds it longer.
constexpr int LOCK_WAIT_MS = 10000;
constexpr int LOCK_RETRY_MS = 10;

// A new settings file and its lock are the player's alone: they hold names
// and tallies, and live in a private folder or a private copy of the game.
constexpr mode_t NEW_FILE_MODE = 0600;

// Keeps errno across the clean-up after a failed step.
int fail(SaveFailure *failure, const char *step, int error)
{
   failure->error = error;
   failure->step = step;
   return -1;
}

// The library drops white space around a value when it reads it.
std::string as_read_back(const std::string &value)
{
   std::size_t b = 0, e = value.size();
   while (b < e && uisspace(static_cast<unsigned char>(value[b])))
      b++;
   while (e > b && uisspace(static_cast<unsigned char>(value[e - 1])))
      e--;
   return value.substr(b, e - b);
}

// The file a save replaces: a settings file that is a link is replaced
// where it points, so the link stays.
std::string real_file(const std::string &path)
{
   char resolved[PATH_MAX];
   if (::realpath(path.c_str(), resolved))
      return resolved;
   return path;
}

// The advisory lock every copy of the game takes around its whole save.
class FolderLock {
public:
   ~FolderLock()
   {
      if (fd_ >= 0)
         ::close(fd_);   // closing drops the lock
   }
   bool take(const std::string &file)
   {
      const std::string name = file + ".lock";
      fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, NEW_FILE_MODE);
      if (fd_ < 0)
         return false;
      for (int waited = 0;; waited += LOCK_RETRY_MS) {
         if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
            return true;
         if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
         if (waited >= LOCK_WAIT_MS)
            return false;
         ::usleep(LOCK_RETRY_MS * 1000);
      }
   }
private:
   int fd_ = -1;
};

// The file's bytes and mode; a missing file is empty. False on any other
// failure to read, which must never be taken for an empty file.
bool read_file(const std::string &file, std::string *bytes, mode_t *mode)
{
   bytes->clear();
   *mode = NEW_FILE_MODE;
   const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
   if (fd < 0)
      return errno == ENOENT;
   struct stat st;
   if (::fstat(fd, &st) == 0)
      *mode = st.st_mode & 07777;
   char buf[65536];
   for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR)
         continue;
      if (n < 0) {
         const int error = errno;
         ::close(fd);
         errno = error;
         return false;
      }
      if (n == 0)
         break;
      bytes->append(buf, static_cast<std::size_t>(n));
   }
   ::close(fd);
   return true;
}

bool write_all(int fd, const std::string &bytes)
{
   std::size_t done = 0;
   while (done < bytes.size()) {
      const ssize_t n = game_write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR)
         continue;
      if (n < 0)
         return false;
      if (n == 0) {   // no progress and no reason: the disk is full
         errno = ENOSPC;
         return false;
      }
      done += static_cast<std::size_t>(n);
   }
   return true;
}

void flush_folder(const std::string &folder)
{
   // Makes the rename itself durable; a file system that cannot flush a
   // folder has still renamed the file, so this is not a failure.
   const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
   }
}

// Writes the bytes to "<file>.new" and renames that over the file. A
// temporary file left by an earlier run that was killed is removed first.
int replace_file(const std::string &file, const std::string &bytes, mode_t mode,
                 SaveFailure *failure)
{
   const std::string temp = file + ".new";
   ::unlink(temp.c_str());
   const int fd = game_open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
   if (fd < 0)
      return fail(failure, "creating", errno);
   ::fchmod(fd, mode);   // the old file's mode, or a new file's, whatever the umask

   const char *step = nullptr;
   int error = 0;
   if (!write_all(fd, bytes))
      step = "writing", error = errno;
   else if (game_fsync(fd) != 0)
      step = "flushing", error = errno;
   if (::close(fd) != 0 && !step)
      step = "closing", error = errno;
   if (!step && game_rename(temp.c_str(), file.c_str()) != 0)
      step = "renaming", error = errno;
   if (step) {
      ::unlink(temp.c_str());
      return fail(failure, step, error);
   }
   flush_folder(folder_of(file));
   return 0;
}

// The changes applied to the lines, each in its turn. False when one of
// them would not read back as meant.
bool apply_to(ConfigText &text, const ConfigChanges &changes)
{
   struct Expected { const ConfigChange *change; std::string value; };
   std::vector<Expected> expected;
   for (const ConfigChange &c : changes) {
      const char *section = c.section.c_str();
      const auto stored = [&text, section](const char *key) { return text.value(section, key); };
      std::string value = c.value;
      if (c.add_to_int) {
         // Adding nothing only moves a value still under its old name.
         if (c.amount == 0 && (stored(c.key.c_str()) || c.old_key.empty() || !stored(c.old_key.c_str())))
            continue;
         value = std::to_string(config_int_of(value_or_old(stored, c.key.c_str(), c.old_key.c_str()), 0) +
                                c.amount);
      }
      text.set(section, c.key.c_str(), value);
      if (!c.old_key.empty())
         text.remove(section, c.old_key.c_str());
      // Only the last change of a key is what the file keeps.
      expected.erase(std::remove_if(expected.begin(), expected.end(), [&c](const Expected &e) {
         return e.change->section == c.section && ustricmp(e.change->key.c_str(), c.key.c_str()) == 0;
      }), expected.end());
      expected.push_back({&c, as_read_back(value)});
   }

   // Read back as the library will read it at the next start.
   for (const Expected &e : expected) {
      const char *section = e.change->section.c_str();
      if (text.value(section, e.change->key.c_str()).value_or("") != e.value)
         return false;
      if (!e.change->old_key.empty() && text.value(section, e.change->old_key.c_str()))
         return false;
   }
   return true;
}

// A file the player has made read-only (or immutable, or that lies on a
// disk mounted read-only) is never replaced, although its folder might let
// a rename do it. A missing file takes writes.
bool file_takes_writes(const std::string &file)
{
   const int fd = game_open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0);
   if (fd < 0)
      return errno == ENOENT;
   ::close(fd);
   return true;
}

// The steps of one save, under the lock: the file read as it is now, the
// pending changes applied to its lines (left in `text`) and the result put
// in its place. -1 at the first step that fails.
int save_steps(const std::string &file, std::optional<ConfigText> *text, SaveFailure *failure)
{
   if (file.empty())
      return fail(failure, "naming", ENOENT);
   const int folder_error = make_private_folders(folder_of(file));
   if (folder_error != 0)
      return fail(failure, "creating the folder of", folder_error);
   FolderLock lock;
   if (!lock.take(file))
      return fail(failure, "locking", errno);
   std::string bytes;
   mode_t mode = NEW_FILE_MODE;
   if (!read_file(file, &bytes, &mode))
      return fail(failure, "reading", errno);
   last_bytes = bytes;
   text->emplace(bytes);
   const bool laid_out = apply_to(**text, pending);
   if (!file_takes_writes(file))
      return fail(failure, "writing", errno);
   if (!laid_out)
      return fail(failure, "laying out", EILSEQ);
   return replace_file(file, (*text)->bytes(), mode, failure);
}

}  // namespace

ConfigChange config_set(const char *section, const char *key, const std::string &value)
{
   return {section, key, value, false, 0, std::string()};
}

ConfigChange config_set_int(const char *section, const char *key, int value)
{
   return config_set(section, key, std::to_string(value));
}

ConfigChange config_add(const char *section, const char *key, int amount, const std::string &old_key)
{
   return {section, key, std::string(), true, amount, old_key == key ? std::string() : old_key};
}

void use_settings_file(const char *path)
{
   settings_path = path ? path : "";
   pending.clear();
   last_bytes.clear();
}

const char *settings_file(void)
{
   return settings_path.c_str();
}

void load_settings_file(void)
{
   mode_t mode;
   if (!read_file(real_file(settings_path), &last_bytes, &mode))
      last_bytes.clear();
   set_config_data(last_bytes.data(), static_cast<int>(last_bytes.size()));
}

bool apply_config_changes(const std::string &bytes, const ConfigChanges &changes,
                          std::string *result)
{
   ConfigText text(bytes);
   if (!apply_to(text, changes))
      return false;
   *result = text.bytes();
   return true;
}

int save_config_changes(const ConfigChanges &changes, SaveFailure *failure)
{
   pending.insert(pending.end(), changes.begin(), changes.end());
   std::optional<ConfigText> text;
   const int result = save_steps(real_file(settings_path), &text, failure);
   if (!text) {
      // Nothing read: the changes go on the file as last seen.
      text.emplace(last_bytes);
      apply_to(*text, pending);
   }
   // What the game reads from now on: the file as saved, or as it would be.
   const std::string bytes = text->bytes();
   set_config_data(bytes.data(), static_cast<int>(bytes.size()));
   if (result != 0)
      return -1;
   pending.clear();
   last_bytes = bytes;
   return 0;
}

bool save_or_tell(const ConfigChanges &changes)
{
   SaveFailure why;
   if (save_config_changes(changes, &why) == 0)
      return true;
   const char *slash = std::strrchr(settings_path.c_str(), '/');
   const char *name = slash ? slash + 1 : settings_path.c_str();
   char detail[160];
   std::snprintf(detail, sizeof detail, "%s: %s", name, std::strerror(why.error));
   std::fprintf(stderr, "tarnowen: settings and tallies cannot be saved: %s %s: %s\n", why.step,
                settings_path.c_str(), std::strerror(why.error));
   // A quit asked from outside (a signal, the close button) closes any
   // alert at once, and may come with nobody at the screen: stderr only.
   if (!quit_requested())
      display_alert("Settings and tallies cannot be saved:", detail, "", "&Ok", nullptr, 'o', 0);
   return false;
}

std::size_t pending_config_changes(void)
{
   return pending.size();
}

void forget_pending_config_changes(void)
{
   pending.clear();
}
