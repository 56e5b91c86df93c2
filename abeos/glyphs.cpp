// The theme's glyphs: character-to-RGB maps, the 13 by 13 character tables
// and the sixteen bitmaps painted from them.
#include "abeos/abeos_internal.h"

#include <array>

// Character pictures become bitmaps in these slots: a recipe names a slot and its layers, and plot
// turns each layer's characters into pixels through a colour map. The box renderer and the menu
// hooks read the slots directly and skip null ones. They start null because abeos_make_glyphs
// releases the old set before building, even on its first run. Index 1 of sliderhandle is the
// focused handle, and index 1 of arrow belongs to the selected menu item.
BITMAP *check[6] = {};
BITMAP *radio[6] = {};
BITMAP *sliderhandle[2] = {};
BITMAP *arrow[2] = {};

// A character without a row here is left unpainted. The highlighted map has no rows for ',' and
// ';', so a table using them, such as arrowdata, would come out with holes under it.
const ABEOS_PAL_ENTRY pal[] = {
   {'`', 0, 0, 0},
   {'x', 96, 96, 96},
   {'-', 120, 120, 120},
   {',', 128, 128, 128},
   {'+', 144, 144, 144},
   {';', 152, 152, 152},
   {'.', 184, 184, 184},
   {'i', 200, 200, 200},
   {'/', 235, 235, 235},
   {'X', 240, 240, 240},
   {'_', 216, 216, 216},
   {'|', 255, 255, 255},
   {'o', 0, 0, 229},
   {'I', 0, 0, 154},
   {0, 0, 0, 0}
};

// Highlighted: the face turns yellow, the inner line amber.
const ABEOS_PAL_ENTRY pal_hl[] = {
   {'`', 0, 0, 0},
   {'x', 175, 123, 0},
   {'-', 120, 120, 120},
   {'+', 175, 123, 0},
   {'.', 184, 184, 184},
   {'i', 255, 203, 0},
   {'/', 235, 235, 235},
   {'X', 250, 250, 80},
   {'_', 255, 203, 0},
   {'|', 250, 250, 80},
   {'o', 0, 0, 229},
   {'I', 0, 0, 154},
   {0, 0, 0, 0}
};

// Disabled: paler greys and a washed-out blue.
const ABEOS_PAL_ENTRY pal_dis[] = {
   {'`', 0, 0, 0},
   {'x', 152, 152, 152},
   {'-', 120, 120, 120},
   {',', 128, 128, 128},
   {'+', 144, 144, 144},
   {';', 152, 152, 152},
   {'.', 216, 216, 216},
   {'i', 200, 200, 200},
   {'/', 235, 235, 235},
   {'X', 240, 240, 240},
   {'_', 184, 184, 184},
   {'|', 239, 239, 239},
   {'o', 156, 156, 244},
   {'I', 102, 102, 152},
   {0, 0, 0, 0}
};

// Every character here has a row in all three maps. A space would leave its pixel undefined,
// because this bitmap is not cleared before painting.
const char checkdata[13][14] = {
   ".............",
   ".xxxxxxxxxxx|",
   ".x|||||||||_|",
   ".x|||||||||_|",
   ".x|||||||||_|",
   ".x|||||||||_|",
   ".x|||||||||_|",
   ".x|||||||||_|",
   ".x|||||||||_|",
   ".x|||||||||_|",
   ".x|||||||||_|",
   ".x__________|",
   ".||||||||||||"
};

// A space has no row in the maps, so the body painted earlier shows around the cross.
const char checkoverlay[13][14] = {
   "             ",
   "             ",
   "             ",
   "   oo   oo   ",
   "   ooo ooo   ",
   "    ooooo    ",
   "     ooo     ",
   "    ooooo    ",
   "   ooo ooo   ",
   "   oo   oo   ",
   "             ",
   "             ",
   "             "
};

// The focus ring replaces the body's outermost pixels. The recipes paint it with pal even over a
// highlighted body, so it is dark grey and not amber.
const char checkoverlay2[13][14] = {
   "xxxxxxxxxxxxx",
   "x           x",
   "x           x",
   "x           x",
   "x           x",
   "x           x",
   "x           x",
   "x           x",
   "x           x",
   "x           x",
   "x           x",
   "x           x",
   "xxxxxxxxxxxxx"
};

// The corners are painted light grey with '/', not left see-through, so this body too covers its
// whole bitmap.
const char radiodata[13][14] = {
   "////.....////",
   "//..xxxxx..//",
   "/.xx|||||x_|/",
   "/.x|||||||_|/",
   ".x|||||||||_|",
   ".x|||||||||_|",
   ".x|||||||||_|",
   ".x|||||||||_|",
   ".x|||||||||_|",
   "/.x|||||||_|/",
   "/.__|||||__|/",
   "//||_____||//",
   "////|||||////"
};

const char radiooverlay[13][14] = {
   "             ",
   "             ",
   "    IIIII    ",
   "   IooooII   ",
   "  Ioo|oooII  ",
   "  Io|ooooII  ",
   "  IooooooII  ",
   "  IoooooIII  ",
   "  IIoooIIII  ",
   "   IIIIIII   ",
   "    IIIII    ",
   "             ",
   "             "
};

// The ring follows the outer edge of radiodata pixel for pixel and leaves the corners alone.
const char radiooverlay2[13][14] = {
   "    xxxxx    ",
   "  xx     xx  ",
   " x         x ",
   " x         x ",
   "x           x",
   "x           x",
   "x           x",
   "x           x",
   "x           x",
   " x         x ",
   " x         x ",
   "  xx     xx  ",
   "    xxxxx    "
};

// The last row and column are blank, so the handle is really 12 by 12, the size the sliders
// subtract from their length.
const char sliderdata[13][14] = {
   " ----------  ",
   "|XXXXXXXXXX` ",
   "|XXXXXXXXX+- ",
   "|XXXXXXXXi+- ",
   "|XXXXXXXXi+- ",
   "|XXXXXXXXi+- ",
   "|XXXXXXXXi+- ",
   "|XXXXXXXXi+- ",
   "|XXXXXXXXi+- ",
   "|XXiiiiiii+- ",
   "|X+++++++++- ",
   " `---------` ",
   "             "
};

const char arrowdata[13][14] = {
   "             ",
   "             ",
   " ,,          ",
   " ,|,,        ",
   " ,|||,,      ",
   " ,|__||,,    ",
   " ,|____|;,,  ",
   " ,|__;;,,    ",
   " ,|;;,,      ",
   " ,;,,        ",
   " ,,          ",
   "             ",
   "             "
};

// plot receives only a pointer to the rows, so the compiler cannot check their number; a new table
// needs 13 of them.
static constexpr int GLYPH_SIZE = 13;

// Unmatched characters leave the bitmap as it was, which lets several tables be painted over one
// another.
void plot(BITMAP *bmp, const char table[][14], const ABEOS_PAL_ENTRY *map)
{
   if (!bmp)
      return;
   // A table has 13 rows of 13 characters; a larger bitmap keeps the rest.
   const int rows = bmp->h < GLYPH_SIZE ? bmp->h : GLYPH_SIZE;
   const int cols = bmp->w < GLYPH_SIZE ? bmp->w : GLYPH_SIZE;
   for (int y = 0; y < rows; y++) {
      for (int x = 0; x < cols; x++) {
         const int ch = table[y][x];
         for (const ABEOS_PAL_ENTRY *e = map; e->c != 0; e++) {
            if (e->c == ch) {
               // makecol gives the value for the current display mode, so glyphs built before a
               // mode switch have to be built again.
               putpixel(bmp, x, y, makecol(e->r, e->g, e->b));
               break;
            }
         }
      }
   }
}

namespace {

struct GlyphLayer {
   const char (*table)[14];
   const ABEOS_PAL_ENTRY *map;
};

// One glyph: where it lives, whether it starts transparent, and its layers
// painted bottom first. A null table ends the layers early.
struct GlyphRecipe {
   // The recipe holds the slot's address, so storing through it updates the array the drawing code
   // reads.
   BITMAP **slot;
   bool cleared;
   // Layers not listed in a recipe are zero-filled, which supplies the null table that ends them.
   // A recipe with all three, such as check[3], ends with the array.
   std::array<GlyphLayer, 3> layers;
};

// The check and radio bodies paint every pixel, so those bitmaps need no
// clearing; the handle and the arrow keep their spaces see-through.
const GlyphRecipe glyph_recipes[] = {
   {&check[0], false, {{{checkdata, pal}}}},
   {&check[1], false, {{{checkdata, pal}, {checkoverlay, pal}}}},
   {&check[2], false, {{{checkdata, pal_hl}, {checkoverlay2, pal}}}},
   {&check[3], false, {{{checkdata, pal_hl}, {checkoverlay, pal}, {checkoverlay2, pal}}}},
   {&check[4], false, {{{checkdata, pal_dis}}}},
   {&check[5], false, {{{checkdata, pal_dis}, {checkoverlay, pal_dis}}}},
   {&radio[0], false, {{{radiodata, pal}}}},
   {&radio[1], false, {{{radiodata, pal}, {radiooverlay, pal}}}},
   {&radio[2], false, {{{radiodata, pal_hl}, {radiooverlay2, pal}}}},
   {&radio[3], false, {{{radiodata, pal_hl}, {radiooverlay, pal}, {radiooverlay2, pal}}}},
   {&radio[4], false, {{{radiodata, pal_dis}}}},
   {&radio[5], false, {{{radiodata, pal_dis}, {radiooverlay, pal_dis}}}},
   {&sliderhandle[0], true, {{{sliderdata, pal}}}},
   {&sliderhandle[1], true, {{{sliderdata, pal_hl}}}},
   {&arrow[0], true, {{{arrowdata, pal}}}},
   {&arrow[1], true, {{{arrowdata, pal_dis}}}},
};
// Building and releasing both walk this table alone, so a slot without a recipe would stay null
// and its glyph would be missing.
static_assert(sizeof glyph_recipes / sizeof glyph_recipes[0] == 16, "sixteen glyph bitmaps");

}  // namespace

void abeos_destroy_glyphs(void)
{
   // Each slot is set to null after its bitmap is released, so a second call finds nothing to
   // free.
   for (const GlyphRecipe &r : glyph_recipes) {
      if (*r.slot)
         destroy_bitmap(*r.slot);
      *r.slot = nullptr;
   }
}

void abeos_make_glyphs(void)
{
   // The theme is installed again after each display-mode switch; the old
   // set goes first so that no switch leaves sixteen bitmaps behind.
   abeos_destroy_glyphs();
   for (const GlyphRecipe &r : glyph_recipes) {
      BITMAP *bmp = abeos_create_bitmap(GLYPH_SIZE, GLYPH_SIZE);
      *r.slot = bmp;
      // One failure does not stop the rest from being built.
      if (!bmp)
         continue;   // left null: the renderer skips a missing glyph
      // Clearing has to come before the layers, and the mask colour is taken from the bitmap
      // because it depends on the colour depth.
      if (r.cleared)
         clear_to_color(bmp, bitmap_mask_color(bmp));
      for (const GlyphLayer &layer : r.layers) {
         if (!layer.table)
            break;
         plot(bmp, layer.table, layer.map);
      }
   }
}
