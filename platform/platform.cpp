// The defaults of the seams of platform.h: the library's own calls. Built as
// a library of its own, below the theme and the game, which both use it.
#include "platform/platform.h"

#include <fcntl.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// The library's install_int takes a long period; the seam takes an int.
int library_install_int(void (*proc)(void), int speed)
{
   return install_int(proc, speed);
}

void library_remove_int(void (*proc)(void))
{
   remove_int(proc);
}

// The library's get_desktop_resolution is inline; the seam needs a function.
int library_desktop_resolution(int *width, int *height)
{
   return get_desktop_resolution(width, height);
}

bool stat_is_file(const char *path)
{
   struct stat st;
   return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool stat_is_folder(const char *path)
{
   struct stat st;
   return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool access_can_write(const char *path) { return access(path, W_OK) == 0; }

int mkdir_folder(const char *path, unsigned mode)
{
   return mkdir(path, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

// open takes its mode only with O_CREAT; the seam always passes one.
int system_open(const char *path, int flags, mode_t mode)
{
   return ::open(path, flags, mode);
}

long long monotonic_ms()
{
   timespec now;
   clock_gettime(CLOCK_MONOTONIC, &now);
   return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

time_t (*board_clock)(time_t *) = time;
int (*game_play_sample)(const SAMPLE *spl, int vol, int pan, int freq, int loop) = play_sample;
int (*counter_install_int_ex)(void (*proc)(void), long speed) = install_int_ex;
long long (*net_clock_ms)(void) = monotonic_ms;

int (*game_alert)(const char *s1, const char *s2, const char *s3,
                  const char *b1, const char *b2, int c1, int c2) = alert;
int (*game_set_gfx_mode)(int card, int w, int h, int v_w, int v_h) = set_gfx_mode;
int (*game_get_desktop_resolution)(int *width, int *height) = library_desktop_resolution;
int (*game_save_bitmap)(const char *filename, BITMAP *bmp, const RGB *pal) = save_bitmap;

bool (*path_is_file)(const char *path) = stat_is_file;
bool (*path_is_folder)(const char *path) = stat_is_folder;
bool (*path_can_write)(const char *path) = access_can_write;
int (*path_make_folder)(const char *path, unsigned mode) = mkdir_folder;
int (*game_open)(const char *path, int flags, mode_t mode) = system_open;
ssize_t (*game_write)(int fd, const void *buf, size_t count) = ::write;
int (*game_fsync)(int fd) = ::fsync;
int (*game_rename)(const char *from, const char *to) = std::rename;

BITMAP *(*abeos_create_bitmap)(int width, int height) = create_bitmap;
int (*abeos_install_int)(void (*proc)(void), int speed) = library_install_int;
void (*abeos_remove_int)(void (*proc)(void)) = library_remove_int;
