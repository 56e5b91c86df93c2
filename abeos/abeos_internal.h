// State shared by the theme's own source files (and its tests): the colour
// groups, the single colours, the glyph bitmaps and their tables.
#ifndef ABEOS_ABEOS_INTERNAL_H
#define ABEOS_ABEOS_INTERNAL_H

#include <allegro.h>

#include "abeos/abeos.h"
#include "platform/platform.h"

// Colour groups of five, computed by abeos_init.
extern int normal[5], pushed[5], highlight[5], disabled[5], disabled_pushed[5];
extern int frame[5], frame_highlight[5], frame2[5], frame2_highlight[5];
extern int scroll[5], scroll_hl[5], scroll_dis[5];
extern int slider[5], slider_dis[5];
extern int menu[5];
extern int shadow_color, edge_color, white;

// Glyph bitmaps, rebuilt by abeos_init; a null entry is skipped by drawing.
extern BITMAP *check[6];
extern BITMAP *radio[6];
extern BITMAP *sliderhandle[2];
extern BITMAP *arrow[2];

// A character-to-RGB map row; maps end with a row whose character is 0.
struct ABEOS_PAL_ENTRY {
   int c;
   int r, g, b;
};
extern const ABEOS_PAL_ENTRY pal[], pal_hl[], pal_dis[];

// Glyph tables: 13 rows of 13 characters, each row NUL-terminated.
extern const char checkdata[13][14], checkoverlay[13][14], checkoverlay2[13][14];
extern const char radiodata[13][14], radiooverlay[13][14], radiooverlay2[13][14];
extern const char sliderdata[13][14], arrowdata[13][14];

void plot(BITMAP *bmp, const char table[][14], const ABEOS_PAL_ENTRY *map);

// Builds the sixteen glyph bitmaps, releasing any earlier set first; a bitmap
// that cannot be made stays null. abeos_destroy_glyphs releases them all and
// leaves every reference null.
void abeos_make_glyphs(void);
void abeos_destroy_glyphs(void);

// The glyphs' bitmaps and the blink timer go through the seams
// abeos_create_bitmap, abeos_install_int and abeos_remove_int, declared with
// every other seam in tarnowen/platform.h.

#endif
