// The game's own sides against the scripted peer of the end-to-end
// harness (tests/e2e/tarnowen_e2e/net_peer.py), over TCP on the loopback:
// the protocol as documented and as the game speaks it are one, down to the
// hash of the commitment.
#include "platform/platform.h"
#include "support/game_state.h"
#include "tarnowen/net/guest_side.h"
#include "tarnowen/net/host_side.h"
#include "tarnowen/net/transport.h"
#include "tarnowen/rules/state.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace net;

namespace {

// Installed in place of play_sample for the length of each test, so moves made by either side
// produce no sound.
int quiet_sample(const SAMPLE *, int, int, int, int) { return 0; }

// The scripted peer as a child process, its standard output read without
// waiting.
class Peer {
public:
   // Forks a python3 that runs the peer module with ARGS and whose standard output is the write
   // end of a pipe. The parent keeps only the read end, which output() drains.
   explicit Peer(const std::vector<std::string> &args)
   {
      int out[2];
      EXPECT_EQ(pipe(out), 0);
      pid_ = fork();
      if (pid_ == 0) {
         dup2(out[1], 1);
         close(out[0]);
         std::string path = std::string(TARNOWEN_SOURCE_DIR) + "/tests/e2e";
         setenv("PYTHONPATH", path.c_str(), 1);
         setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
         std::vector<char *> argv;
         // execvp takes pointers to writable characters, so the words live in named strings that
         // last until the call. The copies are complete before their addresses are taken, since
         // growing that vector later would leave the pointers dangling.
         static std::string python = "python3", dash_m = "-m", module = "tarnowen_e2e.net_peer";
         argv.push_back(&python[0]);
         argv.push_back(&dash_m[0]);
         argv.push_back(&module[0]);
         std::vector<std::string> copies = args;
         for (std::string &a : copies)
            argv.push_back(&a[0]);
         argv.push_back(nullptr);
         execvp("python3", argv.data());
         // Reached only when execvp fails. _exit ends the child without running the test program's
         // own exit handlers, and finished() then reports 127.
         _exit(127);
      }
      // With the parent's copy of the write end closed, the child is the only writer left and the
      // pipe can reach end of file.
      close(out[1]);
      fd_ = out[0];
      // The game's side is polled on the same thread that reads this pipe, so a read that waited
      // for text would stop the game.
      fcntl(fd_, F_SETFL, O_NONBLOCK);
   }
   ~Peer()
   {
      // A child that finished() has already reaped must not be signalled, because its process
      // number may belong to another process by then. Otherwise the kill is followed by a wait, so
      // no zombie stays behind.
      if (!done_) {
         kill(pid_, SIGKILL);
         waitpid(pid_, nullptr, 0);
      }
      close(fd_);
   }
   // What it printed so far.
   const std::string &output()
   {
      char buffer[512];
      ssize_t got;
      // Stops at 0, the end of the output, and at -1, which is also what an empty pipe gives in
      // non-blocking mode.
      while ((got = read(fd_, buffer, sizeof buffer)) > 0)
         out_.append(buffer, static_cast<std::size_t>(got));
      return out_;
   }
   // Its exit status once it has ended, else -1.
   int finished()
   {
      if (done_)
         return status_;
      int status;
      // With WNOHANG the call returns 0 while the child still runs. Once it returns the pid the
      // child is reaped and can't be waited for again, so the status is kept for later calls.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
         done_ = true;
         // A child ended by a signal has no exit status of its own and is reported as 128, which
         // no test takes for success.
         status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
         // Text written just before the exit is still in the pipe, so it is collected now.
         output();
      }
      return done_ ? status_ : -1;
   }

private:
   pid_t pid_ = -1;
   int fd_ = -1;
   std::string out_;
   bool done_ = false;
   int status_ = -1;
};

void nap() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

class NetPeer : public ::testing::Test {
protected:
   void SetUp() override
   {
      reset_game_state();
      game_play_sample = quiet_sample;
   }
   void TearDown() override { game_play_sample = play_sample; }
   // Up to a minute of wall clock, for a loaded machine.
   bool in_time() const { return std::chrono::steady_clock::now() < deadline; }

   // The game's guest against the scripted host PEER, which prints its
   // port first: plays a random covered cell on its turn until the game is
   // over or ended.
   std::unique_ptr<GuestSide> guest_against(Peer &peer)
   {
      std::string port;
      while (port.empty() && in_time()) {
         const std::string &out = peer.output();
         std::size_t at = out.find("port ");
         // A read may stop in the middle of the number, so the newline must have arrived too. From
         // "port 40123\n" with at = 0 the newline is at 10, and 10 - 0 - 5 gives the five digits.
         if (at != std::string::npos && out.find('\n', at) != std::string::npos)
            port = out.substr(at + 5, out.find('\n', at) - at - 5);
         nap();
      }
      std::string address = "127.0.0.1:" + port;
      // The dialer holds its own copy of the address, because the returned guest outlives this
      // function's locals.
      auto guest = std::make_unique<GuestSide>([address] { return connect_tcp(address); }, address, "Bob", "",
                                               net_clock_ms());
      while (in_time() && guest->phase() != NetPhase::OVER && guest->phase() != NetPhase::ENDED) {
         guest->poll(net_clock_ms());
         if (guest->may_press()) {
            std::vector<int> covered;
            for (int i = 0; i < 256; i++)
               if (guest->view().cover[i / 16][i % 16] == COVER_HIDDEN)
                  covered.push_back(i);
            int cell = covered[std::uniform_int_distribution<std::size_t>(0, covered.size() - 1)(pick)];
            guest->press(cell / 16, cell % 16);
         }
         nap();
      }
      return guest;
   }

   // Set when the fixture is built, so each test has its own minute, and all the peers started
   // within one test share it.
   std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
   std::mt19937 pick{3};
};

TEST_F(NetPeer, TheScriptedGuestPlaysAWholeGameAgainstTheGamesHost)
{
   auto listener = listen_tcp(0);
   ASSERT_EQ(listener->why_failed(), "");
   // Read before the listener is moved into the host.
   int port = listener->port();
   HostSide host(std::move(listener), "Ann", net_clock_ms());
   Peer peer({"guest", "--port", std::to_string(port), "--name", "Script"});
   while (peer.finished() < 0 && in_time()) {
      host.poll(net_clock_ms());
      if (host.may_press()) {
         std::vector<int> covered;
         for (int i = 0; i < 256; i++)
            if (spoofed_mf[i / 16][i % 16] == COVER_HIDDEN)
               covered.push_back(i);
         int cell = covered[std::uniform_int_distribution<std::size_t>(0, covered.size() - 1)(pick)];
         host.press(cell / 16, cell % 16);
      }
      nap();
   }
   // The peer may exit before the host has read its last lines. About 100 ms of further polling
   // lets the host see the departure that end_reason() is checked for.
   for (int i = 0; i < 50; i++) {
      host.poll(net_clock_ms());
      nap();
   }
   EXPECT_EQ(peer.finished(), 0) << peer.output();
   EXPECT_NE(peer.output().find("winner " + std::to_string(host.winner())), std::string::npos)
      << peer.output();
   EXPECT_EQ(host.other_name(), "Script");
   EXPECT_EQ(host.end_reason(), "Script left the game");
}

TEST_F(NetPeer, TheGamesGuestPlaysTheScriptedHostAndAcceptsItsHonestReveal)
{
   Peer peer({"host", "--port", "0"});
   std::unique_ptr<GuestSide> guest = guest_against(peer);
   ASSERT_EQ(guest->phase(), NetPhase::OVER) << guest->end_reason() << " / " << peer.output();
   EXPECT_EQ(guest->other_name(), "Script");
   guest->leave();
   // Nothing polls the guest here: leave() alone has to bring the peer to its end.
   while (peer.finished() < 0 && in_time())
      nap();
   EXPECT_EQ(peer.finished(), 0) << peer.output();
   EXPECT_NE(peer.output().find("winner " + std::to_string(guest->winner())), std::string::npos)
      << peer.output();
}

TEST_F(NetPeer, TheGamesGuestCatchesTheScriptedHostsLies)
{
   struct Lie {
      const char *lie;
      const char *reason;
   } lies[] = {
      {"reveal", "the host's board did not match what it showed"},
      {"unasked", "never made"},
      {"twice", "said hello twice"},
   };
   // Each lie gets a new process and a new guest, and must leave the game ENDED, not OVER, with a
   // reason containing the given words.
   for (const Lie &l : lies) {
      SCOPED_TRACE(l.lie);
      Peer peer({"host", "--port", "0", "--lie", l.lie});
      std::unique_ptr<GuestSide> guest = guest_against(peer);
      EXPECT_EQ(guest->phase(), NetPhase::ENDED);
      EXPECT_NE(guest->end_reason().find(l.reason), std::string::npos) << guest->end_reason();
   }
}

}  // namespace
