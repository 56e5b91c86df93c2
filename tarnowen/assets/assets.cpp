// The resource globals and the table of files that fills them.
#include "tarnowen/assets/assets.h"

#include <cstdio>
#include <string>
#include <variant>

#include "platform/platform.h"
#include "tarnowen/assets/file_checks.h"
#include "tarnowen/quitting/failure.h"
#include "tarnowen/settings/paths.h"

DATAFILE *font_datafile = nullptr;
FONT *big_font = nullptr;
FONT *default_font = nullptr;
BITMAP *game_tiles[3];
BITMAP *flags_bmps[2];
BITMAP *turnbox[3];
BITMAP *windowed_button[2];
BITMAP *sound_button[2];
BITMAP *instructions_picture = nullptr;

namespace {

constexpr char FONT_FILE[] = "fonts.dat";

struct RESOURCE {
   const char *path;
   std::variant<SAMPLE **, BITMAP **> slot;
};

// Every sound and picture, in loading order: the sounds first, then the
// pictures. load_bitmap stores each picture's palette in default_palette, so
// it ends holding the last picture's, which screenshots are saved with.
const RESOURCE resources[] = {
   {"wav/mine.wav", &mine_sample},
   {"wav/block.wav", &block_sample},
   {"bmps/water.bmp", &game_tiles[0]},
   {"bmps/block.bmp", &game_tiles[1]},
   {"bmps/bomb.bmp", &game_tiles[2]},
   {"bmps/blue_flag.bmp", &flags_bmps[0]},
   {"bmps/red_flag.bmp", &flags_bmps[1]},
   {"bmps/bluebox.bmp", &turnbox[0]},
   {"bmps/redbox.bmp", &turnbox[1]},
   {"bmps/mainbox.bmp", &turnbox[2]},
   {"bmps/window.bmp", &windowed_button[0]},
   {"bmps/fullscreen.bmp", &windowed_button[1]},
   {"bmps/soundsoff.bmp", &sound_button[0]},
   {"bmps/soundson.bmp", &sound_button[1]},
   {"bmps/instructions.bmp", &instructions_picture},
};

int resource_failure(const char *file, const char *why)
{
   char detail[256];
   std::snprintf(detail, sizeof detail, "%s (%s)", file, why);
   return startup_failure("Error loading %s\n", detail);
}

// A resource's path: the data folder, then its name under it.
std::string in_data_folder(const char *name) { return std::string(data_folder()) + name; }

int load_sample_into(const char *path, SAMPLE **slot)
{
   *slot = load_sample(path);
   return *slot ? 0 : resource_failure(path, "missing or not a sound");
}

int load_picture_into(const char *path, BITMAP **slot)
{
   if (const char *fault = picture_file_fault(path))
      return resource_failure(path, fault);
   *slot = load_bitmap(path, default_palette);
   return *slot ? 0 : resource_failure(path, "missing or not a BMP picture");
}

// Loads the rows whose slot holds a T, in table order; stops at the first
// failure.
template <typename T>
int load_rows(int (*load)(const char *, T))
{
   for (const RESOURCE &r : resources) {
      const T *slot = std::get_if<T>(&r.slot);
      if (slot && load(in_data_folder(r.path).c_str(), *slot) != 0)
         return -1;
   }
   return 0;
}

}  // namespace

int init_fonts(void)
{
   if (!data_folder_found()) {
      const std::string where = std::string("not found in ") + data_folders_tried();
      return resource_failure(FONT_FILE, where.c_str());
   }
   const std::string path = in_data_folder(FONT_FILE);
   const char *file = path.c_str();
   if (const char *fault = font_file_fault(file))
      return resource_failure(file, fault);
   DATAFILE *fonts = load_datafile(file);
   if (!fonts)
      return resource_failure(file, "missing or unreadable");
   // Objects 0 and 1 must both be fonts; the list ends with a DAT_END entry.
   for (int i = 0; i < 2; i++) {
      if (fonts[i].type == DAT_END || fonts[i].type != DAT_FONT || !fonts[i].dat) {
         unload_datafile(fonts);
         return resource_failure(file, "it must hold two fonts");
      }
   }
   font_datafile = fonts;
   big_font = static_cast<FONT *>(fonts[1].dat);
   default_font = font;
   font = static_cast<FONT *>(fonts[0].dat);
   return 0;
}

int init_samples(void)
{
   return load_rows<SAMPLE **>(load_sample_into);
}

int init_bitmaps(void)
{
   return load_rows<BITMAP **>(load_picture_into);
}
