// How long laying out and numbering one board takes, and one flood of a
// whole empty board, the widest a single move can reach.
#include "platform/platform.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

#include <benchmark/benchmark.h>

namespace {

time_t bench_seed;

time_t bench_clock(time_t *out)
{
   if (out)
      *out = bench_seed;
   return bench_seed;
}

// A new clock reading for every board, so each one is a different board
// with its own number of passes, as in a run of games.
void BM_LayOutAndNumberBoard(benchmark::State &state)
{
   board_clock = bench_clock;
   bench_seed = 1;
   for (auto _ : state) {
      bench_seed++;
      set_rand_mine_field();
      organize_mine_field();
      benchmark::DoNotOptimize(mine_field);
      benchmark::ClobberMemory();
   }
   board_clock = time;
}
BENCHMARK(BM_LayOutAndNumberBoard);

void BM_FloodWholeEmptyBoard(benchmark::State &state)
{
   sound_status = 0;
   for (auto &row : mine_field)
      for (int &cell : row)
         cell = 1;
   for (auto _ : state) {
      obfuscate_mine_field();
      unspoof(7, 7);
      benchmark::DoNotOptimize(spoofed_mf);
      benchmark::ClobberMemory();
   }
}
BENCHMARK(BM_FloodWholeEmptyBoard);

}  // namespace

BENCHMARK_MAIN();
