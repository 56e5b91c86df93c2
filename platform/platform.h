// The game's system-interface layer: every call into the library that a test
// or a tool replaces goes through one of these pointers. Each starts at the
// library call named beside it; nothing else in the game or the theme calls
// those library functions directly.
#ifndef TARNOWEN_PLATFORM_H
#define TARNOWEN_PLATFORM_H

#include <allegro.h>

#include <sys/types.h>

#include <ctime>

// The rules. set_rand_mine_field seeds from board_clock(NULL); a tool points
// it at a chosen seed. Default: time.
extern time_t (*board_clock)(time_t *);
// Every sample of a move starts here. Default: play_sample.
extern int (*game_play_sample)(const SAMPLE *spl, int vol, int pan, int freq, int loop);
// init_counters installs the computer's millisecond clock here. Default:
// install_int_ex.
extern int (*counter_install_int_ex)(void (*proc)(void), long speed);

// The network game's clock, in milliseconds that only ever go forward: its
// timeouts, heartbeats and the countdown of a lost link. Tests step it by
// hand. Default: the system's monotonic clock.
extern long long (*net_clock_ms)(void);

// Every alert box, shown through display_alert (display.h), which fits it
// to the enlarged picture, ends here; tests read the box and choose a
// button. Default: alert.
extern int (*game_alert)(const char *s1, const char *s2, const char *s3,
                         const char *b1, const char *b2, int c1, int c2);
// Every display mode, at start-up and at a switch. Default: set_gfx_mode.
extern int (*game_set_gfx_mode)(int card, int w, int h, int v_w, int v_h);
// The desktop's size, which chooses the enlarging factor. Default:
// get_desktop_resolution.
extern int (*game_get_desktop_resolution)(int *width, int *height);
// F10's screenshot. Default: save_bitmap.
extern int (*game_save_bitmap)(const char *filename, BITMAP *bmp, const RGB *pal);
// The theme installed again after a display switch. Default: init_theme,
// the game's own installer; it is defined beside init_theme in startup.cpp,
// since this layer lies below the theme and cannot name it.
extern int (*game_init_theme)(void);

// The paths (paths.cpp): the filesystem as the choice of the data folder and
// of the settings file sees it; tests describe a machine in a table instead.
// A regular file is there. Default: stat.
extern bool (*path_is_file)(const char *path);
// A folder is there. Default: stat.
extern bool (*path_is_folder)(const char *path);
// The file or folder may be written. Default: access with W_OK.
extern bool (*path_can_write)(const char *path);
// Makes one folder with the given mode; 0 or the errno of the failure.
// Default: mkdir.
extern int (*path_make_folder)(const char *path, unsigned mode);
// The save of the settings file (config_store.h): the temporary file is
// opened, written, flushed and renamed over the file here; tests make each
// step fail. Defaults: open, write, fsync, rename.
extern int (*game_open)(const char *path, int flags, mode_t mode);
extern ssize_t (*game_write)(int fd, const void *buf, size_t count);
extern int (*game_fsync)(int fd);
extern int (*game_rename)(const char *from, const char *to);

// The theme. Its glyph bitmaps are made here (tests make it fail). Default:
// create_bitmap.
extern BITMAP *(*abeos_create_bitmap)(int width, int height);
// abeos_init and abeos_shutdown install and remove the caret blink here.
// Without a display there is no timer driver, so tests and tools put
// stand-ins in. Default: install_int and remove_int.
extern int (*abeos_install_int)(void (*proc)(void), int speed);
extern void (*abeos_remove_int)(void (*proc)(void));

#endif
