// The network game's own costs, without a network: reading the longest
// line, laying a fair board with its commitment, checking a reveal, and a
// whole game between a host and a guest over links in memory, with the
// bytes it puts on the wire per move.
#include "platform/platform.h"
#include "support/fake_link.h"
#include "tarnowen/net/fair_board.h"
#include "tarnowen/net/guest_side.h"
#include "tarnowen/net/host_side.h"
#include "tarnowen/net/messages.h"
#include "tarnowen/rules/state.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace net;

namespace {

// Stands in for play_sample during the whole games, so no sound is started and its cost stays out
// of the timing.
int quiet_sample(const SAMPLE *, int, int, int, int) { return 0; }

// A MOVED that opens every cell: the longest line of the game.
std::string longest_moved()
{
   Message moved;
   moved.kind = MsgKind::MOVED;
   moved.row = 0;
   moved.column = 0;
   // The cells go in row by row: with a side of 16, i = 37 becomes row 2, column 5.
   for (int i = 0; i < CELLS; i++)
      moved.cells.push_back({i / BOARD_SIZE, i % BOARD_SIZE, '0'});
   return format_message(moved);
}

void BM_ReadLongestLine(benchmark::State &state)
{
   // Built once before the loop, so only the parsing is timed.
   std::string line = longest_moved();
   Message msg;
   std::string why;
   for (auto _ : state) {
      bool ok = parse_message(line, msg, why);
      benchmark::DoNotOptimize(ok);
   }
   state.counters["bytes"] = static_cast<double>(line.size());
}
BENCHMARK(BM_ReadLongestLine);

void BM_ReadMove(benchmark::State &state)
{
   Message msg;
   std::string why;
   for (auto _ : state) {
      bool ok = parse_message("MOVE 7 12", msg, why);
      benchmark::DoNotOptimize(ok);
   }
}
BENCHMARK(BM_ReadMove);

void BM_LayFairBoardAndCommit(benchmark::State &state)
{
   for (auto _ : state) {
      lay_fair_board();
      // A fresh salt is drawn on each pass, so its cost counts in the time together with the
      // laying and the commitment.
      std::string c = commit_layout(random_bytes(SALT_BYTES), layout_text(mine_field));
      benchmark::DoNotOptimize(c);
   }
}
BENCHMARK(BM_LayFairBoardAndCommit);

void BM_CheckReveal(benchmark::State &state)
{
   lay_fair_board();
   std::string layout = layout_text(mine_field);
   std::string salt = random_bytes(SALT_BYTES);
   std::string commitment = commit_layout(salt, layout);
   // The view is the layout with each mine shown as a flag of seat 0, so the two agree cell for
   // cell.
   std::string view = layout;
   for (char &ch : view)
      if (ch == LAYOUT_MINE)
         ch = SHOWN_FLAG_0;
   std::string why;
   for (auto _ : state) {
      bool ok = check_reveal(commitment, salt, layout, view, why);
      benchmark::DoNotOptimize(ok);
   }
}
BENCHMARK(BM_CheckReveal);

// Whole games, each side pressing a random covered cell on its turn; the
// clock steps 10 ms a pass.
void BM_WholeGameInMemory(benchmark::State &state)
{
   game_play_sample = quiet_sample;
   // Seeded once outside the loop: the picks run on from one game to the next instead of
   // repeating.
   std::mt19937 pick(11);
   double moves = 0, bytes = 0, lines = 0;
   for (auto _ : state) {
      auto listener = std::make_unique<FakeListener>();
      // The host takes over the listener below; this plain pointer is what still reaches it to
      // queue the caller.
      FakeListener *calls = listener.get();
      long long now = 1000;
      HostSide host(std::move(listener), "Ann", now);
      // Shared by both links and this function, so the sent lines can still be counted once the
      // game is over.
      auto wire = std::make_shared<FakeWire>();
      calls->callers.push_back(std::make_unique<FakeLink>(wire, 1));
      GuestSide guest([wire] { return std::make_unique<FakeLink>(wire, 0); }, "h", "Bob", "", now);
      while (host.phase() != NetPhase::OVER || guest.phase() != NetPhase::OVER) {
         now += 10;
         host.poll(now);
         guest.poll(now);
         // Draws until it hits a hidden cell, so at least one must be left or it would never
         // return.
         auto covered_pick = [&pick](const int cover[BOARD_SIZE][BOARD_SIZE], int &r, int &c) {
            do {
               int i = std::uniform_int_distribution<int>(0, CELLS - 1)(pick);
               r = i / BOARD_SIZE;
               c = i % BOARD_SIZE;
            } while (cover[r][c] != COVER_HIDDEN);
         };
         int r, c;
         // At most one side presses in a pass; the host picks from the game's own cover, the guest
         // from the view it has built from the link.
         if (host.may_press()) {
            covered_pick(spoofed_mf, r, c);
            host.press(r, c);
            moves++;
         } else if (guest.may_press()) {
            covered_pick(guest.view().cover, r, c);
            guest.press(r, c);
            moves++;
         }
         if (host.phase() == NetPhase::ENDED || guest.phase() == NetPhase::ENDED)
            state.SkipWithError("a game ended early");
      }
      for (int end = 0; end < 2; end++)
         for (const std::string &line : wire->sent[end]) {
            // One byte is added for each line's end: "MOVE 7 12" counts as 10.
            bytes += static_cast<double>(line.size() + 1);
            lines++;
         }
   }
   game_play_sample = play_sample;
   // Divided by the number of games, while the two below are ratios over all games: 300 moves and
   // 6000 bytes in 3 games give 100 moves a game and 20 bytes a move.
   state.counters["moves/game"] = benchmark::Counter(moves, benchmark::Counter::kAvgIterations);
   state.counters["bytes/move"] = bytes / moves;
   state.counters["lines/move"] = lines / moves;
}
BENCHMARK(BM_WholeGameInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
