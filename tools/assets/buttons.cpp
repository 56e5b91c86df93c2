// The main menu's picture buttons: the display-mode icons and the speaker.
#include "tools/assets/pictures.h"

namespace gen_assets {

// Shown while the game fills the screen: a click puts it in a window.
Bitmap paint_window_icon()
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
Bitmap paint_fullscreen_icon()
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

Bitmap paint_speaker(bool on)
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

} // namespace gen_assets
