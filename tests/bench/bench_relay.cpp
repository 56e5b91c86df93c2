// What a line costs through a relay on this machine: the time from one
// copy's send to the other's next_line through a local mosquitto, one way
// and there and back (a move and its answer), polled as fast as the game
// can poll; and the password hash each side pays when a room opens.
#include "tarnowen/net/mqtt_link.h"
#include "tarnowen/net/room_code.h"
#include "tarnowen/net/seal.h"
#include "support/local_broker.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

struct BenchRoom {
   LocalBroker broker;
   std::string code = make_room_code();
   std::unique_ptr<net::Listener> listener;
   std::unique_ptr<net::Link> host, guest;

   std::string why() const
   {
      if (!broker.running()) return broker.why();
      if (listener && !listener->why_failed().empty()) return listener->why_failed();
      return guest ? guest->why_closed() : std::string("no guest");
   }

   bool open()
   {
      if (!broker.running()) return false;
      listener = net::listen_relay(broker.address(), code);
      guest = net::connect_relay(broker.address(), code);
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < until) {
         bool guest_open = guest->poll() == net::LinkState::OPEN;
         if (host && guest_open) break;
         if (!host) host = listener->accept();
         if (host) host->poll();
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return host && guest->poll() == net::LinkState::OPEN;
   }
};

bool wait_line(net::Link &to, net::Link &from, std::string &line)
{
   auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
   while (std::chrono::steady_clock::now() < until) {
      from.poll();
      to.poll();
      if (to.next_line(line)) return true;
   }
   return false;
}

// A copy takes only so many records a second from the broker, and a game
// sends a few: the lines go at the pace of quick play, the wait not timed.
void keep_below_rate(benchmark::State &state)
{
   state.PauseTiming();
   std::this_thread::sleep_for(std::chrono::milliseconds(20));
   state.ResumeTiming();
}

void BM_RelayLineOneWay(benchmark::State &state)
{
   BenchRoom room;
   if (!room.open()) {
      state.SkipWithError(("no room: " + room.why()).c_str());
      return;
   }
   std::string line;
   for (auto _ : state) {
      room.guest->send_line("move 7 9");
      if (!wait_line(*room.host, *room.guest, line)) state.SkipWithError("the line never came");
      keep_below_rate(state);
   }
}
BENCHMARK(BM_RelayLineOneWay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RelayMoveAndAnswer(benchmark::State &state)
{
   BenchRoom room;
   if (!room.open()) {
      state.SkipWithError("no room: is mosquitto installed?");
      return;
   }
   std::string line;
   for (auto _ : state) {
      room.guest->send_line("move 7 9");
      if (!wait_line(*room.host, *room.guest, line)) state.SkipWithError("the move never came");
      room.host->send_line("shown 7 9 2 turn 0");
      if (!wait_line(*room.guest, *room.host, line)) state.SkipWithError("the answer never came");
      keep_below_rate(state);
   }
}
BENCHMARK(BM_RelayMoveAndAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoomSecrets(benchmark::State &state)
{
   for (auto _ : state) {
      RoomSecrets secrets;
      std::string why;
      if (!derive_room_secrets(make_room_code(), secrets, why)) state.SkipWithError(why.c_str());
      benchmark::DoNotOptimize(secrets.key_to_host);
   }
}
BENCHMARK(BM_RoomSecrets)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
