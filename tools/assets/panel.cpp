// The score panel's pictures: the two players' boxes and the plate behind
// them.
#include "tools/assets/pictures.h"

namespace gen_assets {

// A player's box in the score panel. The game prints in white over it: the
// name 5 pixels below the top, "is playing" at 15, "Wins" at 26, "Loses"
// at 34 and "Mines" at 45, each 8 rows high, and centres them one pixel
// right of the box's middle, so "is playing" (50 pixels) needs 53 across.
// The engraved lines part the three groups.
Bitmap paint_player_box(int face, int rim, int shine, int shade)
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
Bitmap paint_panel()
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

} // namespace gen_assets
