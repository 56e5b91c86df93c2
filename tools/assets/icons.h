// The game's icons, drawn from its own art: the board's picture of a scored
// mine (a flag planted on a water tile; the red one, which stands out from
// the water where the blue one would not), scaled up by whole pixels so
// every edge stays crisp. Four PNG files for the desktop's menu, one XPM
// for the window and the same four sizes as the desktop's window icon
// property wants them, both of which the game compiles in.
//
// Like the rest of the generator, the bytes come out the same on every run:
// the PNGs carry uncompressed (stored) deflate blocks with our own checksums,
// and no time or name goes into any file.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/assets/pictures.h"

namespace gen_assets {

// The sizes the desktop's icon theme asks for, in pixels square.
constexpr std::array<int, 4> icon_sizes = {16, 32, 48, 64};
// The window's icon: four times the tile, exactly.
constexpr int window_icon_size = 48;

// The tile at the largest whole scale that fits `size`, centred; around it
// the icon is transparent (index 0).
Bitmap paint_icon(int size);

// The icon files, by their path under the data directory.
const std::vector<std::string> &icon_paths();

// Writes the icons under `dir`/icons (made when missing). The library must
// be started. On failure returns false and names the file in `error`.
bool write_icons(const std::string &dir, std::string &error);

} // namespace gen_assets
