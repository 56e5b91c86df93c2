// Makes every file the game loads at run time: the thirteen pictures, the
// font datafile and the two sounds. Linked by the gen_assets program, which
// writes data/, and by the test that proves data/ is exactly what this code
// makes. Everything must come out byte for byte the same on every run and
// every machine.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace gen_assets {

// The sixteen files, by their path under the data directory.
const std::vector<std::string> &asset_paths();

// Writes all sixteen files under `dir` (made with bmps/ and wav/ when
// missing). The library must be started (SYSTEM_NONE is enough). On failure
// returns false and names the file in `error`.
bool write_assets(const std::string &dir, std::string &error);

// Makes the folder dir/sub and any missing above it; when it cannot, false
// with the folder named in `error`.
bool make_folder(const std::string &dir, const char *sub, std::string &error);

// A file's path under the data directory, and its bytes.
using FileBytes = std::pair<std::string, std::string>;

// Writes each file under dir, in order; stops at the first that cannot be
// written, false with it named in `error`.
bool write_files(const std::string &dir, const std::vector<FileBytes> &files, std::string &error);

} // namespace gen_assets
