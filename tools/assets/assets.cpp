// The list of the game's files and the writing of all of them.
#include "tools/assets/assets.h"

#include <allegro.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "tools/assets/datafile.h"
#include "tools/assets/pictures.h"
#include "tools/assets/sounds.h"

namespace gen_assets {

// The names here and those written by write_assets are two separate lists with the same 16
// entries; a file added to one must be added to the other. The list is built on the first call and
// lives until the program ends, so callers may keep the reference.
const std::vector<std::string> &asset_paths()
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

namespace {

bool write_bytes(const std::string &path, const std::string &bytes)
{
   // A failed open leaves the stream in its fail state, the write then does nothing, and the
   // conversion below returns false, so one check covers both steps. An existing file is replaced.
   std::ofstream out(path, std::ios::binary | std::ios::trunc);
   out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
   return static_cast<bool>(out);
}

} // namespace

bool make_folder(const std::string &dir, const char *sub, std::string &error)
{
   std::error_code ec;
   // Missing parents are created too, including dir itself, and a folder that already exists is no
   // error. Failures arrive in ec instead of as an exception.
   std::filesystem::create_directories(std::filesystem::path(dir) / sub, ec);
   if (ec)
      error = dir + "/" + sub + ": " + ec.message();
   return !ec;
}

// Stops at the first file that fails, names it in error and leaves the files before it on disk.
// The folders must already exist, as opening a file does not create them.
bool write_files(const std::string &dir, const std::vector<FileBytes> &files, std::string &error)
{
   for (const auto &[name, bytes] : files) {
      if (!write_bytes(dir + "/" + name, bytes)) {
         error = dir + "/" + name + ": could not write the file";
         return false;
      }
   }
   return true;
}

// Makes the folders, paints every picture before saving the first, then writes the fonts and
// sounds. A failure returns at once without removing what was already written.
bool write_assets(const std::string &dir, std::string &error)
{
   for (const char *sub : {"bmps", "wav"})
      if (!make_folder(dir, sub, error))
         return false;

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
   // Painted last because it takes six of the finished pictures as its input.
   Bitmap instructions = paint_instructions(water.get(), block.get(), bomb.get(), blue_flag.get(),
                                            red_flag.get(), blue_box.get());

   // The table only borrows the pointers; the Bitmap variables above own the pictures and must
   // outlive the loop.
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
      // The null test comes first so that a picture that was not made is reported like a failed
      // save and never reaches save_bitmap, which picks the format from the ".bmp" ending.
      if (!bmp || save_bitmap(path.c_str(), bmp, default_palette) != 0) {
         error = path + ": could not write the picture";
         return false;
      }
   }

   std::string dat = fonts_datafile();
   // An empty string is how fonts_datafile reports failure. It is caught here, before write_files,
   // which would write an empty fonts.dat and report success.
   if (dat.empty()) {
      error = "fonts.dat: a glyph table does not match the font's character ranges";
      return false;
   }
   return write_files(dir, {
      {"fonts.dat", dat},
      {"wav/mine.wav", wav_file(mine_sound())},
      {"wav/block.wav", wav_file(block_sound())},
   }, error);
}

} // namespace gen_assets
