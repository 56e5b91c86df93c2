// The instructions screen's page: one card per rule, each with a small
// picture of it beside the text the game prints there.
#include "tools/assets/pictures.h"
#include "tools/fonts/misc_fixed_5x8.h"

#include <cstring>

namespace gen_assets {

namespace {

// A white card with a grey rim and rounded corners, on the page's grey.
void card(BITMAP *b, int x1, int y1, int x2, int y2)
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
void tile_number(BITMAP *b, int x, int y, int n)
{
   char digit[2] = {static_cast<char>('0' + n), 0};
   textout_ex(b, font, digit, x + 2, y + 2, ink::black, -1);
}

// A mouse pointer, tip at (x, y).
void pointer(BITMAP *b, int x, int y)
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

void right_arrow(BITMAP *b, int x, int y)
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
void score_strip(BITMAP *b, int x1, int y1, int x2, int y2)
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
void trophy(BITMAP *b, int x, int y)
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

// 1. "Click a water tile to / unveil a block." at (20, 40) and (22, 50)
void click_card(BITMAP *b, BITMAP *water, BITMAP *block)
{
   card(b, 12, 33, 307, 63);
   for (int i = 0; i < 3; i++)
      draw_sprite(b, water, 150 + 12 * i, 42);
   pointer(b, 168, 48);
   right_arrow(b, 200, 45);
   draw_sprite(b, water, 224, 42);
   draw_sprite(b, block, 236, 42);
   draw_sprite(b, water, 248, 42);
}

// 2. "Each number block indicates the / number of mines who surrounds it /
// diagonals count too!" from (108, 75) to (268, 102)
void numbers_card(BITMAP *b, BITMAP *water, BITMAP *block, BITMAP *bomb)
{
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
}

// 3. "The player who flags a mine / gets to play another time." at (20,
// 120) and (22, 130)
void flags_card(BITMAP *b, BITMAP *water, BITMAP *blue_flag, BITMAP *red_flag)
{
   card(b, 12, 114, 307, 143);
   BITMAP *flag_row[] = {nullptr, blue_flag, nullptr, nullptr, red_flag, nullptr};
   for (int i = 0; i < 6; i++) {
      draw_sprite(b, water, 196 + 12 * i, 123);
      if (flag_row[i])
         draw_sprite(b, flag_row[i], 196 + 12 * i, 123);
   }
}

// 4. "A player wins when / he flags 26 mines." at (110, 155) and (108, 165),
// beside the lower part of a blue score box, where the game prints
// "Mines: 26" as the score panel does
void win_card(BITMAP *b)
{
   card(b, 12, 148, 236, 180);
   score_strip(b, 23, 155, 23 + panel_box_w - 1, 172);
   trophy(b, 84, 157);
}

// Text in the game's own small font, painted into the page: printable
// ASCII only, top left at (x, y).
void small_text(BITMAP *b, int x, int y, const char *text, int colour)
{
   for (const char *p = text; *p; p++, x += fonts::small_font_width) {
      const fonts::Glyph<8> &g = fonts::small_font_glyphs[*p - 0x20];
      for (int r = 0; r < fonts::small_font_height; r++)
         for (int c = 0; c < fonts::small_font_width; c++)
            if (g.rows[r] & (1 << (fonts::small_font_width - 1 - c)))
               putpixel(b, x + c, y + r, colour);
   }
}

// Under the title's rule: who the computer can be, as the set-up screen's
// lists name the levels, weakest first.
void levels_line(BITMAP *b)
{
   const char *line = "The computer plays as Cpu, Sharp or Cunning.";
   const int width = static_cast<int>(std::strlen(line)) * fonts::small_font_width;
   small_text(b, 160 - width / 2, 25, line, ink::grey_dark);
}

} // namespace

// The instructions screen: the game prints its texts in black at fixed
// places over this page (the title in the big font at the top centre) and
// the "Mines: 26" line white on colour 55 at (28, 160). Each rule gets a
// card with a small picture of it beside the text.
Bitmap paint_instructions(BITMAP *water, BITMAP *block, BITMAP *bomb, BITMAP *blue_flag,
                          BITMAP *red_flag, BITMAP *blue_box)
{
   Bitmap bmp = new_picture(320, 200, ink::grey_224);
   BITMAP *b = bmp.get();

   // under the title: an engraved rule
   hline(b, 12, 22, 307, ink::grey_144);
   hline(b, 12, 23, 307, ink::white);
   levels_line(b);

   click_card(b, water, block);
   numbers_card(b, water, block, bomb);
   flags_card(b, water, blue_flag, red_flag);
   win_card(b);

   // the foot of the page: the sea the board starts as
   for (int x = 0; x < 320; x += 12)
      draw_sprite(b, water, x, 188);
   return bmp;
}

} // namespace gen_assets
