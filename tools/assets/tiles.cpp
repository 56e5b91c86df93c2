// The board's pictures: the covered and the open tile, the mine and the
// two players' flags.
#include "tools/assets/pictures.h"

namespace gen_assets {

// A covered cell: open sea with two rows of wavelets. The darker right and
// bottom edges draw the board's grid, the lighter top and left edges make
// each covered tile read as something to press.
Bitmap paint_water()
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
Bitmap paint_block()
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
Bitmap paint_bomb()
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
Bitmap paint_flag(int cloth, int shine, int shade)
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

} // namespace gen_assets
