// The pictures' common ground: the inks of the library's default palette,
// owned 8-bit bitmaps, pixel art from rows of characters, and every
// picture the game loads.
//
// Every pixel is an index into the library's default_palette (the VGA
// default), since the game never selects a palette, and means the colour it
// shows there. Index 0 is the transparent colour of draw_sprite. Pictures
// are pixel art tables and plain primitives on 8-bit bitmaps, so they come
// out the same on every machine.
#pragma once

#include <allegro.h>

#include <memory>
#include <vector>

namespace gen_assets {

// Palette indices of default_palette used by the pictures, with their
// colour there (components 0-63, times four for 0-255).
namespace ink {
constexpr int clear = 0;          // transparent for draw_sprite
constexpr int black = 16;         // (0, 0, 0) but opaque
constexpr int grey_dark = 8;      // (84, 84, 84)
constexpr int grey_112 = 24;
constexpr int grey_144 = 26;
constexpr int grey_160 = 27;
constexpr int grey_180 = 28;
constexpr int grey_200 = 29;
constexpr int grey_224 = 30;      // the theme's background
constexpr int white = 15;
constexpr int navy = 104;         // (0, 0, 112)
constexpr int blue_dark = 1;      // (0, 0, 168)
constexpr int blue = 32;          // (0, 0, 252)
constexpr int blue_55 = 55;       // (0, 64, 252): the blue box's face
constexpr int blue_sea = 54;      // (0, 124, 252)
constexpr int blue_sky = 53;      // (0, 188, 252)
constexpr int blue_pale = 78;     // (124, 188, 252)
constexpr int blue_foam = 77;     // (124, 220, 252)
constexpr int blue_light = 9;     // (84, 84, 252)
constexpr int blue_soft = 56;     // (124, 124, 252)
constexpr int red_dark = 112;     // (112, 0, 0)
constexpr int red_deep = 4;       // (168, 0, 0)
constexpr int red = 40;           // (252, 0, 0)
constexpr int red_light = 12;     // (252, 84, 84)
constexpr int sand = 91;          // (252, 232, 180)
constexpr int sand_light = 92;    // (252, 252, 180)
constexpr int sand_shade = 66;    // (252, 188, 124)
constexpr int earth = 138;        // (112, 84, 56)
constexpr int yellow = 44;        // (252, 252, 0)
constexpr int orange = 42;        // (252, 124, 0)
constexpr int text_white = 255;   // (252, 252, 252): the game's panel text
} // namespace ink

struct BitmapDeleter {
   void operator()(BITMAP *b) const { if (b) destroy_bitmap(b); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

// An 8-bit memory bitmap filled with one colour; the caller has started the
// library (SYSTEM_NONE is enough).
Bitmap new_picture(int w, int h, int fill);

// Pixel art: rows of characters, each character an ink from a legend.
struct Ink {
   char key;
   int index;
};

void paint_art(BITMAP *bmp, int x, int y, const std::vector<const char *> &rows,
               const std::vector<Ink> &legend);

// A picture as wide as the first row and as high as the rows, transparent
// where a character has no ink.
Bitmap art_picture(const std::vector<const char *> &rows, const std::vector<Ink> &legend);

// The legend of the icons: the picture buttons' (16 by 16 on a transparent
// ground, so the themed button face shows around them) and the small
// pointer and arrow of the instructions.
extern const std::vector<Ink> icon_inks;

// ---------------------------------------------------------------- tiles.cpp

Bitmap paint_water();
Bitmap paint_block();
Bitmap paint_bomb();
Bitmap paint_flag(int cloth, int shine, int shade);

// ---------------------------------------------------------------- panel.cpp

constexpr int panel_box_w = 53;
constexpr int panel_box_h = 54;

Bitmap paint_player_box(int face, int rim, int shine, int shade);
Bitmap paint_panel();

// ---------------------------------------------------------------- buttons.cpp

Bitmap paint_window_icon();
Bitmap paint_fullscreen_icon();
Bitmap paint_speaker(bool on);

// ---------------------------------------------------------------- instructions.cpp

Bitmap paint_instructions(BITMAP *water, BITMAP *block, BITMAP *bomb, BITMAP *blue_flag,
                          BITMAP *red_flag, BITMAP *blue_box);

} // namespace gen_assets
