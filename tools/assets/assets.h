// Makes every file the game loads at run time: the thirteen pictures, the
// font datafile and the two sounds. Linked by the gen_assets program, which
// writes data/, and by the test that proves data/ is exactly what this code
// makes. Everything must come out byte for byte the same on every run and
// every machine.
#pragma once

#include <string>
#include <vector>

namespace gen_assets {

// The sixteen files, by their path under the data directory.
const std::vector<std::string> &asset_paths();

// Writes all sixteen files under `dir` (made with bmps/ and wav/ when
// missing). The library must be started (SYSTEM_NONE is enough). On failure
// returns false and names the file in `error`.
bool write_assets(const std::string &dir, std::string &error);

// Writes bytes as the whole file at path; false when it cannot.
bool write_bytes(const std::string &path, const std::string &bytes);

} // namespace gen_assets
