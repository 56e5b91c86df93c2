// A host and a guest playing over links in memory, with the clock stepped
// by hand: a whole game, Play Again, leaving, a lost link and the way back,
// and callers that are not what they claim.
#include "platform/platform.h"
#include "support/fake_link.h"
#include "support/game_state.h"
#include "tarnowen/net/fair_board.h"
#include "tarnowen/net/guest_side.h"
#include "tarnowen/net/host_side.h"
#include "tarnowen/net/messages.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace net;

namespace {

// Both sides run in this process and play through the same hook, so this counts the sounds of host
// and guest together.
int samples_played = 0;
int count_sample(const SAMPLE *, int, int, int, int)
{
   samples_played++;
   return 0;
}

// Puts the host's board and cover, which are the game's globals, into the same text form as
// guest_view(), so that one comparison covers the whole board.
std::string host_view() { return view_text(mine_field, spoofed_mf); }
std::string guest_view(const GuestSide &g) { return view_text(g.view().field, g.view().cover); }

// Only looks and removes nothing, so an event gathered early in a test is still found by a later
// check.
bool has_event(std::vector<NetEvent> &events, NetEventKind kind, const std::string &text_piece = "")
{
   for (const NetEvent &e : events)
      if (e.kind == kind && e.text.find(text_piece) != std::string::npos)
         return true;
   return false;
}

// A host and a guest in one process: the host's board is the game's
// globals, the guest's its own view. Every dial of the guest makes a new
// wire and hands its other end to the host's listener.
class NetPair : public ::testing::Test {
protected:
   void SetUp() override
   {
      reset_game_state();
      game_play_sample = count_sample;
      auto listener = std::make_unique<FakeListener>();
      // The host takes ownership of the listener. This plain pointer stays usable only as long as
      // that host lives, and must be set again whenever the host is replaced.
      listener_ = listener.get();
      host = std::make_unique<HostSide>(std::move(listener), "Ann", now);
   }
   void TearDown() override { game_play_sample = play_sample; }

   // End 0 of a wire is the guest's and end 1 the host's. Each dial is appended to wires, so
   // wires.back() is the newest link. A refused dial still gives the guest a link, but its far end
   // is closed and the host never hears of a caller.
   NetDialer dialer()
   {
      return [this]() -> std::unique_ptr<Link> {
         auto wire = std::make_shared<FakeWire>();
         wires.push_back(wire);
         if (refuse_dials)
            wire->closed[1] = true;
         else
            listener_->callers.push_back(std::make_unique<FakeLink>(wire, 1, "192.0.2.9"));
         return std::make_unique<FakeLink>(wire, 0, "host.example");
      };
   }

   // Replaces any earlier guest, then runs five passes for the dial, the hellos and the opening
   // messages to go back and forth.
   void join(const std::string &token = "")
   {
      guest = std::make_unique<GuestSide>(dialer(), "host.example", "Bob", token, now);
      passes(5);
   }

   // One pass of both dialog loops, MS after the last.
   void pass(int ms = 10)
   {
      now += ms;
      host->poll(now);
      if (guest)
         guest->poll(now);
      NetEvent e;
      while (host->next_event(e))
         host_events.push_back(e);
      while (guest && guest->next_event(e))
         guest_events.push_back(e);
   }
   void passes(int n, int ms = 10)
   {
      for (int i = 0; i < n; i++)
         pass(ms);
   }

   // A covered cell, chosen by the test's own generator.
   bool pick_covered(const int cover[BOARD_SIZE][BOARD_SIZE], int &row, int &column)
   {
      std::vector<int> cells;
      for (int i = 0; i < CELLS; i++)
         if (cover[i / BOARD_SIZE][i % BOARD_SIZE] == COVER_HIDDEN)
            cells.push_back(i);
      if (cells.empty())
         return false;
      int cell = cells[std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(pick)];
      row = cell / BOARD_SIZE;
      column = cell % BOARD_SIZE;
      return true;
   }

   // The seat to move presses a covered cell; both sides catch up.
   void one_move()
   {
      int row, column;
      if (turn == 0) {
         ASSERT_TRUE(host->may_press());
         ASSERT_FALSE(guest->may_press());
         ASSERT_TRUE(pick_covered(spoofed_mf, row, column));
         ASSERT_TRUE(host->press(row, column));
      } else {
         ASSERT_TRUE(guest->may_press());
         ASSERT_FALSE(host->may_press());
         ASSERT_TRUE(pick_covered(guest->view().cover, row, column));
         guest->press(row, column);
         ASSERT_FALSE(guest->may_press()) << "one move at a time";
      }
      passes(3);
   }

   // Plays until a seat has won, checking after every move that the guest
   // sees exactly what the host's board shows.
   void play_to_the_end()
   {
      for (int moves = 0; moves < CELLS && host->phase() == NetPhase::PLAYING; moves++) {
         one_move();
         ASSERT_EQ(guest_view(*guest), host_view()) << "after move " << moves;
         ASSERT_EQ(guest->view().turn, turn);
         ASSERT_EQ(guest->view().mines[0], player[0].mines);
         ASSERT_EQ(guest->view().mines[1], player[1].mines);
      }
      // Leaves time for the messages that follow the last move, the reveal among them, to be
      // handled by the guest.
      passes(3);
   }

   // The only clock of the tests, in milliseconds. Both sides are handed its value, and a wire
   // with a delay reads it through a pointer, so time moves only when pass() adds to it.
   long long now = 100000;
   FakeListener *listener_ = nullptr;
   std::unique_ptr<HostSide> host;
   std::unique_ptr<GuestSide> guest;
   std::vector<std::shared_ptr<FakeWire>> wires;
   std::vector<NetEvent> host_events, guest_events;
   // Read at each dial, so a test can shut the way to the host and open it again while the same
   // guest keeps trying.
   bool refuse_dials = false;
   // The fixed seed repeats the sequence of picks from run to run.
   std::mt19937 pick{7};
};

TEST_F(NetPair, AWholeGameShowsTheGuestOnlyWhatTheHostsBoardShowsAndIsProvenAtTheEnd)
{
   EXPECT_EQ(host->phase(), NetPhase::WAITING);
   EXPECT_EQ(host->status(), "Waiting for a player on port 2626 at 192.0.2.1");
   join();
   ASSERT_EQ(host->phase(), NetPhase::PLAYING);
   ASSERT_EQ(guest->phase(), NetPhase::PLAYING);
   EXPECT_EQ(host->other_name(), "Bob");
   EXPECT_EQ(guest->other_name(), "Ann");
   EXPECT_TRUE(has_event(host_events, NetEventKind::CONNECTED, "Bob"));
   EXPECT_TRUE(has_event(guest_events, NetEventKind::CONNECTED, "Ann"));
   EXPECT_TRUE(has_event(guest_events, NetEventKind::STARTED));
   EXPECT_EQ(turn, 0) << "the host moves first in the first game";

   // Sounds made while joining are left out, so the count checked below belongs to the game
   // itself.
   samples_played = 0;
   play_to_the_end();
   ASSERT_EQ(host->phase(), NetPhase::OVER);
   ASSERT_EQ(guest->phase(), NetPhase::OVER);
   // Checked before the winner is used as an index into player.
   EXPECT_GE(host->winner(), 0);
   EXPECT_EQ(guest->winner(), host->winner());
   EXPECT_TRUE(has_won(player[host->winner()]));
   EXPECT_TRUE(has_event(guest_events, NetEventKind::GAME_OVER));
   EXPECT_TRUE(has_event(host_events, NetEventKind::GAME_OVER));
   EXPECT_GT(samples_played, 0);

   // Before the reveal, nothing the host sent carried the layout: every
   // cell it named was one its own board showed by then (checked move by
   // move above), and only the last line holds the layout.
   const std::vector<std::string> &sent = wires[0]->sent[1];
   // The condition i + 1 < size leaves out the last line, and doesn't wrap when the list is empty.
   // rfind with position 0 matches only at the start of a line.
   for (std::size_t i = 0; i + 1 < sent.size(); i++)
      EXPECT_NE(sent[i].rfind("REVEAL", 0), 0u) << i;
   EXPECT_EQ(sent.back().rfind("REVEAL ", 0), 0u);
   EXPECT_NE(sent.back().find(layout_text(mine_field)), std::string::npos);
}

TEST_F(NetPair, PlayAgainNeedsBothAndTheFirstMoveAlternates)
{
   join();
   play_to_the_end();
   ASSERT_EQ(host->phase(), NetPhase::OVER);
   // The second game is laid in the same globals, so the first layout has to be kept as text to be
   // compared later.
   std::string old_board = layout_text(mine_field);

   // The guest asks first here and the host asks first after the second game, so both orders of
   // the two wishes are covered. Over the three games the first move goes to seats 0, 1 and 0.
   guest->play_again();
   passes(3);
   EXPECT_EQ(guest->status(), "Waiting for Ann");
   EXPECT_EQ(host->status(), "Bob wants to play again");
   EXPECT_TRUE(has_event(host_events, NetEventKind::AGAIN_WISH, "Bob wants to play again"));
   EXPECT_EQ(host->phase(), NetPhase::OVER) << "one wish alone starts nothing";

   host->play_again();
   passes(3);
   ASSERT_EQ(host->phase(), NetPhase::PLAYING);
   ASSERT_EQ(guest->phase(), NetPhase::PLAYING);
   EXPECT_EQ(host->game_number(), 2);
   EXPECT_EQ(turn, 1) << "the guest moves first in the second game";
   EXPECT_EQ(guest->view().turn, 1);
   EXPECT_EQ(guest_view(*guest), std::string(CELLS, SHOWN_COVERED));
   EXPECT_EQ(player[0].mines + player[1].mines, 0);
   EXPECT_NE(layout_text(mine_field), old_board);

   play_to_the_end();
   host->play_again();
   passes(3);
   EXPECT_EQ(guest->status(), "Ann wants to play again");
   guest->play_again();
   passes(3);
   EXPECT_EQ(host->game_number(), 3);
   EXPECT_EQ(turn, 0);
}

TEST_F(NetPair, AGoodbyeEndsTheGameOnTheOtherSideAtOnce)
{
   join();
   one_move();
   guest->leave();
   EXPECT_EQ(guest->phase(), NetPhase::ENDED);
   // One pass is enough: leave() has already put the goodbye on the wire, and the host is the
   // first to be polled.
   pass();
   EXPECT_EQ(host->phase(), NetPhase::ENDED);
   EXPECT_EQ(host->end_reason(), "Bob left the game");
   EXPECT_TRUE(has_event(host_events, NetEventKind::ENDED, "Bob left the game"));
}

TEST_F(NetPair, TheHostLeavingIsToldToTheGuest)
{
   join();
   host->leave();
   pass();
   EXPECT_EQ(guest->phase(), NetPhase::ENDED);
   EXPECT_EQ(guest->end_reason(), "Ann left the game");
}

TEST_F(NetPair, ASecondOfDelayEachWayChangesNothingButThePace)
{
   join();
   // From now on every line takes a second on its way.
   wires.back()->clock = &now;
   wires.back()->delay_ms = 1000;
   long long started = now;
   int guest_moves = 0;
   // one_move() can't be used here, as its three passes of 10 ms are far shorter than the delay.
   // The loop presses whenever a side may, and gives up after 20000 steps of 100 ms.
   for (int steps = 0; steps < 20000 && guest->phase() != NetPhase::OVER; steps++) {
      int row, column;
      if (host->may_press() && pick_covered(spoofed_mf, row, column)) {
         host->press(row, column);
      } else if (guest->may_press() && pick_covered(guest->view().cover, row, column)) {
         guest->press(row, column);
         guest_moves++;
      }
      // Neither side may take slowness for a lost link, so AWAY is ruled out after every single
      // step.
      pass(100);
      ASSERT_NE(host->phase(), NetPhase::AWAY);
      ASSERT_NE(guest->phase(), NetPhase::AWAY);
      ASSERT_NE(guest->phase(), NetPhase::ENDED) << guest->end_reason();
   }
   EXPECT_EQ(host->phase(), NetPhase::OVER);
   EXPECT_EQ(guest->phase(), NetPhase::OVER);
   EXPECT_EQ(guest_view(*guest), host_view());
   // Each move of the guest waits two seconds for its answer.
   EXPECT_GE(now - started, guest_moves * 2000LL);
}

TEST_F(NetPair, ALinkGoneSilentIsNoticedWithinTenSecondsAndTheGuestComesBack)
{
   join();
   one_move();
   one_move();
   // The machine is gone without a word: nothing arrives either way.
   std::shared_ptr<FakeWire> dead = wires.back();
   long long cut_at = now;
   // Without this the guest could dial again at once, and the host's waiting state would be gone
   // before it could be checked.
   refuse_dials = true;
   // The limit of 20 seconds lies beyond the 10 allowed below, so a host that notices nothing
   // fails a check instead of looping for good.
   while (host->phase() == NetPhase::PLAYING && now - cut_at < 20000) {
      // Both queues are emptied before the pass, so the host, polled first, finds nothing from the
      // guest.
      dead->to[0].clear();
      dead->to[1].clear();
      pass(100);
   }
   EXPECT_EQ(host->phase(), NetPhase::AWAY);
   EXPECT_LE(now - cut_at, 10000);
   EXPECT_TRUE(has_event(host_events, NetEventKind::AWAY, "Waiting for Bob to come back"));
   EXPECT_EQ(host->status(), "Waiting for Bob to come back (60)");
   EXPECT_FALSE(host->may_press());
   pass(100);
   EXPECT_EQ(guest->phase(), NetPhase::AWAY);

   passes(50, 100);  // five seconds of failed tries
   EXPECT_EQ(guest->phase(), NetPhase::AWAY);
   // The countdown began at 60 and a little over five seconds have gone, so the number shown is in
   // the fifties and "(5" matches its first digit.
   EXPECT_NE(host->status().find("(5"), std::string::npos) << host->status();
   refuse_dials = false;
   // Three seconds of passes leave time for the guest's next try, which now reaches the listener
   // and takes the seat back.
   passes(30, 100);
   ASSERT_EQ(host->phase(), NetPhase::PLAYING);
   ASSERT_EQ(guest->phase(), NetPhase::PLAYING);
   EXPECT_TRUE(has_event(host_events, NetEventKind::BACK, "Bob"));
   EXPECT_TRUE(has_event(guest_events, NetEventKind::BACK));
   EXPECT_EQ(guest_view(*guest), host_view());
   play_to_the_end();
   EXPECT_EQ(guest->phase(), NetPhase::OVER);
}

TEST_F(NetPair, AGuestThatDoesNotComeBackWithinSixtySecondsEndsTheGame)
{
   join();
   // Unlike a silent link, a cut one shows at the next poll, so the host is AWAY after a single
   // pass and the count of 60 seconds starts there.
   wires.back()->cut = true;
   refuse_dials = true;
   pass();
   ASSERT_EQ(host->phase(), NetPhase::AWAY);
   // 599 passes of 100 ms make 59.9 seconds. The remaining 0.1 second still shows as 1, since
   // seconds_left() rounds up, and two more passes bring the wait to 60.1 seconds, past the limit.
   passes(599, 100);
   EXPECT_EQ(host->phase(), NetPhase::AWAY);
   EXPECT_EQ(host->seconds_left(), 1);
   passes(2, 100);
   EXPECT_EQ(host->phase(), NetPhase::ENDED);
   EXPECT_EQ(host->end_reason(), "Bob did not come back within 60 seconds");
   EXPECT_EQ(guest->phase(), NetPhase::ENDED);
   EXPECT_NE(guest->end_reason().find("could not be reached again"), std::string::npos);
}

TEST_F(NetPair, AGuestStartedAgainTakesItsSeatBackWithItsToken)
{
   join();
   one_move();
   one_move();
   // Copied before the guest is destroyed below, as a restarted copy would have only the token to
   // show.
   std::string token = guest->token();
   ASSERT_EQ(token.size(), TOKEN_BYTES);
   wires.back()->cut = true;
   guest.reset();  // the copy was killed
   pass();
   ASSERT_EQ(host->phase(), NetPhase::AWAY);
   // Ten seconds go by with nobody dialing, well inside the 60 for which the seat is kept.
   passes(100, 100);
   // The new GuestSide knows nothing of the two moves made, so the equal views checked below show
   // that the host sent it the board as it stood.
   join(token);
   ASSERT_EQ(host->phase(), NetPhase::PLAYING);
   ASSERT_EQ(guest->phase(), NetPhase::PLAYING);
   EXPECT_EQ(guest_view(*guest), host_view());
   EXPECT_EQ(guest->view().turn, turn);
   EXPECT_EQ(guest->other_name(), "Ann");
   play_to_the_end();
   EXPECT_EQ(guest->phase(), NetPhase::OVER) << "the reveal checks against a view taken over";
}

TEST_F(NetPair, OnlyTheRightTokenTakesTheSeat)
{
   join();
   wires.back()->cut = true;
   pass();
   ASSERT_EQ(host->phase(), NetPhase::AWAY);
   // The rightful guest is kept alive but is not polled while it sits here, so it can't take its
   // seat back before the strangers have tried.
   std::unique_ptr<GuestSide> real = std::move(guest);
   // This token has the right length and the wrong value, so it is refused for what it says, not
   // for its form.
   guest = std::make_unique<GuestSide>(dialer(), "host.example", "Eve", random_bytes(TOKEN_BYTES), now);
   passes(5);
   EXPECT_EQ(guest->phase(), NetPhase::ENDED);
   EXPECT_EQ(host->phase(), NetPhase::AWAY) << "a wrong token changes nothing";
   EXPECT_EQ(host->other_name(), "Bob");

   guest = std::make_unique<GuestSide>(dialer(), "host.example", "Eve", "", now);
   passes(5);
   EXPECT_EQ(guest->phase(), NetPhase::ENDED);
   EXPECT_EQ(guest->end_reason(), "that game already has two players");
   // The guest kept aside still holds its token and a dialer to the same listener, so polling it
   // again is all it needs to return.
   guest = std::move(real);
   passes(30, 100);
   EXPECT_EQ(host->phase(), NetPhase::PLAYING);
}

TEST_F(NetPair, ALineTooLongEndsTheGameInsteadOfWaitingForAComeback)
{
   join();
   wires.back()->too_long[1] = true;  // what the host's end received
   pass();
   EXPECT_EQ(host->phase(), NetPhase::ENDED);
   EXPECT_EQ(host->end_reason(), "the other copy sent a line longer than 1024 bytes");
}

TEST_F(NetPair, AStaleTokenJoinsAWaitingHostAsANewGuest)
{
   // A copy started again keeps the token of a game whose host has since
   // started again too: that host simply seats it.
   join(random_bytes(TOKEN_BYTES));
   ASSERT_EQ(host->phase(), NetPhase::PLAYING);
   ASSERT_EQ(guest->phase(), NetPhase::PLAYING);
   // The guest must have dropped the stale token for the one this host gave it, or it could not
   // claim this seat after a lost link.
   EXPECT_EQ(guest->token(), host->token());
   EXPECT_EQ(guest_view(*guest), std::string(CELLS, SHOWN_COVERED));
}

TEST_F(NetPair, AGuestAwayFromAHostThatForgotItEndsItsGame)
{
   join();
   one_move();
   wires.back()->cut = true;
   pass();
   ASSERT_EQ(guest->phase(), NetPhase::AWAY);
   // The host's copy was started again and waits for anyone.
   auto listener = std::make_unique<FakeListener>();
   // The guest's dialer reads listener_ at each dial, so pointing it at the new listener sends the
   // next try to the new host. The old listener goes away with the old host in the next statement.
   listener_ = listener.get();
   host = std::make_unique<HostSide>(std::move(listener), "Ann", now);
   passes(30, 100);
   EXPECT_EQ(guest->phase(), NetPhase::ENDED);
   EXPECT_EQ(guest->end_reason(), "Ann no longer keeps a seat for this copy");
}

TEST_F(NetPair, TheRedrawsAndSoundsOfAMoveReachTheGuest)
{
   join();
   samples_played = 0;
   one_move();  // the host's move: unspoof plays its sound on the host
   int host_sounds = samples_played;
   EXPECT_EQ(host_sounds, 2) << "once on each side";
   // With the sound switched off, neither side may call the hook. The host moves until the turn
   // passes, since a flag keeps it, and then the guest makes one move, so moves of both seats can
   // be checked for silence.
   sound_status = 0;
   samples_played = 0;
   while (turn == 0)
      one_move();
   one_move();
   EXPECT_EQ(samples_played, 0);
}

// ---------------------------------------------------------------------------
// A scripted peer on the other end of a wire, speaking lines as a test says.
class Scripted {
public:
   Scripted() : wire(std::make_shared<FakeWire>()) {}
   // The side under test gets end 0 as an ordinary link. The script needs no link of its own and
   // works directly on the wire's queues.
   std::unique_ptr<Link> end_for_side() { return std::make_unique<FakeLink>(wire, 0, "peer"); }
   void say(const std::string &line) { wire->to[0].push_back(line); }
   // Nothing takes lines out of the queue towards the script, so this returns all that the side
   // has sent since the wire was made.
   std::vector<std::string> heard() const
   {
      std::vector<std::string> lines(wire->to[1].begin(), wire->to[1].end());
      return lines;
   }
   // Compares the start of each line only, so a test can leave out parts it can't foresee, such as
   // a token or a commitment.
   bool heard_line(const std::string &start) const
   {
      for (const std::string &line : wire->to[1])
         if (line.rfind(start, 0) == 0)
            return true;
      return false;
   }
   std::shared_ptr<FakeWire> wire;
};

// A real host facing callers whose lines the test writes itself. Only the host and its clock are
// stepped: what a caller says waits on its wire until the next pass().
class HostAgainstScript : public ::testing::Test {
protected:
   void SetUp() override
   {
      reset_game_state();
      game_play_sample = count_sample;
      auto listener = std::make_unique<FakeListener>();
      listener_ = listener.get();
      host = std::make_unique<HostSide>(std::move(listener), "Ann", now);
   }
   void TearDown() override { game_play_sample = play_sample; }

   // Callers are held by pointer, so the reference returned stays good when later calls make the
   // vector grow. The pass lets the host take the call before the test says anything.
   Scripted &call()
   {
      callers.emplace_back(std::make_unique<Scripted>());
      listener_->callers.push_back(callers.back()->end_for_side());
      pass();
      return *callers.back();
   }
   void pass(int ms = 10)
   {
      now += ms;
      host->poll(now);
      NetEvent e;
      while (host->next_event(e))
         events.push_back(e);
   }
   // A guest seated by hand, at the host's turn or, with GUEST_TURN, at its
   // own after the host's first move on a numbered cell.
   Scripted &seated(bool guest_turn = false)
   {
      Scripted &s = call();
      s.say("HELLO tarnowen 1 guest - Mallory");
      pass();
      EXPECT_EQ(host->phase(), NetPhase::PLAYING);
      if (guest_turn) {
         // The host presses the cells in board order until the turn goes over. A mine it hits is
         // flagged and keeps the turn, so more than one press may be needed.
         for (int i = 0; i < CELLS && turn == 0; i++)
            host->press(i / BOARD_SIZE, i % BOARD_SIZE);
         pass();
      }
      return s;
   }

   long long now = 50000;
   FakeListener *listener_ = nullptr;
   std::unique_ptr<HostSide> host;
   std::vector<std::unique_ptr<Scripted>> callers;
   std::vector<NetEvent> events;
};

TEST_F(HostAgainstScript, CallersThatAreNoGuestAreSentAwayAndTheRealGuestStillSitsDown)
{
   struct Caller {
      const char *what;
      std::vector<std::string> lines;
   } junk[] = {
      {"junk", {"hello there"}},
      {"an HTTP request", {"GET / HTTP/1.1", "Host: example", ""}},
      {"binary bytes", {std::string("\x16\x03\x01\x00\xa5", 5)}},
      {"a move before its hello", {"MOVE 1 1"}},
      {"a host's hello", {"HELLO tarnowen 1 host - Eve"}},
   };
   // All these callers come to one and the same host, so each must leave it WAITING, with its seat
   // free for the next.
   for (const Caller &c : junk) {
      SCOPED_TRACE(c.what);
      Scripted &s = call();
      for (const std::string &line : c.lines)
         s.say(line);
      pass();
      pass();
      EXPECT_EQ(host->phase(), NetPhase::WAITING);
      EXPECT_TRUE(s.wire->closed[0]) << "the caller's link is closed";
      // The host's own hello is sent even to a caller whose lines turn out to be junk, and the BYE
      // follows it.
      EXPECT_TRUE(s.heard_line("HELLO tarnowen 1 host - Ann"));
      EXPECT_TRUE(s.heard_line("BYE fault"));
   }
   // Silent callers take up no seat: each goes after the hello timeout,
   // and more of them than are kept push out the oldest.
   for (int i = 0; i < 6; i++)
      call();
   Scripted &guest = call();
   guest.say("HELLO tarnowen 1 guest - Bob");
   pass();
   EXPECT_EQ(host->phase(), NetPhase::PLAYING);
   EXPECT_EQ(host->other_name(), "Bob");
   EXPECT_TRUE(guest.heard_line("WELCOME "));
   // Game number 1 with seat 0 to move first; the commitment that follows differs from run to run.
   // The STATE line then gives the same seat and one '#' for each covered cell.
   EXPECT_TRUE(guest.heard_line("GAME 1 0 "));
   EXPECT_TRUE(guest.heard_line("STATE 0 " + std::string(CELLS, '#')));
}

TEST_F(HostAgainstScript, ASilentCallerIsDroppedAfterTheHelloTimeout)
{
   Scripted &s = call();
   // If the timeout is T, a multiple of 100, the loop brings the wait to T - 100 ms, plus the 10
   // ms of call(), and the link must still be open. The pass of 200 ms then carries it beyond T.
   for (int t = 0; t < NET_HELLO_TIMEOUT_MS - 100; t += 100)
      pass(100);
   EXPECT_FALSE(s.wire->closed[0]);
   pass(200);
   EXPECT_TRUE(s.wire->closed[0]);
   EXPECT_EQ(host->phase(), NetPhase::WAITING);
}

TEST_F(HostAgainstScript, ACopyOfAnotherVersionIsToldAndTheHostKeepsWaiting)
{
   Scripted &s = call();
   s.say("HELLO tarnowen 2 guest - Bob");
   pass();
   EXPECT_TRUE(s.heard_line("BYE version"));
   EXPECT_EQ(host->phase(), NetPhase::WAITING);
   // A caller of another version is reported to the player as a NOTICE only, since no game has
   // begun that could end.
   EXPECT_TRUE(has_event(events, NetEventKind::NOTICE, "different version"));
}

TEST_F(HostAgainstScript, EveryMoveOfTheGuestIsCheckedBeforeItIsMade)
{
   struct Case {
      const char *what;
      bool guest_turn;
      std::vector<std::string> lines;
      const char *reason;
   } cases[] = {
      {"out of turn", false, {"MOVE 5 5"}, "Mallory's copy moved out of turn"},
      {"off the board", true, {"MOVE 16 3"}, "a MOVE with a cell off the board"},
      {"on an open cell", true, {"MOVE @open"}, "a cell that is not covered"},
      {"two moves at once", true, {"MOVE @covered", "MOVE @covered2"}, ""},
      {"a flood of pings", false, std::vector<std::string>(MAX_LINES_PER_SECOND + 1, "PING"), "too many messages"},
      {"a second hello", false, {"HELLO tarnowen 1 guest - Mallory"}, "said hello twice"},
      {"a host's message", true, {"MOVED 1 1 111"}, "only a host may send"},
      {"Play Again during the game", false, {"AGAIN"}, "play again during a game"},
      {"a line of junk", false, {"\x01\x02\x03"}, "not a Tarnowen message"},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      // The first case has had its SetUp() from the test framework; calling it again gives every
      // case a new host and board, so a game ended by one fault doesn't reach the next. The
      // callers and events of the case before are then dropped.
      SetUp();
      callers.clear();
      events.clear();
      Scripted &s = seated(c.guest_turn);
      // Taken after the host's opening moves and before the guest's lines, so any difference later
      // is the work of those lines alone.
      std::string before = view_text(mine_field, spoofed_mf);
      for (std::string line : c.lines) {
         // Cells named by what the host's board shows now.
         for (const char *mark : {"@open", "@covered2", "@covered"}) {
            // The longer mark is tried before "@covered", which is its beginning; the other way
            // round, the shorter one would match inside it and leave a stray 2 behind the cell.
            std::size_t at = line.find(mark);
            if (at == std::string::npos)
               continue;
            int found = -1, skip = std::string(mark) == "@covered2" ? 1 : 0;
            for (int i = 0; i < CELLS && found < 0; i++) {
               int cover = spoofed_mf[i / BOARD_SIZE][i % BOARD_SIZE];
               bool wanted = std::string(mark) == "@open" ? cover == COVER_OPEN : cover == COVER_HIDDEN;
               // The count goes down only on cells that fit, because && skips its right side
               // otherwise. With skip = 1 the first covered cell compares 1 with 0 and is passed
               // over, and the second is taken.
               if (wanted && skip-- == 0)
                  found = i;
            }
            ASSERT_GE(found, 0);
            // Cell 37 becomes "2 5", row and column as a MOVE names them.
            line.replace(at, std::string(mark).size(),
                         std::to_string(found / BOARD_SIZE) + " " + std::to_string(found % BOARD_SIZE));
         }
         s.say(line);
      }
      // All lines of a case are read in this one pass, so the flood of pings falls within a single
      // second.
      pass();
      if (std::string(c.what) == "two moves at once") {
         // The first was made; the second was made only if the first kept
         // the turn (a flag), else it came out of turn.
         EXPECT_NE(view_text(mine_field, spoofed_mf), before);
         if (host->phase() == NetPhase::ENDED) {
            EXPECT_NE(host->end_reason().find("out of turn"), std::string::npos);
         }
         continue;
      }
      EXPECT_EQ(host->phase(), NetPhase::ENDED);
      EXPECT_NE(host->end_reason().find(c.reason), std::string::npos) << host->end_reason();
      EXPECT_TRUE(s.heard_line("BYE fault"));
      EXPECT_EQ(view_text(mine_field, spoofed_mf), before) << "a refused move changes nothing";
   }
}

// ---------------------------------------------------------------------------
// A guest against a host the test scripts.
class GuestAgainstScript : public ::testing::Test {
protected:
   void SetUp() override
   {
      reset_game_state();
      game_play_sample = count_sample;
      // A new Scripted brings a new wire, so nothing said or heard earlier is carried over. The
      // dialer below reads this member when it is called, and thus has to find it in place.
      host = Scripted();
      // The scripted host's board, laid in the globals only to make its texts.
      lay_fair_board();
      layout = layout_text(mine_field);
      salt = random_bytes(SALT_BYTES);
      // Made from the same salt and layout that an honest REVEAL will show, so the guest's check
      // succeeds only if both come back unchanged.
      commitment = to_hex(commit_layout(salt, layout));
      guest = std::make_unique<GuestSide>([this] { return host.end_for_side(); }, "host.example", "Bob",
                                          "", now);
   }
   void TearDown() override { game_play_sample = play_sample; }

   void pass(int ms = 10)
   {
      now += ms;
      guest->poll(now);
   }
   // The first pass makes the guest dial. The host's lines then follow in the order the guest
   // expects: hello, welcome with a token, the game with its commitment, and the board. FIRST is
   // the seat that moves first.
   void welcome(int first = 0)
   {
      pass();
      host.say("HELLO tarnowen 1 host - Ann");
      host.say("WELCOME " + std::string(64, '1'));
      host.say("GAME 1 " + std::to_string(first) + " " + commitment);
      host.say("STATE " + std::to_string(first) + " " + std::string(CELLS, '#'));
      pass();
      ASSERT_EQ(guest->phase(), NetPhase::PLAYING);
   }
   // The honest MOVED for the press of (row, column) on the scripted board,
   // worked out by the game's own rules on a copy of the globals.
   std::string honest_moved(int row, int column)
   {
      int cover[BOARD_SIZE][BOARD_SIZE];
      // unspoof() changes the globals, and an empty cell opens others around it. The cover is
      // therefore saved first, and every cell that differs afterwards goes into the message. The
      // changes stay, so successive calls play on along one game.
      std::memcpy(cover, spoofed_mf, sizeof cover);
      unspoof(row, column);
      Message moved;
      moved.kind = MsgKind::MOVED;
      moved.row = row;
      moved.column = column;
      std::string view = view_text(mine_field, spoofed_mf);
      for (int i = 0; i < CELLS; i++)
         if (cover[i / BOARD_SIZE][i % BOARD_SIZE] != spoofed_mf[i / BOARD_SIZE][i % BOARD_SIZE])
            moved.cells.push_back({i / BOARD_SIZE, i % BOARD_SIZE, view[i]});
      return format_message(moved);
   }
   // Searches the layout in row order and returns the cell as one number, row times BOARD_SIZE
   // plus column, or -1 if the wanted character isn't there.
   int first_cell(char wanted) const
   {
      for (int i = 0; i < CELLS; i++)
         if (layout[i] == wanted)
            return i;
      return -1;
   }
   // Checks both halves of a refusal: the guest has ended with the given reason, and the host has
   // been told BYE fault.
   void expect_fault(const char *reason)
   {
      EXPECT_EQ(guest->phase(), NetPhase::ENDED);
      EXPECT_NE(guest->end_reason().find(reason), std::string::npos) << guest->end_reason();
      EXPECT_TRUE(host.heard_line("BYE fault"));
   }

   long long now = 70000;
   Scripted host;
   std::unique_ptr<GuestSide> guest;
   std::string layout, salt, commitment;
};

TEST_F(GuestAgainstScript, AnHonestHostsMovesAreShownAndItsRevealAccepted)
{
   welcome();
   EXPECT_TRUE(host.heard_line("HELLO tarnowen 1 guest - Bob"));
   // The host flags mines until it wins: each keeps the turn.
   int flagged = 0;
   // Only mines are pressed and each one counts for the host, so the loop stops with exactly
   // WIN_MINES flagged and the turn never passes to the guest.
   for (int i = 0; i < CELLS && flagged < WIN_MINES; i++) {
      if (layout[i] != LAYOUT_MINE)
         continue;
      host.say(honest_moved(i / BOARD_SIZE, i % BOARD_SIZE));
      flagged++;
   }
   pass();
   EXPECT_EQ(guest->view().mines[0], WIN_MINES);
   EXPECT_EQ(guest->phase(), NetPhase::PLAYING) << "a win counts once the board is shown";
   // The salt and layout are those behind the commitment in the GAME line, which is what lets the
   // game go from PLAYING to OVER.
   host.say("REVEAL " + to_hex(salt) + " " + layout);
   pass();
   EXPECT_EQ(guest->phase(), NetPhase::OVER);
   EXPECT_EQ(guest->winner(), 0);
}

TEST_F(GuestAgainstScript, AHostThatLiesOrSpeaksOutOfOrderIsCaught)
{
   int mine = first_cell(LAYOUT_MINE);
   // A cell with a number from 1 to 8 opens alone, without a flood, so any further cell in its
   // MOVED is a lie.
   int number = -1;
   for (int i = 0; i < CELLS && number < 0; i++)
      if (layout[i] >= '1' && layout[i] <= '8')
         number = i;
   auto cell = [](int i) { return std::to_string(i / BOARD_SIZE) + " " + std::to_string(i % BOARD_SIZE); };
   // Writes a cell as one hexadecimal digit for the row and one for the column, as the cell list
   // of a MOVED has it. Cell 37 gives "25", and if it shows a 3 the whole line is "MOVED 2 5 253".
   auto hex = [](int i) {
      static const char d[] = "0123456789abcdef";
      return std::string{d[i / BOARD_SIZE], d[i % BOARD_SIZE]};
   };
   std::string other_salt = to_hex(random_bytes(SALT_BYTES));

   // FIRST picks the seat to move, LINES are said straight after the welcome, and REASON is a
   // piece of the expected end reason. In the lines a flag is "b" for the host and "r" for the
   // guest.
   struct Case {
      const char *what;
      int first;
      std::vector<std::string> lines;
      const char *reason;
   } cases[] = {
      {"a second hello", 0, {"HELLO tarnowen 1 host - Ann"}, "said hello twice"},
      {"a second welcome", 0, {"WELCOME " + std::string(64, '2')}, "welcomed this copy twice"},
      {"a move for the guest it never made", 1, {"MOVED " + cell(number) + " " + hex(number) + layout[number]},
       "never made"},
      {"a flagged mine shown again", 0,
       {"MOVED " + cell(mine) + " " + hex(mine) + "b", "MOVED " + cell(mine) + " " + hex(mine) + "b"},
       "showed again a cell it had shown"},
      {"a flag in the guest's colour on the host's move", 0, {"MOVED " + cell(mine) + " " + hex(mine) + "r"},
       "wrong colour"},
      {"a number that opens more", 0,
       {"MOVED " + cell(number) + " " + hex(number) + layout[number] + hex(mine) + "b"},
       "more than the pressed cell"},
      {"an empty cell with nothing opened around", 0, {"MOVED " + cell(number) + " " + hex(number) + "0"},
       "flood did not add up"},
      {"a reveal before the end", 0, {"REVEAL " + to_hex(salt) + " " + layout}, "before the end"},
      {"a new game during this one", 0, {"GAME 2 1 " + std::string(64, '0')}, "out of order"},
      {"a board out of order", 0, {"STATE 0 " + std::string(CELLS, '#')}, "out of order"},
      {"a guest's message", 0, {"MOVE 1 1"}, "only a guest may send"},
      {"Play Again during the game", 0, {"AGAIN"}, "during a game"},
      {"a flood of messages", 0, std::vector<std::string>(MAX_LINES_PER_SECOND + 1, "PING"), "too many"},
      {"junk", 0, {"<html>"}, "not a Tarnowen message"},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      // This lays a board anew, while the table keeps the cells chosen from the one before. That
      // does no harm, as no case gets as far as having its layout compared, and the guest judges
      // each line by what it has been shown.
      SetUp();
      welcome(c.first);
      for (const std::string &line : c.lines)
         host.say(line);
      pass();
      expect_fault(c.reason);
   }
}

TEST_F(GuestAgainstScript, ARevealThatDoesNotMatchIsToldAndCountsNothing)
{
   // The commitment covers salt and layout together, so each of the two is altered in turn while
   // the other stays honest.
   std::string lies[] = {"changed", "salt"};
   for (const std::string &lie : lies) {
      SCOPED_TRACE(lie);
      SetUp();
      welcome();
      int flagged = 0;
      for (int i = 0; i < CELLS && flagged < WIN_MINES; i++) {
         if (layout[i] == LAYOUT_MINE) {
            host.say(honest_moved(i / BOARD_SIZE, i % BOARD_SIZE));
            flagged++;
         }
      }
      std::string shown_layout = layout;
      std::string shown_salt = to_hex(salt);
      if (lie == "changed") {
         // Two covered numbers traded: the numbers shown still agree, the
         // promise does not.
         int a = first_cell('1'), b = first_cell('2');
         // Only mines have been pressed so far, so both numbers are still covered and the guest
         // has seen neither of them.
         std::swap(shown_layout[a], shown_layout[b]);
      } else {
         shown_salt = to_hex(random_bytes(SALT_BYTES));
      }
      host.say("REVEAL " + shown_salt + " " + shown_layout);
      pass();
      expect_fault("the host's board did not match what it showed");
      // The mines flagged still name the host as winner, but the game stands at ENDED and not at
      // OVER, which is what keeps the win from counting.
      EXPECT_EQ(guest->winner(), 0);
      EXPECT_NE(guest->phase(), NetPhase::OVER);
   }
}

TEST_F(GuestAgainstScript, AHostThatNeverRevealsIsCaught)
{
   welcome();
   int flagged = 0;
   for (int i = 0; i < CELLS && flagged < WIN_MINES; i++)
      if (layout[i] == LAYOUT_MINE) {
         host.say(honest_moved(i / BOARD_SIZE, i % BOARD_SIZE));
         flagged++;
      }
   // The guest takes in the winning flag here, and its wait for the reveal begins.
   pass();
   for (int t = 0; t < REVEAL_TIMEOUT_MS; t += 500) {
      // The pings keep the link from counting as silent, so it is the missing reveal that ends the
      // game and not a lost connection.
      host.say("PING");
      pass(500);
   }
   pass();
   expect_fault("did not show its board");
}

TEST_F(GuestAgainstScript, AHostOfAnotherVersionIsToldInWords)
{
   pass();
   // The line stops after the version, without role or name, so the version has to be judged
   // before the rest of the hello is looked for.
   host.say("HELLO tarnowen 3");
   pass();
   EXPECT_EQ(guest->phase(), NetPhase::ENDED);
   EXPECT_EQ(guest->end_reason(), "that copy of Tarnowen is a different version");
   EXPECT_TRUE(host.heard_line("BYE version"));
}

TEST_F(GuestAgainstScript, SilenceBeforeTheWelcomeEndsTheJoinAndHeartbeatsKeepALinkAlive)
{
   pass();
   // The host has taken the call but says nothing. The wait goes 200 ms beyond the timeout, so the
   // steps of 100 ms are sure to pass it.
   for (int t = 0; t < NET_HELLO_TIMEOUT_MS + 200; t += 100)
      pass(100);
   EXPECT_EQ(guest->phase(), NetPhase::ENDED);
   EXPECT_NE(guest->end_reason().find("did not say hello"), std::string::npos);

   // The first guest has ended, so the second half begins with a new one on a new wire.
   SetUp();
   welcome();
   // Five quiet minutes with the host's heartbeats: the guest stays, and
   // sends its own every HEARTBEAT_MS.
   for (int t = 0; t < 300000; t += 100) {
      if (t % HEARTBEAT_MS == 0)
         host.say("PING");
      pass(100);
   }
   EXPECT_EQ(guest->phase(), NetPhase::PLAYING);
   int pings = 0;
   for (const std::string &line : host.heard())
      pings += line == "PING";
   // Allows two pings fewer than the exact number of periods, as the first and the last period
   // need not fall wholly within the five minutes.
   EXPECT_GE(pings, 300000 / HEARTBEAT_MS - 2);
   // Then silence: gone within NET_SILENCE_MS, and the guest tries to go back.
   long long quiet_from = now;
   while (guest->phase() == NetPhase::PLAYING && now - quiet_from < 20000)
      pass(100);
   EXPECT_EQ(guest->phase(), NetPhase::AWAY);
   // The clock moves in steps of 100 ms, so the loss may be noticed a little after the limit
   // itself; 200 ms leaves room for that.
   EXPECT_LE(now - quiet_from, NET_SILENCE_MS + 200);
}

}  // namespace
