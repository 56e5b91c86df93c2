// Checks of the resource files before the library loads them: the packfile
// reader, the structure of the font datafile and the headers of the pictures.
#include "tarnowen/assets/file_checks.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Reads through the packfile layer, which undoes a datafile's compression;
// remembers whether every read got all of its bytes.
class PackReader {
public:
   explicit PackReader(PACKFILE *f) : f_(f) {}
   bool ok() const { return ok_; }

   void read(unsigned char *buf, long n)
   {
      if (ok_ && pack_fread(buf, n, f_) != n)
         ok_ = false;
   }
   bool skip(long n)
   {
      unsigned char buf[4096];
      while (ok_ && n > 0) {
         const long part = std::min<long>(n, sizeof buf);
         read(buf, part);
         n -= part;
      }
      return ok_;
   }
   long be32()
   {
      unsigned char b[4] = {};
      read(b, 4);
      return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
   }
   long be16()
   {
      unsigned char b[2] = {};
      read(b, 2);
      return static_cast<int16_t>(b[0] << 8 | b[1]);
   }
   long byte()
   {
      unsigned char b = 0;
      read(&b, 1);
      return b;
   }

private:
   PACKFILE *f_;
   bool ok_ = true;
};

// A FONT object's body as the datafile format lays it out (an old 8x8 or
// 8x16 font, an old proportional one, or ranges of glyphs): every glyph's
// data must lie inside the object's stated size.
bool font_body_sound(PackReader &in, long size)
{
   long left = size;
   auto take = [&left](long n) {
      if (n < 0 || n > left)
         return false;
      left -= n;
      return true;
   };
   auto glyph = [&](bool mono) {
      if (!take(4))
         return false;
      const long w = in.be16() & 0xFFFF, h = in.be16() & 0xFFFF;
      const long bytes = mono ? (w + 7) / 8 * h : w * h;
      return take(bytes) && in.skip(bytes);
   };
   constexpr int OLD_GLYPHS = 95;

   if (!take(2))
      return false;
   const long kind = in.be16();
   if (kind == 8 || kind == 16) {
      if (!take(OLD_GLYPHS * kind) || !in.skip(OLD_GLYPHS * kind))
         return false;
   } else if (kind == -1) {
      for (int i = 0; i < OLD_GLYPHS; i++)
         if (!glyph(false))
            return false;
   } else if (kind == 0) {
      if (!take(2))
         return false;
      const long ranges = in.be16() & 0xFFFF;
      if (ranges < 1)
         return false;
      for (long r = 0; r < ranges; r++) {
         if (!take(9))
            return false;
         const bool mono = in.byte() != 0;
         const long first = in.be32(), last = in.be32();
         if (!in.ok() || first < 0 || last < first)
            return false;
         for (long c = first; c <= last; c++)
            if (!glyph(mono))
               return false;
      }
   } else {
      return false;
   }
   return in.skip(left);
}

// Far beyond any picture of the game (the largest is 320 by 200), far below
// the sizes whose pixel counts overflow the library's sums.
constexpr long MAX_PICTURE_SIDE = 4096;

}  // namespace

const char *font_file_fault(const char *file)
{
   PACKFILE *f = pack_fopen(file, F_READ_PACKED);
   if (!f)
      return "missing, unreadable or not a datafile";
   PackReader in(f);
   const char *fault = nullptr;
   const long count = in.be32() == DAT_MAGIC ? in.be32() : -1;
   if (!in.ok() || count < 0)
      fault = "not a datafile";
   else if (count < 2)
      fault = "it must hold two fonts";
   for (long i = 0; !fault && i < count; i++) {
      long type = in.be32();
      bool properties_sound = true;
      while (properties_sound && in.ok() && type == DAT_PROPERTY) {
         in.be32();                                  // the property's name
         const long size = in.be32();
         properties_sound = size >= 0 && in.skip(size);
         type = in.be32();
      }
      const long stored = in.be32();
      const long expanded = in.be32();              // negative: compressed
      if (!in.ok() || !properties_sound || stored < 0)
         fault = "cut short or damaged";
      else if (i < 2 && type != DAT_FONT)
         fault = "it must hold two fonts";
      else if ((i < 2 && expanded >= 0) ? !font_body_sound(in, stored) : !in.skip(stored))
         fault = "cut short or damaged";
   }
   pack_fclose(f);
   return fault;
}

const char *picture_file_fault(const char *file)
{
   PACKFILE *f = pack_fopen(file, F_READ);
   if (!f)
      return "missing or unreadable";
   unsigned char head[26] = {};
   const long got = pack_fread(head, sizeof head, f);
   pack_fclose(f);
   if (got < static_cast<long>(sizeof head) || head[0] != 'B' || head[1] != 'M')
      return "not a BMP picture";
   auto le = [&head](int at, int bytes) {
      uint32_t v = 0;
      for (int i = bytes - 1; i >= 0; i--)
         v = v << 8 | head[at + i];
      return v;
   };
   // An OS/2 header (12 bytes) has 16-bit sizes, the Windows ones 32-bit.
   const bool os2 = le(14, 4) == 12;
   const long w = os2 ? static_cast<int16_t>(le(18, 2)) : static_cast<int32_t>(le(18, 4));
   const long h = os2 ? static_cast<int16_t>(le(20, 2)) : static_cast<int32_t>(le(22, 4));
   if (w < 1 || w > MAX_PICTURE_SIDE || h == 0 || std::labs(h) > MAX_PICTURE_SIDE)
      return "its size is out of range";
   return nullptr;
}
