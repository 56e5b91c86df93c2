// How long the computer levels take over a move: every position of real
// games on the game's boards, each level's choice timed one position after
// another, with the median, the 99th percentile and the slowest printed
// beside Google Benchmark's mean; and the worst case the budget bounds, one
// group of 192 covered cells.
#include "tarnowen/engine/levels.h"
#include "tarnowen/engine/match.h"
#include "tarnowen/engine/solver.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The positions of games between "Sharp" and itself on boards 1 to 40,
// before every move.
const std::vector<Position> &game_positions()
{
   static std::vector<Position> positions;
   if (!positions.empty())
      return positions;
   sound_status = 0;
   EngineRandom rng(1);
   for (unsigned seed = 1; seed <= 40; seed++) {
      lay_match_board(seed, BoardLaying::GAME);
      turn = 0;
      while (!has_won(player[0]) && !has_won(player[1])) {
         const Position seen = position_from_game();
         positions.push_back(seen);
         int column, row;
         std::string why;
         if (!choose_sharp_move(seen, rng, &column, &row, &why))
            break;
         unspoof(row, column);
      }
   }
   return positions;
}

// Open cells on every second row and column: one group of 192 cells.
Position lattice_position()
{
   Position p;
   p.to_move = 0;
   p.flagged[0] = p.flagged[1] = 0;
   bool mine[16][16] = {};
   EngineRandom rng(2024);
   std::vector<int> covered;
   for (int at = 0; at < 256; at++)
      if (!((at / 16) % 2 == 0 && (at % 16) % 2 == 0))
         covered.push_back(at);
   for (int i = 0; i < 51; i++) {
      std::swap(covered[i], covered[i + rng.below(static_cast<int>(covered.size()) - i)]);
      mine[covered[i] / 16][covered[i] % 16] = true;
   }
   for (int r = 0; r < 16; r++)
      for (int c = 0; c < 16; c++) {
         if (r % 2 || c % 2) {
            p.cells[r][c] = SEEN_COVERED;
            continue;
         }
         int around = 0;
         for (int dr = -1; dr <= 1; dr++)
            for (int dc = -1; dc <= 1; dc++)
               if ((dr || dc) && is_on_position(r + dr, c + dc))
                  around += mine[r + dr][c + dc];
         p.cells[r][c] = static_cast<char>('0' + around);
      }
   return p;
}

void print_spread(const char *what, std::vector<double> ms)
{
   std::sort(ms.begin(), ms.end());
   const auto at = [&](double share) {
      return ms[std::min(ms.size() - 1, static_cast<std::size_t>(share * ms.size()))];
   };
   std::printf("%s: %zu moves, median %.4f ms, 99th percentile %.4f ms, max %.4f ms\n", what,
               ms.size(), at(0.5), at(0.99), ms.back());
}

void BM_LevelMoveOnGamePositions(benchmark::State &state, const char *name)
{
   const ComputerLevel &level = *find_level(name);
   const std::vector<Position> &positions = game_positions();
   EngineRandom rng(5);
   std::vector<double> ms;
   std::size_t next = 0;
   for (auto _ : state) {
      const Position &p = positions[next++ % positions.size()];
      int column, row;
      std::string why;
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(level.choose(p, rng, &column, &row, &why));
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
   }
   if (ms.size() >= 1000)  // the runs that only find the count are too short to tell
      print_spread(name, ms);
}
BENCHMARK_CAPTURE(BM_LevelMoveOnGamePositions, sharp, "sharp")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelMoveOnGamePositions, cunning, "cunning")->Unit(benchmark::kMicrosecond);

void BM_HugeGroupWithinTheBudget(benchmark::State &state, const char *name)
{
   const Position p = lattice_position();
   const ComputerLevel &level = *find_level(name);
   EngineRandom rng(5);
   for (auto _ : state) {
      int column, row;
      std::string why;
      benchmark::DoNotOptimize(level.choose(p, rng, &column, &row, &why));
   }
}
BENCHMARK_CAPTURE(BM_HugeGroupWithinTheBudget, sharp, "sharp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HugeGroupWithinTheBudget, cunning, "cunning")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
