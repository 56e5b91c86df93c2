// How long a save of the settings file takes on a well-used file of about
// 45 KB (the settings and the tallies of some 900 names): the end of a game (two
// tallies raised) and Quit (every setting and the seats' tallies), each
// with the lock, the re-read, the temporary file, the flush and the rename;
// and the laying out alone, which is where the file's size counts.
#include <benchmark/benchmark.h>

#include <allegro.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/allegro_env.h"
#include "tarnowen/settings/config_store.h"
#include "tarnowen/settings/settings.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/settings/tally.h"

namespace {

constexpr std::size_t FILE_BYTES = 45 * 1024;

// A file as a player's machine grows one: a comment, the settings, and a
// tally of wins and losses for many names.
std::string well_used_file()
{
   std::string file = "# Tarnowen's settings\n[startup]\nwindowed = 1\nsound = 1\np1name = Ann\n"
                      "p2name = CPU\np1type = 0\np2type = 1\ncpu_pace = 100\nscale = 0\n\n[scores]\n";
   char line[96];
   // Every tenth name has a space, which its keys hold escaped.
   for (int i = 0; file.size() < FILE_BYTES; i++) {
      const char *form = i % 10 ? "Player%04d%s = %d\n" : "Guest%%20%04d%s = %d\n";
      std::snprintf(line, sizeof line, form, i, "points", i % 97);
      file += line;
      std::snprintf(line, sizeof line, form, i, "loses", i % 89);
      file += line;
   }
   return file;
}

ConfigChanges end_of_game()
{
   return {tally_change("Ann", "points", 1), tally_change("CPU", "loses", 1)};
}

ConfigChanges at_quit()
{
   ensure_allegro(8);
   std::snprintf(player[0].name, PLAYER_NAME_SIZE, "Ann");
   std::snprintf(player[1].name, PLAYER_NAME_SIZE, "CPU");
   ConfigChanges changes = settings_changes();
   for (const PLAYER &seat : player)
      for (const char *suffix : {"points", "loses"})
         changes.push_back(tally_change(seat.name, suffix, 0));
   return changes;
}

void save_on_disk(benchmark::State &state, const ConfigChanges &changes)
{
   ensure_allegro(8);
   TempDir dir;
   const std::string path = dir.path() + "/allegro.cfg";
   const std::string bytes = well_used_file();
   std::ofstream(path, std::ios::binary) << bytes;
   use_settings_file(path.c_str());
   load_settings_file();
   for (auto _ : state) {
      SaveFailure why;
      if (save_config_changes(changes, &why) != 0) {
         state.SkipWithError(why.step);
         break;
      }
   }
   state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
   use_settings_file(nullptr);
}

void BM_SaveAtTheEndOfAGame(benchmark::State &state) { save_on_disk(state, end_of_game()); }
BENCHMARK(BM_SaveAtTheEndOfAGame)->Unit(benchmark::kMicrosecond);

void BM_SaveAtQuit(benchmark::State &state) { save_on_disk(state, at_quit()); }
BENCHMARK(BM_SaveAtQuit)->Unit(benchmark::kMicrosecond);

// The new bytes from the old, without the disk.
void lay_out(benchmark::State &state, const ConfigChanges &changes)
{
   ensure_allegro(8);
   const std::string bytes = well_used_file();
   for (auto _ : state) {
      std::string result;
      if (!apply_config_changes(bytes, changes, &result)) {
         state.SkipWithError("the changes did not read back");
         break;
      }
      benchmark::DoNotOptimize(result);
   }
   state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void BM_LayOutTheEndOfAGame(benchmark::State &state) { lay_out(state, end_of_game()); }
BENCHMARK(BM_LayOutTheEndOfAGame)->Unit(benchmark::kMicrosecond);

void BM_LayOutQuit(benchmark::State &state) { lay_out(state, at_quit()); }
BENCHMARK(BM_LayOutQuit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
