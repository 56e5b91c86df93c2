// The game's resources: the globals that hold every font, sound and picture,
// and their loading at start-up. The two sounds of a move belong to the rules
// (move_sound.h); their samples are loaded here with the rest.
#ifndef TARNOWEN_ASSETS_H
#define TARNOWEN_ASSETS_H

#include <allegro.h>

#include "tarnowen/rules/move_sound.h"

extern DATAFILE *font_datafile;      // fonts.dat, kept so its fonts stay owned; init_fonts
extern FONT *big_font;               // fonts.dat object 1: titles; init_fonts
extern FONT *default_font;           // the library's built-in font; init_fonts
extern BITMAP *game_tiles[3];        // water, block, bomb; init_bitmaps
extern BITMAP *flags_bmps[2];        // blue and red flag; init_bitmaps
extern BITMAP *turnbox[3];           // blue box, red box, panel background; init_bitmaps
extern BITMAP *windowed_button[2];   // window, fullscreen; init_bitmaps
extern BITMAP *sound_button[2];      // sounds off, sounds on; init_bitmaps
extern BITMAP *instructions_picture; // the instructions screen's background; init_bitmaps

// Each loads its files into the globals above and returns 0. A file that is
// missing or damaged is reported by name (startup_failure) and gives -1.
int init_fonts(void);
int init_samples(void);
int init_bitmaps(void);

#endif
