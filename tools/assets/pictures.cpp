// The drawing helpers every picture uses: a filled 8-bit bitmap and pixel
// art from rows of characters.
#include "tools/assets/pictures.h"

#include <string>

namespace gen_assets {

const std::vector<Ink> icon_inks = {
   {'#', ink::black}, {'g', ink::grey_dark}, {'w', ink::white}, {'b', ink::blue_55},
   {'B', ink::blue_dark}, {'l', ink::blue_pale}, {'r', ink::red}, {'R', ink::red_deep},
   {'s', ink::grey_180},
};

Bitmap new_picture(int w, int h, int fill)
{
   // create_bitmap uses the global colour depth, so it is set to 8 for this one call and then put
   // back for the caller.
   int depth = get_color_depth();
   set_color_depth(8);
   Bitmap bmp(create_bitmap(w, h));
   set_color_depth(depth);
   if (bmp)
      clear_to_color(bmp.get(), fill);
   return bmp;
}

// A character missing from the legend, such as a space, leaves its pixel as it was, so
// paint_speaker can lay waves or a cross over the finished cone.
void paint_art(BITMAP *bmp, int x, int y, const std::vector<const char *> &rows,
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

Bitmap art_picture(const std::vector<const char *> &rows, const std::vector<Ink> &legend)
{
   // The first row sets the width, so there must be at least one; pixels of a longer later row are
   // clipped.
   int w = static_cast<int>(std::string(rows[0]).size());
   Bitmap bmp = new_picture(w, static_cast<int>(rows.size()), ink::clear);
   if (bmp)
      paint_art(bmp.get(), 0, 0, rows, legend);
   return bmp;
}

} // namespace gen_assets
