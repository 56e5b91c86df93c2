// Writes the font datafile from the committed glyph tables.
#include "tools/assets/datafile.h"

#include <allegro.h>

#include <cstddef>
#include <cstdint>

#include "tools/fonts/misc_fixed_5x8.h"
#include "tools/fonts/misc_fixed_9x18B.h"

namespace gen_assets {

namespace {

// The uncompressed ("slh.") datafile of the library, with one NAME
// property per object; all numbers big-endian.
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

void dat_object(DatWriter &d, const char *name, const std::string &data)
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

} // namespace

std::string fonts_datafile()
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

} // namespace gen_assets
