// Entry and start-up: the library's modules, the "startup" settings, the
// display, the theme and every font, sound and picture the screens use.
#ifndef TARNOWEN_STARTUP_H
#define TARNOWEN_STARTUP_H

#include <allegro.h>

extern int windowed;                 // 1 while the display is a window; start-up and windowed_change
extern DATAFILE *font_datafile;      // fonts.dat, kept so its fonts stay owned; init_fonts
extern FONT *big_font;               // fonts.dat object 1: titles; init_fonts
extern FONT *default_font;           // the library's built-in font; init_fonts
extern SAMPLE *mine_sample;          // wav/mine.wav; init_samples
extern SAMPLE *block_sample;         // wav/block.wav; init_samples
extern BITMAP *game_tiles[3];        // water, block, bomb; init_bitmaps
extern BITMAP *flags_bmps[2];        // blue and red flag; init_bitmaps
extern BITMAP *turnbox[3];           // blue box, red box, panel background; init_bitmaps
extern BITMAP *windowed_button[2];   // window, fullscreen; init_bitmaps
extern BITMAP *sound_button[2];      // sounds off, sounds on; init_bitmaps

int init(void);
int init_fonts(void);
int init_samples(void);
int init_bitmaps(void);
int init_theme(void);

// The six "startup" settings, read in their fixed order into the seats,
// sound_status and the returned display preference (-1 when not stored).
// Out-of-range values are brought into range here.
int read_startup_settings(void);

// Makes sure that a key the game adds to a section of the configuration is
// read back from that section: a section whose last key is followed straight
// by another section's header (a hand-written file) is moved to the end of
// the file, keeping the first value of each of its keys.
void keep_config_section_writable(const char *section);

// Copies a stored name into a seat's field, cutting it to at most 39 bytes
// without splitting a character of the current text encoding.
void copy_player_name(char *dest, const char *src);

// Opens the 320 by 200 display, window first unless the preference is 0.
// Sets windowed to the mode that opened. 0 on success, -1 when both fail.
int open_display(int preference);

// Ends the program after a failure of start-up or of a display switch:
// shows the message with allegro_message, shuts the library down and exits
// with status 1. The message holds one "%s", filled with detail.
[[noreturn]] void fatal_error(const char *format, const char *detail);

#endif
