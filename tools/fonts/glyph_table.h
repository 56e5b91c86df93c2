// The shape of the committed glyph tables: one entry per character, its
// Unicode code point and one bit pattern per pixel row of the font's cell.
#pragma once

#include <cstdint>

namespace fonts {

template <int Rows>
struct Glyph {
   int code;
   std::uint16_t rows[Rows];
};

} // namespace fonts
