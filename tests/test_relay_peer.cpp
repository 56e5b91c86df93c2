// The two ends of a link through a relay room over a broker made of a list:
// records lost, repeated, replayed, held back or sent by a third copy.
#include "tarnowen/net/relay_peer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const RoomSecrets &room()
{
   static RoomSecrets secrets;
   static bool derived = false;
   if (!derived) {
      std::string why;
      derived = derive_room_secrets("W9RT4DNEK7QXM2HP", secrets, why);
      EXPECT_TRUE(derived) << why;
   }
   return secrets;
}

// One guest and the host's end for it, and the records each way in between.
struct Room {
   std::int64_t now = 1000;
   std::unique_ptr<RelayPeer> guest = RelayPeer::guest(room(), now);
   std::unique_ptr<RelayPeer> host;
   std::vector<std::string> to_host, to_guest;  // on the wire, not yet delivered
   std::vector<std::string> seen_to_host, seen_to_guest;  // everything ever sent

   void collect()
   {
      for (std::string &r : guest->take_outgoing()) {
         seen_to_host.push_back(r);
         to_host.push_back(r);
      }
      if (host)
         for (std::string &r : host->take_outgoing()) {
            seen_to_guest.push_back(r);
            to_guest.push_back(r);
         }
   }
   void deliver_to_host(const std::string &record)
   {
      OpenedRecord opened;
      if (!open_sealed(room(), RelayWay::to_host, record, opened)) return;
      if (!host) {
         RelayFrame frame;
         std::string why;
         if (read_relay_frame(opened.plain, frame, why) && frame.kind == FrameKind::open)
            host = RelayPeer::host_for(room(), opened, now);
         return;
      }
      host->receive(opened, now);
   }
   void deliver_to_guest(const std::string &record)
   {
      OpenedRecord opened;
      if (open_sealed(room(), RelayWay::to_guest, record, opened)) guest->receive(opened, now);
   }
   // One pass of both games: every record on the wire arrives.
   void pass(std::int64_t ms = 10)
   {
      now += ms;
      guest->tick(now);
      if (host) host->tick(now);
      collect();
      std::vector<std::string> h, g;
      h.swap(to_host);
      g.swap(to_guest);
      for (const std::string &r : h) deliver_to_host(r);
      for (const std::string &r : g) deliver_to_guest(r);
      collect();
   }
   // A pass in which the broker loses everything.
   void lossy_pass(std::int64_t ms = 10)
   {
      now += ms;
      guest->tick(now);
      if (host) host->tick(now);
      collect();
      to_host.clear();
      to_guest.clear();
   }
   void open_link()
   {
      collect();
      for (int i = 0; i < 5 && !(host && host->is_open() && guest->is_open()); i++) pass();
      ASSERT_TRUE(host && host->is_open() && guest->is_open());
   }
};

std::vector<std::string> lines_of(RelayPeer &peer)
{
   std::vector<std::string> lines;
   std::string line;
   while (peer.next_line(line)) lines.push_back(line);
   return lines;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(RelayPeer, OpensAndCarriesLinesBothWaysInOrder)
{
   Room r;
   r.open_link();
   EXPECT_EQ(r.host->peer_epoch(), r.guest->epoch());
   EXPECT_EQ(r.guest->peer_epoch(), r.host->epoch());
   r.guest->send_line("hello tarnowen 1 Ann");
   r.host->send_line("welcome Bob");
   r.host->send_line("");
   r.host->send_line("turn 1");
   r.pass();
   EXPECT_EQ(lines_of(*r.host), Lines({"hello tarnowen 1 Ann"}));
   EXPECT_EQ(lines_of(*r.guest), Lines({"welcome Bob", "", "turn 1"}));
}

TEST(RelayPeer, TheGuestAsksAgainEachSecondUntilWelcomed)
{
   Room r;
   r.collect();
   r.to_host.clear();  // the first open is lost
   r.pass(RELAY_RESEND_MS - 20);
   EXPECT_FALSE(r.host);
   r.pass(20);
   ASSERT_TRUE(r.host);
   r.pass();
   EXPECT_TRUE(r.guest->is_open());
   r.pass();
   EXPECT_TRUE(r.host->is_open());
}

TEST(RelayPeer, LostFramesComeAgainAndArriveOnce)
{
   Room r;
   r.open_link();
   r.host->send_line("open 3 4 2");
   r.host->send_line("turn 2");
   r.lossy_pass();
   r.host->send_line("open 5 5 0");
   r.pass();  // arrives after a gap: dropped, the guest says where it is
   EXPECT_EQ(lines_of(*r.guest), Lines());
   r.pass(RELAY_RESEND_MS);
   EXPECT_EQ(lines_of(*r.guest), Lines({"open 3 4 2", "turn 2", "open 5 5 0"}));
   for (int i = 0; i < 3; i++) r.pass(RELAY_RESEND_MS);
   EXPECT_EQ(lines_of(*r.guest), Lines()) << "acknowledged frames are not sent again";
}

TEST(RelayPeer, EverythingInFlightGoesAgainWhenTheBrokerComesBack)
{
   Room r;
   r.open_link();
   r.guest->send_line("move 7 7");
   r.lossy_pass();
   r.now += 10;
   r.guest->tick(r.now, true);
   r.host->tick(r.now, true);
   r.pass();
   EXPECT_EQ(lines_of(*r.host), Lines({"move 7 7"}));
}

// Whatever a stranger copies off the broker and sends again, every record
// already seen, the game hears each line once.
TEST(RelayPeer, ReplayedRecordsAreRefusedAndCounted)
{
   Room r;
   r.open_link();
   r.guest->send_line("move 1 1");
   r.host->send_line("open 1 1 3");
   r.pass();
   r.pass();
   EXPECT_EQ(lines_of(*r.host), Lines({"move 1 1"}));
   EXPECT_EQ(lines_of(*r.guest), Lines({"open 1 1 3"}));

   std::uint64_t host_refused = r.host->refused(), guest_refused = r.guest->refused();
   for (const std::string &record : r.seen_to_host) r.deliver_to_host(record);
   for (const std::string &record : r.seen_to_guest) r.deliver_to_guest(record);
   r.pass();
   EXPECT_EQ(lines_of(*r.host), Lines());
   EXPECT_EQ(lines_of(*r.guest), Lines());
   EXPECT_EQ(r.host->refused() - host_refused, r.seen_to_host.size());
   EXPECT_EQ(r.guest->refused() - guest_refused, r.seen_to_guest.size());
   EXPECT_TRUE(r.host->is_open());
   EXPECT_TRUE(r.guest->is_open());
}

// Records of an earlier link in the same room (the same keys, another
// epoch) reach neither end of this one.
TEST(RelayPeer, AnEarlierLinksRecordsAreRefused)
{
   Room earlier;
   earlier.open_link();
   earlier.host->send_line("turn 1");
   earlier.guest->send_line("move 2 2");
   earlier.pass();

   Room r;
   r.open_link();
   for (const std::string &record : earlier.seen_to_host) r.deliver_to_host(record);
   for (const std::string &record : earlier.seen_to_guest) r.deliver_to_guest(record);
   r.pass();
   EXPECT_EQ(lines_of(*r.host), Lines());
   EXPECT_EQ(lines_of(*r.guest), Lines());
   EXPECT_GT(r.host->refused(), 0u);
   EXPECT_GT(r.guest->refused(), 0u);
}

// A third copy in the room hears the host's welcome to the guest, and the
// guest hears the host's answer to the third: neither is opened by the
// other's welcome.
TEST(RelayPeer, AWelcomeOpensOnlyTheGuestItNames)
{
   std::int64_t now = 1000;
   auto first = RelayPeer::guest(room(), now);
   auto third = RelayPeer::guest(room(), now);
   OpenedRecord open;
   ASSERT_TRUE(open_sealed(room(), RelayWay::to_host, first->take_outgoing().at(0), open));
   auto host = RelayPeer::host_for(room(), open, now);
   host->tick(now + 10);
   std::vector<std::string> welcome = host->take_outgoing();
   ASSERT_EQ(welcome.size(), 1u);
   OpenedRecord opened;
   ASSERT_TRUE(open_sealed(room(), RelayWay::to_guest, welcome[0], opened));
   third->receive(opened, now + 20);
   first->receive(opened, now + 20);
   EXPECT_EQ(third->state(), RelayPeer::State::opening);
   EXPECT_EQ(third->refused(), 1u);
   EXPECT_TRUE(first->is_open());
}

TEST(RelayPeer, AGoodbyeArrivesBeforeTheClose)
{
   Room r;
   r.open_link();
   r.host->send_line("bye");
   r.host->close(r.now);
   r.lossy_pass();  // the goodbye and the close are both lost once
   EXPECT_FALSE(r.guest->is_closed());
   r.pass(RELAY_RESEND_MS);
   EXPECT_EQ(lines_of(*r.guest), Lines({"bye"}));
   EXPECT_TRUE(r.guest->is_closed());
   EXPECT_EQ(r.guest->why_closed(), "the other copy closed the link");
   r.pass();
   EXPECT_TRUE(r.host->is_closed());
   EXPECT_EQ(r.host->why_closed(), "closed here");
   EXPECT_FALSE(r.host->send_line("too late"));
}

TEST(RelayPeer, AClosingEndGivesUpAfterItsLinger)
{
   Room r;
   r.open_link();
   r.guest->send_line("bye");
   r.guest->close(r.now);
   r.lossy_pass();
   r.lossy_pass(RELAY_LINGER_MS);
   EXPECT_TRUE(r.guest->is_closed());
}

TEST(RelayPeer, ARelayThatPassesNothingClosesTheLinkInWords)
{
   Room r;
   r.open_link();
   for (std::size_t i = 0; i <= RELAY_MAX_UNACKED && !r.host->is_closed(); i++) {
      r.host->send_line("turn " + std::to_string(i));
      r.lossy_pass();
   }
   EXPECT_TRUE(r.host->is_closed());
   EXPECT_EQ(r.host->why_closed(), "the relay has stopped passing messages");
}

TEST(RelayPeer, ManyLinesTravelInFramesARecordHolds)
{
   Room r;
   r.open_link();
   Lines sent;
   for (int i = 0; i < 40; i++) {
      sent.push_back(std::string(300, static_cast<char>('a' + i % 26)) + std::to_string(i));
      r.guest->send_line(sent.back());
   }
   r.pass();
   for (const std::string &record : r.seen_to_host) EXPECT_LE(record.size(), static_cast<size_t>(SEAL_MAX_RECORD));
   EXPECT_EQ(lines_of(*r.host), sent);
}

TEST(RelayPeer, ALineThatCannotTravelClosesTheLink)
{
   struct Case {
      const char *name;
      std::string line;
      bool sent;
   };
   const Case cases[] = {
      {"the longest", std::string(RELAY_MAX_LINE, 'x'), true},
      {"one longer", std::string(RELAY_MAX_LINE + 1, 'x'), false},
      {"a newline inside", "move 1 1\nmove 2 2", false},
   };
   for (const Case &c : cases) {
      Room r;
      r.open_link();
      EXPECT_EQ(r.guest->send_line(c.line), c.sent) << c.name;
      EXPECT_EQ(r.guest->is_closed(), !c.sent) << c.name;
   }
}

// A move and its answer cost one record each way; the answer's
// acknowledgement goes alone a moment later, and then the link is quiet.
TEST(RelayPeer, AnAnswerCarriesTheAcknowledgement)
{
   Room r;
   r.open_link();
   r.pass(RELAY_ACK_DELAY_MS);
   r.pass(RELAY_ACK_DELAY_MS);
   const std::size_t host_sent = r.seen_to_guest.size(), guest_sent = r.seen_to_host.size();
   r.guest->send_line("move 1 1");
   r.pass();
   EXPECT_EQ(lines_of(*r.host), Lines({"move 1 1"}));
   r.host->send_line("open 1 1 2");
   r.pass();
   EXPECT_EQ(lines_of(*r.guest), Lines({"open 1 1 2"}));
   EXPECT_EQ(r.seen_to_guest.size() - host_sent, 1u) << "the answer alone, carrying the acknowledgement";
   r.pass(RELAY_ACK_DELAY_MS);
   EXPECT_EQ(r.seen_to_host.size() - guest_sent, 2u) << "the move and one acknowledgement";
   for (int i = 0; i < 5; i++) r.pass(RELAY_RESEND_MS);
   EXPECT_EQ(r.seen_to_guest.size() - host_sent, 1u);
   EXPECT_EQ(r.seen_to_host.size() - guest_sent, 2u);
}
