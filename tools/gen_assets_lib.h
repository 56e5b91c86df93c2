// Makes every file the game loads at run time: the thirteen pictures, the
// font datafile and the two sounds. Shared by the gen_assets program, which
// writes data/, and by the test that proves data/ is exactly what this code
// makes.
//
// Everything here must come out byte for byte the same on every run and
// every machine, so:
// - pictures are pixel art tables and plain primitives on 8-bit bitmaps,
//   written with the library's own BMP writer;
// - the datafile is written here byte by byte, uncompressed;
// - sounds are computed with our own sine and no random source, using only
//   additions and multiplications, so the C library's maths does not leak in.
//
// The game never selects a palette, so every pixel is an index into the
// library's default_palette (the VGA default) and means the colour it shows
// there. Index 0 is the transparent colour of draw_sprite.
#pragma once

#include <allegro.h>

#include "fonts/misc_fixed_5x8.h"
#include "fonts/misc_fixed_9x18B.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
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
inline Bitmap new_picture(int w, int h, int fill)
{
   int depth = get_color_depth();
   set_color_depth(8);
   Bitmap bmp(create_bitmap(w, h));
   set_color_depth(depth);
   if (bmp)
      clear_to_color(bmp.get(), fill);
   return bmp;
}

// Pixel art: rows of characters, each character an ink from a legend.
struct Ink {
   char key;
   int index;
};

inline void paint_art(BITMAP *bmp, int x, int y, const std::vector<const char *> &rows,
                      const std::vector<Ink> &legend)
{
   for (int r = 0; r < static_cast<int>(rows.size()); r++) {
      for (int c = 0; rows[r][c]; c++) {
         for (const Ink &i : legend) {
            if (i.key == rows[r][c]) {
               putpixel(bmp, x + c, y + r, i.index);
               break;
            }
         }
      }
   }
}

inline Bitmap art_picture(const std::vector<const char *> &rows, const std::vector<Ink> &legend)
{
   int w = static_cast<int>(std::string(rows[0]).size());
   Bitmap bmp = new_picture(w, static_cast<int>(rows.size()), ink::clear);
   if (bmp)
      paint_art(bmp.get(), 0, 0, rows, legend);
   return bmp;
}

// ---------------------------------------------------------------- tiles

// A covered cell: open sea with two rows of wavelets. The darker right and
// bottom edges draw the board's grid, the lighter top and left edges make
// each covered tile read as something to press.
inline Bitmap paint_water()
{
   return art_picture({
      "lllllllllllo",
      "l..........o",
      "l.ww.......o",
      "lw..w..ww..o",
      "l....ww..w.o",
      "l..........o",
      "l..........o",
      "l.....ww...o",
      "l..ww..w..wo",
      "l.w.....ww.o",
      "l..........o",
      "oooooooooooo",
   }, {{'l', ink::blue_sky}, {'.', ink::blue_sea}, {'w', ink::blue_pale}, {'o', ink::blue_55}});
}

// An open cell: a raised sandbank. The face is pale so that the board's
// black digits (printed from two pixels in, eight pixels big) stand out.
inline Bitmap paint_block()
{
   return art_picture({
      "hhhhhhhhhhhs",
      "hllllllllles",
      "hl........es",
      "hl........es",
      "hl........es",
      "hl........es",
      "hl........es",
      "hl........es",
      "hl........es",
      "hl........es",
      "heeeeeeeeees",
      "ssssssssssss",
   }, {{'h', ink::white}, {'l', ink::sand_light}, {'.', ink::sand}, {'e', ink::sand_shade},
       {'s', ink::earth}});
}

// A mine: a round black shell with a shine, a fuse and a spark. Around it
// the picture is transparent.
inline Bitmap paint_bomb()
{
   return art_picture({
      "         y o",
      "        # y ",
      "       #  o ",
      "    ####    ",
      "   #####    ",
      "  ###*####  ",
      "  ##*#####  ",
      "  ########  ",
      "  ########  ",
      "  ########  ",
      "   ######   ",
      "    ####    ",
   }, {{'#', ink::black}, {'*', ink::white}, {'y', ink::yellow}, {'o', ink::orange}});
}

// A flag planted on a mine, in the colour of the player who found it. The
// board draws it over the water tile the cell had, so all around the flag
// and its base the picture is transparent; a black outline keeps the cloth
// clear of the water's blues.
inline Bitmap paint_flag(int cloth, int shine, int shade)
{
   return art_picture({
      "  #         ",
      "  #######   ",
      "  #+*****## ",
      "  #+******# ",
      "  #+****%%# ",
      "  #+**%%%%# ",
      "  #######   ",
      "  #         ",
      "  #         ",
      "  #         ",
      " ######     ",
      "########    ",
   }, {{'#', ink::black}, {'+', shine}, {'*', cloth}, {'%', shade}});
}

// ---------------------------------------------------------------- panel

constexpr int panel_box_w = 53;
constexpr int panel_box_h = 54;

// A player's box in the score panel. The game prints in white over it: the
// name 5 pixels below the top, "is playing" at 15, "Wins" at 26, "Loses"
// at 34 and "Mines" at 45, each 8 rows high, and centres them one pixel
// right of the box's middle, so "is playing" (50 pixels) needs 53 across.
// The engraved lines part the three groups.
inline Bitmap paint_player_box(int face, int rim, int shine, int shade)
{
   Bitmap bmp = new_picture(panel_box_w, panel_box_h, face);
   BITMAP *b = bmp.get();
   const int r = panel_box_w - 1;
   const int bottom = panel_box_h - 1;
   rect(b, 0, 0, r, bottom, rim);
   hline(b, 1, 1, r - 1, shine);
   vline(b, 1, 1, bottom - 1, shine);
   // no shaded row above the bottom rim: "Mines" ends one row above it
   vline(b, r - 1, 2, bottom - 1, shade);
   for (int y : {24, 43}) {
      hline(b, 4, y, r - 4, shade);
      hline(b, 4, y + 1, r - 4, shine);
   }
   // rounded corners: the rim's corner pixels let the panel through
   putpixel(b, 0, 0, ink::clear);
   putpixel(b, r, 0, ink::clear);
   putpixel(b, 0, bottom, ink::clear);
   putpixel(b, r, bottom, ink::clear);
   return bmp;
}

// The panel behind both boxes: a brushed grey plate. The boxes cover all
// but a frame and the gap between them, where the game prints the count of
// mines left in the built-in font, white on the black slot cut for it.
inline Bitmap paint_panel()
{
   const int w = 60, h = 120;
   Bitmap bmp = new_picture(w, h, ink::grey_160);
   BITMAP *b = bmp.get();
   rect(b, 0, 0, w - 1, h - 1, ink::grey_dark);
   hline(b, 1, 1, w - 2, ink::grey_200);
   vline(b, 1, 1, h - 2, ink::grey_200);
   hline(b, 2, h - 2, w - 2, ink::grey_112);
   vline(b, w - 2, 2, h - 2, ink::grey_112);
   for (int y = 4; y < h - 3; y += 3)
      hline(b, 3, y, w - 4, ink::grey_144);
   // the counter slot: " 51 " is four 8-pixel cells centred on x 32, at
   // y 57 to 64 (3 below the blue box's 54 rows)
   rect(b, 14, 56, 49, 65, ink::grey_dark);
   hline(b, 15, 65, 49, ink::white);
   vline(b, 49, 57, 65, ink::white);
   rectfill(b, 15, 57, 48, 64, ink::black);
   putpixel(b, 0, 0, ink::clear);
   putpixel(b, w - 1, 0, ink::clear);
   putpixel(b, 0, h - 1, ink::clear);
   putpixel(b, w - 1, h - 1, ink::clear);
   return bmp;
}

// ---------------------------------------------------------------- buttons

// The picture buttons' icons: 16 by 16 on a transparent ground, so the
// themed button face shows around them.
const std::vector<Ink> icon_inks = {
   {'#', ink::black}, {'g', ink::grey_dark}, {'w', ink::white}, {'b', ink::blue_55},
   {'B', ink::blue_dark}, {'l', ink::blue_pale}, {'r', ink::red}, {'R', ink::red_deep},
   {'s', ink::grey_180},
};

// Shown while the game fills the screen: a click puts it in a window.
inline Bitmap paint_window_icon()
{
   return art_picture({
      "                ",
      "                ",
      " ############## ",
      " #bbbbbbbbbwgw# ",
      " #bbbbbbbbbggg# ",
      " ############## ",
      " #wwwwwwwwwwww# ",
      " #wwwwwwwwwwws# ",
      " #wwwwwwwwwwws# ",
      " #wwwwwwwwwwws# ",
      " #wwwwwwwwwwws# ",
      " #wwwwwwwwwwws# ",
      " #wsssssssssss# ",
      " ############## ",
      "                ",
      "                ",
   }, icon_inks);
}

// Shown while the game runs in a window: a click fills the screen. A
// monitor whose whole face is lit, with arrows out to its corners.
inline Bitmap paint_fullscreen_icon()
{
   return art_picture({
      "                ",
      "################",
      "#bbbbbbbbbbbbbb#",
      "#bwwwbbbbbbwwwb#",
      "#bwwbbbbbbbbwwb#",
      "#bwbwbbbbbbwbwb#",
      "#bbbbwbbbbwbbbb#",
      "#bbbbwbbbbwbbbb#",
      "#bwbwbbbbbbwbwb#",
      "#bwwbbbbbbbbwwb#",
      "#bwwwbbbbbbwwwb#",
      "#bbbbbbbbbbbbbb#",
      "################",
      "      #gg#      ",
      "   ##########   ",
      "                ",
   }, icon_inks);
}

inline Bitmap paint_speaker(bool on)
{
   std::vector<const char *> rows = {
      "                ",
      "      #         ",
      "     ##         ",
      "    #s#         ",
      "#####s#         ",
      "#sssss#         ",
      "#sssss#         ",
      "#sssss#         ",
      "#sssss#         ",
      "#sssss#         ",
      "#####s#         ",
      "    #s#         ",
      "     ##         ",
      "      #         ",
      "                ",
      "                ",
   };
   Bitmap bmp = art_picture(rows, icon_inks);
   if (on) {
      // sound waves rolling out of the cone
      paint_art(bmp.get(), 0, 0, {
         "                ",
         "             B  ",
         "          B   B ",
         "        B  B   B",
         "         B  B  B",
         "         B  B  B",
         "         B  B  B",
         "         B  B  B",
         "         B  B  B",
         "         B  B  B",
         "         B  B  B",
         "        B  B   B",
         "          B   B ",
         "             B  ",
      }, icon_inks);
   }
   else {
      // a red cross: silence
      paint_art(bmp.get(), 0, 0, {
         "                ",
         "                ",
         "                ",
         "                ",
         "         rr  rr ",
         "          rrrr  ",
         "           rr   ",
         "          rrrr  ",
         "         rr  rr ",
         "                ",
      }, icon_inks);
   }
   return bmp;
}

// ---------------------------------------------------------------- instructions

// A white card with a grey rim and rounded corners, on the page's grey.
inline void card(BITMAP *b, int x1, int y1, int x2, int y2)
{
   rectfill(b, x1 + 1, y1 + 1, x2 + 1, y2 + 1, ink::grey_180);   // drop shadow
   rectfill(b, x1, y1, x2, y2, ink::white);
   rect(b, x1, y1, x2, y2, ink::grey_144);
   for (int x : {x1, x2})
      for (int y : {y1, y2})
         putpixel(b, x, y, ink::grey_224);
   putpixel(b, x2 + 1, y2 + 1, ink::grey_224);
}

// The board's digit, as the board prints it: built-in font, colour 16, two
// pixels in from the tile's corner.
inline void tile_number(BITMAP *b, int x, int y, int n)
{
   char digit[2] = {static_cast<char>('0' + n), 0};
   textout_ex(b, font, digit, x + 2, y + 2, ink::black, -1);
}

// A mouse pointer, tip at (x, y).
inline void pointer(BITMAP *b, int x, int y)
{
   paint_art(b, x, y, {
      "#       ",
      "##      ",
      "#w#     ",
      "#ww#    ",
      "#www#   ",
      "#wwww#  ",
      "#wwwww# ",
      "#www### ",
      "#w#w#   ",
      "## #w#  ",
      "   #w#  ",
      "    #   ",
   }, icon_inks);
}

inline void right_arrow(BITMAP *b, int x, int y)
{
   paint_art(b, x, y, {
      "      #    ",
      "      ##   ",
      "########## ",
      "###########",
      "########## ",
      "      ##   ",
      "      #    ",
   }, icon_inks);
}

// A strip of the blue score box, bevelled like it, for the "Mines: 26"
// line the instructions screen prints.
inline void score_strip(BITMAP *b, int x1, int y1, int x2, int y2)
{
   rectfill(b, x1, y1, x2, y2, ink::blue_55);
   rect(b, x1, y1, x2, y2, ink::navy);
   hline(b, x1 + 1, y1 + 1, x2 - 1, ink::blue_light);
   vline(b, x1 + 1, y1 + 1, y2 - 1, ink::blue_light);
   hline(b, x1 + 2, y2 - 1, x2 - 1, ink::blue_dark);
   vline(b, x2 - 1, y1 + 2, y2 - 1, ink::blue_dark);
   for (int x : {x1, x2})
      for (int y : {y1, y2})
         putpixel(b, x, y, ink::white);
}

// A winner's cup, 14 by 13.
inline void trophy(BITMAP *b, int x, int y)
{
   paint_art(b, x, y, {
      "  ##########  ",
      "###yyyywyyo###",
      "# #yyyywyyo# #",
      "# #yyyywyyo# #",
      " ##yyyywyyo## ",
      "   #yyywyo#   ",
      "    #yyyo#    ",
      "     #oo#     ",
      "     #oo#     ",
      "    #oooo#    ",
      "   ########   ",
      "   #oooooo#   ",
      "   ########   ",
   }, {{'#', ink::earth}, {'y', ink::yellow}, {'o', ink::orange}, {'w', ink::white}});
}

// The instructions screen: the game prints its texts in black at fixed
// places over this page (the title in the big font at the top centre) and
// the "Mines: 26" line white on colour 55 at (28, 160). Each rule gets a
// card with a small picture of it beside the text.
inline Bitmap paint_instructions(BITMAP *water, BITMAP *block, BITMAP *bomb, BITMAP *blue_flag,
                                 BITMAP *red_flag, BITMAP *blue_box)
{
   Bitmap bmp = new_picture(320, 200, ink::grey_224);
   BITMAP *b = bmp.get();

   // under the title: an engraved rule
   hline(b, 12, 22, 307, ink::grey_144);
   hline(b, 12, 23, 307, ink::white);

   // 1. "Click a water tile to / unveil a block." at (20, 40) and (22, 50)
   card(b, 12, 33, 307, 63);
   for (int i = 0; i < 3; i++)
      draw_sprite(b, water, 150 + 12 * i, 42);
   pointer(b, 168, 48);
   right_arrow(b, 200, 45);
   draw_sprite(b, water, 224, 42);
   draw_sprite(b, block, 236, 42);
   draw_sprite(b, water, 248, 42);

   // 2. "Each number block indicates the / number of mines who surrounds
   // it / diagonals count too!" from (108, 75) to (268, 102)
   card(b, 12, 68, 307, 109);
   // a 3 with its three mines shown, two of them on diagonals
   const char *around[3] = {"*.*", ".3.", ".*."};
   for (int r = 0; r < 3; r++) {
      for (int c = 0; c < 3; c++) {
         int x = 42 + 12 * c, y = 71 + 12 * r;
         if (around[r][c] == '3') {
            draw_sprite(b, block, x, y);
            tile_number(b, x, y, 3);
            continue;
         }
         draw_sprite(b, water, x, y);
         if (around[r][c] == '*')
            draw_sprite(b, bomb, x, y);
      }
   }

   // 3. "The player who flags a mine / gets to play another time." at (20,
   // 120) and (22, 130)
   card(b, 12, 114, 307, 143);
   BITMAP *flag_row[] = {nullptr, blue_flag, nullptr, nullptr, red_flag, nullptr};
   for (int i = 0; i < 6; i++) {
      draw_sprite(b, water, 196 + 12 * i, 123);
      if (flag_row[i])
         draw_sprite(b, flag_row[i], 196 + 12 * i, 123);
   }

   // 4. "A player wins when / he flags 26 mines." at (110, 155) and (108,
   // 165), beside the lower part of a blue score box, where the game
   // prints "Mines: 26" as the score panel does
   card(b, 12, 148, 236, 180);
   score_strip(b, 23, 155, 23 + panel_box_w - 1, 172);
   trophy(b, 84, 157);

   // the foot of the page: the sea the board starts as
   for (int x = 0; x < 320; x += 12)
      draw_sprite(b, water, x, 188);
   return bmp;
}

// ---------------------------------------------------------------- fonts

// Writes the font datafile: object 0 the 8-pixel text font, object 1 the
// title font. The uncompressed ("slh.") datafile of the library, with one
// NAME property per object; all numbers big-endian.
class DatWriter {
public:
   void u8(int v) { bytes_.push_back(static_cast<char>(v & 0xFF)); }
   void u16(int v) { u8(v >> 8); u8(v); }
   void u32(std::uint32_t v) { u16(static_cast<int>(v >> 16)); u16(static_cast<int>(v & 0xFFFF)); }
   void id(const char *four) { for (int i = 0; i < 4; i++) u8(four[i]); }
   void raw(const std::string &s) { bytes_ += s; }
   const std::string &bytes() const { return bytes_; }
private:
   std::string bytes_;
};

// The game shows printable ASCII and the Latin-1 letters (names such as
// "Zoë" or "José"); the library's text is UTF-8, so ranges are code points.
struct CodeRange {
   int first, last;
};
constexpr CodeRange font_ranges[] = {{0x20, 0x7E}, {0xA0, 0xFF}};

template <int Rows, std::size_t N>
std::string font_object(const fonts::Glyph<Rows> (&glyphs)[N], int width)
{
   DatWriter d;
   d.u16(0);   // the range-based font format
   d.u16(static_cast<int>(sizeof(font_ranges) / sizeof(font_ranges[0])));
   std::size_t next = 0;
   for (const CodeRange &range : font_ranges) {
      d.u8(1);   // monochrome glyphs
      d.u32(static_cast<std::uint32_t>(range.first));
      d.u32(static_cast<std::uint32_t>(range.last));
      for (int code = range.first; code <= range.last; code++, next++) {
         // the tables hold exactly these characters, in this order
         const fonts::Glyph<Rows> &g = glyphs[next];
         if (next >= N || g.code != code)
            return std::string();
         d.u16(width);
         d.u16(Rows);
         for (int r = 0; r < Rows; r++) {
            // rows are padded to whole bytes, leftmost pixel in the top bit
            int bytes = (width + 7) / 8;
            std::uint32_t bits = static_cast<std::uint32_t>(g.rows[r]) << (bytes * 8 - width);
            for (int i = bytes - 1; i >= 0; i--)
               d.u8(static_cast<int>(bits >> (8 * i)));
         }
      }
   }
   return next == N ? d.bytes() : std::string();
}

inline void dat_object(DatWriter &d, const char *name, const std::string &data)
{
   d.id("prop");
   d.id("NAME");
   d.u32(static_cast<std::uint32_t>(std::string(name).size()));
   d.raw(name);
   d.id("FONT");
   d.u32(static_cast<std::uint32_t>(data.size()));   // stored size
   d.u32(static_cast<std::uint32_t>(data.size()));   // positive: not compressed
   d.raw(data);
}

inline std::string fonts_datafile()
{
   std::string small = font_object(fonts::small_font_glyphs, fonts::small_font_width);
   std::string title = font_object(fonts::title_font_glyphs, fonts::title_font_width);
   if (small.empty() || title.empty())
      return std::string();
   DatWriter d;
   d.u32(static_cast<std::uint32_t>(F_NOPACK_MAGIC));
   d.id("ALL.");
   d.u32(2);
   dat_object(d, "TEXT_FONT", small);
   dat_object(d, "TITLE_FONT", title);
   return d.bytes();
}

// ---------------------------------------------------------------- sounds

constexpr int sample_rate = 22050;
constexpr double pi = 3.14159265358979323846;

// sin(x) by its Taylor series after folding x into [-pi/2, pi/2]: plain
// arithmetic, the same everywhere (error below 1e-9, far under 16 bits).
inline double own_sin(double x)
{
   const double two_pi = 2.0 * pi;
   long turns = static_cast<long>(x / two_pi);
   x -= static_cast<double>(turns) * two_pi;
   if (x > pi)
      x -= two_pi;
   if (x < -pi)
      x += two_pi;
   if (x > pi / 2)
      x = pi - x;
   if (x < -pi / 2)
      x = -pi - x;
   double x2 = x * x, term = x, sum = x;
   for (int n = 1; n <= 9; n++) {
      term *= -x2 / static_cast<double>((2 * n) * (2 * n + 1));
      sum += term;
   }
   return sum;
}

// One decaying partial: amplitude, frequency, start time and the factor the
// amplitude is multiplied by every sample (so no exp() is needed).
struct Partial {
   double amplitude, frequency, start, decay_per_sample;
};

// Mixes partials into 16-bit samples over `seconds`, with a short attack
// against clicks and a fade to silence over the last `fade` seconds.
inline std::vector<std::int16_t> mix(const std::vector<Partial> &partials, double seconds,
                                     double attack, double fade)
{
   const int n = static_cast<int>(seconds * sample_rate);
   const int attack_n = static_cast<int>(attack * sample_rate);
   const int fade_n = static_cast<int>(fade * sample_rate);
   std::vector<double> level(partials.size(), 0.0);
   std::vector<std::int16_t> out(static_cast<std::size_t>(n));
   for (int i = 0; i < n; i++) {
      double t = static_cast<double>(i) / sample_rate;
      double v = 0.0;
      for (std::size_t p = 0; p < partials.size(); p++) {
         const Partial &q = partials[p];
         int since = i - static_cast<int>(q.start * sample_rate);
         if (since < 0)
            continue;
         if (since == 0)
            level[p] = q.amplitude;
         double env = level[p];
         if (since < attack_n)
            env *= static_cast<double>(since) / attack_n;
         v += env * own_sin(2.0 * pi * q.frequency * (t - q.start));
         level[p] *= q.decay_per_sample;
      }
      if (i >= n - fade_n)
         v *= static_cast<double>(n - 1 - i) / fade_n;
      double s = v * 32767.0;
      s = s < 0 ? s - 0.5 : s + 0.5;   // round half away from zero
      if (s > 32767.0)
         s = 32767.0;
      if (s < -32767.0)
         s = -32767.0;
      out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(s);
   }
   return out;
}

// Per-sample factors for amplitude halving times (1 / 2^(1 / (t * rate))),
// written out so no pow() runs: 22050 Hz.
constexpr double halves_in_40ms = 0.9992144275666204;
constexpr double halves_in_60ms = 0.9994762164511234;
constexpr double halves_in_90ms = 0.999650780477072;
constexpr double halves_in_8ms = 0.9960783042275304;
constexpr double halves_in_5ms = 0.993732672884396;

// A flagged mine: a bright two-stroke chime, E6 then B6, each a bell-like
// stack of partials whose upper ones die first.
inline std::vector<std::int16_t> mine_sound()
{
   std::vector<Partial> p;
   for (auto [f, start, gain] : {std::tuple<double, double, double>{1318.51, 0.0, 1.0},
                                 {1975.53, 0.075, 0.85}}) {
      p.push_back({0.36 * gain, f, start, halves_in_90ms});
      p.push_back({0.14 * gain, f * 2.0, start, halves_in_60ms});
      p.push_back({0.07 * gain, f * 3.0, start, halves_in_40ms});
   }
   return mix(p, 0.42, 0.002, 0.05);
}

// An opened tile: a soft wooden tap, low and over in a few hundredths of a
// second.
inline std::vector<std::int16_t> block_sound()
{
   std::vector<Partial> p = {
      {0.40, 520.0, 0.0, halves_in_8ms},
      {0.15, 1180.0, 0.0, halves_in_5ms},
      {0.06, 2430.0, 0.0, halves_in_5ms},
   };
   return mix(p, 0.09, 0.0015, 0.02);
}

// A RIFF WAVE file of 16-bit mono PCM.
inline std::string wav_file(const std::vector<std::int16_t> &samples)
{
   std::string s;
   auto u16 = [&s](int v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>((v >> 8) & 0xFF); };
   auto u32 = [&u16](std::uint32_t v) { u16(static_cast<int>(v & 0xFFFF)); u16(static_cast<int>(v >> 16)); };
   const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
   s += "RIFF";
   u32(36 + data_bytes);
   s += "WAVEfmt ";
   u32(16);
   u16(1);                    // PCM
   u16(1);                    // mono
   u32(sample_rate);
   u32(sample_rate * 2);      // bytes per second
   u16(2);                    // bytes per frame
   u16(16);                   // bits per sample
   s += "data";
   u32(data_bytes);
   for (std::int16_t v : samples)
      u16(static_cast<std::uint16_t>(v));
   return s;
}

// ---------------------------------------------------------------- all files

// The sixteen files, by their path under the data directory.
inline const std::vector<std::string> &asset_paths()
{
   static const std::vector<std::string> paths = {
      "fonts.dat",
      "wav/mine.wav",
      "wav/block.wav",
      "bmps/water.bmp",
      "bmps/block.bmp",
      "bmps/bomb.bmp",
      "bmps/blue_flag.bmp",
      "bmps/red_flag.bmp",
      "bmps/bluebox.bmp",
      "bmps/redbox.bmp",
      "bmps/mainbox.bmp",
      "bmps/window.bmp",
      "bmps/fullscreen.bmp",
      "bmps/soundsoff.bmp",
      "bmps/soundson.bmp",
      "bmps/instructions.bmp",
   };
   return paths;
}

inline bool write_bytes(const std::string &path, const std::string &bytes)
{
   std::ofstream out(path, std::ios::binary | std::ios::trunc);
   out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
   return static_cast<bool>(out);
}

// Writes all sixteen files under `dir` (made with bmps/ and wav/ when
// missing). The library must be started (SYSTEM_NONE is enough). On failure
// returns false and names the file in `error`.
inline bool write_assets(const std::string &dir, std::string &error)
{
   std::error_code ec;
   for (const char *sub : {"bmps", "wav"}) {
      std::filesystem::create_directories(std::filesystem::path(dir) / sub, ec);
      if (ec) {
         error = dir + "/" + sub + ": " + ec.message();
         return false;
      }
   }

   Bitmap water = paint_water();
   Bitmap block = paint_block();
   Bitmap bomb = paint_bomb();
   Bitmap blue_flag = paint_flag(ink::blue, ink::blue_soft, ink::blue_dark);
   Bitmap red_flag = paint_flag(ink::red, ink::red_light, ink::red_deep);
   Bitmap blue_box = paint_player_box(ink::blue_55, ink::navy, ink::blue_light, ink::blue_dark);
   Bitmap red_box = paint_player_box(ink::red_deep, ink::red_dark, ink::red, ink::red_dark);
   Bitmap panel = paint_panel();
   Bitmap window_icon = paint_window_icon();
   Bitmap fullscreen_icon = paint_fullscreen_icon();
   Bitmap sound_off = paint_speaker(false);
   Bitmap sound_on = paint_speaker(true);
   Bitmap instructions = paint_instructions(water.get(), block.get(), bomb.get(), blue_flag.get(),
                                            red_flag.get(), blue_box.get());

   const std::pair<const char *, BITMAP *> pictures[] = {
      {"bmps/water.bmp", water.get()},
      {"bmps/block.bmp", block.get()},
      {"bmps/bomb.bmp", bomb.get()},
      {"bmps/blue_flag.bmp", blue_flag.get()},
      {"bmps/red_flag.bmp", red_flag.get()},
      {"bmps/bluebox.bmp", blue_box.get()},
      {"bmps/redbox.bmp", red_box.get()},
      {"bmps/mainbox.bmp", panel.get()},
      {"bmps/window.bmp", window_icon.get()},
      {"bmps/fullscreen.bmp", fullscreen_icon.get()},
      {"bmps/soundsoff.bmp", sound_off.get()},
      {"bmps/soundson.bmp", sound_on.get()},
      {"bmps/instructions.bmp", instructions.get()},
   };
   for (const auto &[name, bmp] : pictures) {
      std::string path = dir + "/" + name;
      if (!bmp || save_bitmap(path.c_str(), bmp, default_palette) != 0) {
         error = path + ": could not write the picture";
         return false;
      }
   }

   std::string dat = fonts_datafile();
   if (dat.empty()) {
      error = "fonts.dat: a glyph table does not match the font's character ranges";
      return false;
   }
   const std::pair<std::string, std::string> files[] = {
      {"fonts.dat", dat},
      {"wav/mine.wav", wav_file(mine_sound())},
      {"wav/block.wav", wav_file(block_sound())},
   };
   for (const auto &[name, bytes] : files) {
      if (!write_bytes(dir + "/" + name, bytes)) {
         error = dir + "/" + name + ": could not write the file";
         return false;
      }
   }
   return true;
}

} // namespace gen_assets
