// The icons: the flagged tile scaled up, written as PNG and XPM files.
#include "tools/assets/icons.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>

#include "tools/assets/assets.h"

namespace gen_assets {

namespace {

// The water tile with the flag drawn over it, as the board draws a flagged mine.
Bitmap paint_icon_tile()
{
   Bitmap tile = paint_water();
   Bitmap flag = paint_flag(ink::red, ink::red_light, ink::red_deep);
   if (tile && flag)
      draw_sprite(tile.get(), flag.get(), 0, 0);
   return tile;
}

// ---------------------------------------------------------------- PNG

std::uint32_t crc32_of(const std::string &bytes)
{
   std::uint32_t crc = 0xFFFFFFFFu;
   for (unsigned char b : bytes) {
      crc ^= b;
      for (int k = 0; k < 8; k++)
         crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
   }
   return crc ^ 0xFFFFFFFFu;
}

std::uint32_t adler32_of(const std::string &bytes)
{
   std::uint32_t a = 1, b = 0;
   for (unsigned char c : bytes) {
      a = (a + c) % 65521u;
      b = (b + a) % 65521u;
   }
   return b << 16 | a;
}

void put_be32(std::string &s, std::uint32_t v)
{
   for (int shift = 24; shift >= 0; shift -= 8)
      s += static_cast<char>(v >> shift & 0xFF);
}

// A zlib stream of stored deflate blocks: no compression, so nothing of a
// compressor's version can change the bytes.
std::string zlib_stored(const std::string &raw)
{
   constexpr std::size_t max_block = 65535;
   std::string z = "\x78\x01";
   std::size_t at = 0;
   do {
      const std::size_t n = std::min(max_block, raw.size() - at);
      const bool last = at + n == raw.size();
      z += static_cast<char>(last ? 1 : 0);
      z += static_cast<char>(n & 0xFF);
      z += static_cast<char>(n >> 8 & 0xFF);
      z += static_cast<char>(~n & 0xFF);
      z += static_cast<char>(~n >> 8 & 0xFF);
      z.append(raw, at, n);
      at += n;
   } while (at < raw.size());
   put_be32(z, adler32_of(raw));
   return z;
}

void png_chunk(std::string &png, const char *kind, const std::string &body)
{
   put_be32(png, static_cast<std::uint32_t>(body.size()));
   const std::string typed = std::string(kind, 4) + body;
   png += typed;
   put_be32(png, crc32_of(typed));
}

// An 8-bit picture as an RGBA PNG: each index shows its default_palette
// colour, index 0 fully transparent.
std::string png_file(BITMAP *bmp)
{
   std::string png = "\x89PNG\r\n\x1a\n";
   std::string header;
   put_be32(header, static_cast<std::uint32_t>(bmp->w));
   put_be32(header, static_cast<std::uint32_t>(bmp->h));
   header += std::string("\x08\x06\x00\x00\x00", 5);   // 8 bits, RGBA, deflate, no filter, no interlace
   png_chunk(png, "IHDR", header);

   std::string raw;
   for (int y = 0; y < bmp->h; y++) {
      raw += '\0';                                       // the row's filter: none
      for (int x = 0; x < bmp->w; x++) {
         const int i = getpixel(bmp, x, y);
         const RGB &c = default_palette[i];
         raw += static_cast<char>(c.r * 255 / 63);
         raw += static_cast<char>(c.g * 255 / 63);
         raw += static_cast<char>(c.b * 255 / 63);
         raw += static_cast<char>(i == ink::clear ? 0 : 255);
      }
   }
   png_chunk(png, "IDAT", zlib_stored(raw));
   png_chunk(png, "IEND", "");
   return png;
}

// ---------------------------------------------------------------- XPM

// An 8-bit picture as XPM source: `static const char *<name>[]`, one
// character per colour in the order the colours first appear, index 0 as
// "None".
std::string xpm_file(BITMAP *bmp, const std::string &name)
{
   static const char keys[] = ".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
   std::vector<int> order;
   std::string key_of(256, ' ');
   for (int y = 0; y < bmp->h; y++) {
      for (int x = 0; x < bmp->w; x++) {
         const int i = getpixel(bmp, x, y);
         if (key_of[i] != ' ')
            continue;
         if (order.size() + 1 >= sizeof keys)
            return "";
         key_of[i] = keys[order.size()];
         order.push_back(i);
      }
   }
   char line[64];
   std::string s = "/* XPM */\n/* The game's window icon, made by tools/gen_assets. */\n";
   s += "static const char *" + name + "[] = {\n";
   std::snprintf(line, sizeof line, "\"%d %d %d 1\",\n", bmp->w, bmp->h, static_cast<int>(order.size()));
   s += line;
   for (int i : order) {
      const RGB &c = default_palette[i];
      if (i == ink::clear)
         std::snprintf(line, sizeof line, "\"%c c None\",\n", key_of[i]);
      else
         std::snprintf(line, sizeof line, "\"%c c #%02X%02X%02X\",\n", key_of[i], c.r * 255 / 63,
                       c.g * 255 / 63, c.b * 255 / 63);
      s += line;
   }
   for (int y = 0; y < bmp->h; y++) {
      s += '"';
      for (int x = 0; x < bmp->w; x++)
         s += key_of[getpixel(bmp, x, y)];
      s += y + 1 < bmp->h ? "\",\n" : "\"\n";
   }
   s += "};\n";
   return s;
}

// ---------------------------------------------------------------- window icons

// Every icon size as the desktop's _NET_WM_ICON property holds it, as C++
// source the game compiles in: for each size its width and height, then its
// pixels row by row as 0xAARRGGBB, index 0 fully transparent.
std::string wm_icon_file(const std::vector<Bitmap> &icons, const std::string &name)
{
   std::string s = "/* The window's icons for the desktop, made by tools/gen_assets: for each\n"
                   "   size its width and height, then its pixels row by row as 0xAARRGGBB. */\n";
   s += "static const unsigned int " + name + "[] = {\n";
   char word[16];
   for (const Bitmap &icon : icons) {
      std::snprintf(word, sizeof word, "%d, %d,\n", icon->w, icon->h);
      s += word;
      for (int y = 0; y < icon->h; y++) {
         for (int x = 0; x < icon->w; x++) {
            const int i = getpixel(icon.get(), x, y);
            const RGB &c = default_palette[i];
            const unsigned argb = (i == ink::clear ? 0u : 0xFF000000u) | (c.r * 255 / 63) << 16
                                  | (c.g * 255 / 63) << 8 | (c.b * 255 / 63);
            std::snprintf(word, sizeof word, "0x%08X,", argb);
            s += word;
         }
         s += '\n';
      }
   }
   s += "};\n";
   return s;
}

} // namespace

// The tile at the largest whole scale that fits `size`, centred; around it
// the icon is transparent (index 0).
Bitmap paint_icon(int size)
{
   Bitmap tile = paint_icon_tile();
   Bitmap icon = new_picture(size, size, ink::clear);
   if (!tile || !icon)
      return nullptr;
   const int scale = size / tile->w;
   const int side = tile->w * scale;
   const int at = (size - side) / 2;
   stretch_blit(tile.get(), icon.get(), 0, 0, tile->w, tile->h, at, at, side, side);
   return icon;
}

// ---------------------------------------------------------------- files

const std::vector<std::string> &icon_paths()
{
   static const std::vector<std::string> paths = {
      "icons/tarnowen-16.png",
      "icons/tarnowen-32.png",
      "icons/tarnowen-48.png",
      "icons/tarnowen-64.png",
      "icons/tarnowen.xpm",
      "icons/tarnowen_wm_icon.h",
   };
   return paths;
}

bool write_icons(const std::string &dir, std::string &error)
{
   if (!make_folder(dir, "icons", error))
      return false;
   std::vector<FileBytes> files;
   std::vector<Bitmap> icons;
   for (int size : icon_sizes) {
      Bitmap icon = paint_icon(size);
      if (!icon) {
         error = "could not draw the icon of " + std::to_string(size) + " pixels";
         return false;
      }
      files.emplace_back("icons/tarnowen-" + std::to_string(size) + ".png", png_file(icon.get()));
      icons.push_back(std::move(icon));
   }
   Bitmap window = paint_icon(window_icon_size);
   const std::string xpm = window ? xpm_file(window.get(), "tarnowen_xpm") : "";
   if (xpm.empty()) {
      error = "icons/tarnowen.xpm: could not draw the window icon";
      return false;
   }
   files.emplace_back("icons/tarnowen.xpm", xpm);
   files.emplace_back("icons/tarnowen_wm_icon.h", wm_icon_file(icons, "tarnowen_wm_icon"));
   return write_files(dir, files, error);
}

} // namespace gen_assets
