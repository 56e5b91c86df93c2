// The font datafile the game loads: object 0 the 8-pixel text font, object
// 1 the title font, written byte by byte and uncompressed so it comes out the
// same on every run.
#pragma once

#include <string>

namespace gen_assets {

// The whole fonts.dat; empty when a glyph table does not match the fonts'
// character ranges.
std::string fonts_datafile();

} // namespace gen_assets
