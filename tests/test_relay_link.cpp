// The relay's Link and Listener against a real broker: a mosquitto started
// by the test on a free loopback port. Two copies meet in a room and talk;
// the broker goes away and comes back; a stranger on the broker sees only
// sealed records and its junk and replays change nothing.
#include "tarnowen/net/mqtt_link.h"
#include "tarnowen/net/relay_client.h"
#include "tarnowen/net/room_code.h"
#include "tarnowen/net/seal.h"
#include "support/local_broker.h"

#include <gtest/gtest.h>
#include <mosquitto.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using net::Link;
using net::LinkState;
using net::Listener;

namespace {

// Runs passes of both copies (a few milliseconds apart, as the dialog loop
// does) until DONE or the time is up.
bool pump(const std::function<void()> &pass, const std::function<bool()> &done, int ms = 15000)
{
   auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
   while (std::chrono::steady_clock::now() < until) {
      // The pass comes before the question, so DONE is asked at least once after work was done. A
      // DONE that keeps answering false turns this into a plain wait of the given length, with
      // both copies still running.
      pass();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
   }
   return false;
}

// Reading takes the lines out of the link, so a second call returns just what arrived since;
// callers that need the whole talk must collect it.
std::vector<std::string> drain(Link &link)
{
   std::vector<std::string> lines;
   std::string line;
   while (link.next_line(line)) lines.push_back(line);
   return lines;
}

// The two ends of a room: the host's listener and the link it accepted,
// and the guest's link.
struct Room {
   // The code exists as soon as the Room does, so a test can open the ends by hand instead of
   // calling meet.
   std::string code = make_room_code();
   std::unique_ptr<Listener> listener;
   // Members are destroyed in reverse order, so both links go before the listener that accepted
   // one of them.
   std::unique_ptr<Link> host, guest;
   std::vector<std::string> at_host, at_guest;

   void pass()
   {
      // Once the host's end is there no more copies are accepted here, which leaves a third copy
      // waiting for a test that calls accept itself.
      if (listener && !host) host = listener->accept();
      // Polling comes before draining, so lines taken in during this pass are collected in it.
      if (host) host->poll();
      if (guest) guest->poll();
      if (host)
         for (std::string &l : drain(*host)) at_host.push_back(l);
      if (guest)
         for (std::string &l : drain(*guest)) at_guest.push_back(l);
   }
   bool meet(const std::string &broker)
   {
      // Both ends derive the room from the same broker and code; nothing else passes between them
      // here.
      listener = net::listen_relay(broker, code);
      guest = net::connect_relay(broker, code);
      // Having the host's link is not enough: the guest must also be OPEN, and its poll in the
      // question moves it along a little more.
      return pump([&] { pass(); }, [&] { return host && guest->poll() == LinkState::OPEN; });
   }
   // Sends N numbered lines each way and waits for all of them.
   bool exchange(const std::string &tag, int n)
   {
      // The counts from before are the base, so earlier lines cannot satisfy the wait: with 5
      // lines already there, an exchange of 3 waits for 8 on each side.
      std::size_t host_had = at_host.size(), guest_had = at_guest.size();
      for (int i = 0; i < n; i++) {
         host->send_line(tag + " to guest " + std::to_string(i));
         guest->send_line(tag + " to host " + std::to_string(i));
      }
      return pump([&] { pass(); },
                  [&] { return at_host.size() >= host_had + n && at_guest.size() >= guest_had + n; });
   }
};

// A client of the test's own on the broker, as anyone who knows the broker
// but not the code could be: it hears every topic and publishes anywhere.
class Stranger {
public:
   explicit Stranger(int port)
   {
      mosquitto_lib_init();
      // Without a name of its own the library makes up a client id, which requires the clean
      // session asked for by true. The this pointer comes back to the callback as self.
      mosq_ = mosquitto_new(nullptr, true, this);
      mosquitto_message_callback_set(mosq_, [](mosquitto *, void *self, const mosquitto_message *m) {
         static_cast<Stranger *>(self)->heard.push_back(
            {m->topic, std::string(static_cast<const char *>(m->payload), m->payloadlen)});
      });
      // Success here means that the connection was made and the request handed over; the broker's
      // answers come in later. The filter # matches the topics of every room, as it spares just
      // those beginning with a dollar sign.
      connected_ = mosquitto_connect(mosq_, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS &&
                   mosquitto_subscribe(mosq_, nullptr, "#", 1) == MOSQ_ERR_SUCCESS;
      // Up to 20 waits of 10 ms, about 200 ms at most, let the broker confirm the connection and
      // the subscription before a test goes on.
      for (int i = 0; i < 20; i++) mosquitto_loop(mosq_, 10, 1);
   }
   ~Stranger() { mosquitto_destroy(mosq_); }
   bool connected() const { return connected_; }
   // A zero timeout keeps this from holding up the two copies that share the thread.
   void pass() { mosquitto_loop(mosq_, 0, 1); }
   void publish(const std::string &topic, const std::string &payload)
   {
      // The length is passed along, so payloads with zero bytes, as sealed records may have, go
      // out whole. The message is not retained, so a later subscriber does not get it.
      mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, false);
   }
   struct Heard {
      std::string topic, payload;
   };
   // Grows whenever the client's loop runs, the stranger's own messages included, since it
   // subscribes to the topics it publishes on.
   std::vector<Heard> heard;

private:
   mosquitto *mosq_ = nullptr;
   bool connected_ = false;
};

class RelayLinkTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      // Skipping in SetUp keeps the test's body from running, so the tests below may take a
      // running broker for granted.
      if (!broker.running()) GTEST_SKIP() << "no local broker: " << broker.why();
   }
   // The fixture is built anew for each test, so stopping the broker in one does not touch the
   // next.
   LocalBroker broker;
};

}  // namespace

TEST_F(RelayLinkTest, TwoCopiesMeetInARoomAndTalkBothWays)
{
   Room r;
   ASSERT_TRUE(r.meet(broker.address()));
   EXPECT_EQ(r.host->poll(), LinkState::OPEN);
   ASSERT_TRUE(r.exchange("line", 20));
   // Compared by position, so a lost, doubled or swapped line fails even though the count was
   // reached.
   for (int i = 0; i < 20; i++) {
      EXPECT_EQ(r.at_host[i], "line to host " + std::to_string(i));
      EXPECT_EQ(r.at_guest[i], "line to guest " + std::to_string(i));
   }
   EXPECT_NE(r.guest->describe().find(show_room_code(r.code)), std::string::npos) << r.guest->describe();
}

TEST_F(RelayLinkTest, TheRoomCodeIsReadAsAPlayerTypesIt)
{
   Room r;
   std::string typed = show_room_code(r.code);
   // The cast to unsigned char is needed because tolower is undefined for negative values other
   // than EOF.
   for (char &c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
   // The host gets the canonical code and the guest the lower-case one with dashes and spaces, so
   // they meet only if both forms lead to the same room.
   r.listener = net::listen_relay(broker.address(), r.code);
   r.guest = net::connect_relay(broker.address(), " " + typed + " ");
   ASSERT_TRUE(pump([&] { r.pass(); }, [&] { return r.host && r.guest->poll() == LinkState::OPEN; }));
}

TEST_F(RelayLinkTest, AGoodbyeArrivesAndTheOtherSideIsToldTheLinkClosed)
{
   Room r;
   ASSERT_TRUE(r.meet(broker.address()));
   r.guest->send_line("bye");
   // Closing follows the send with no pass in between, so close must not drop a line that is still
   // on its way.
   r.guest->close();
   EXPECT_EQ(r.guest->poll(), LinkState::CLOSED);
   // The two sides give different reasons: the one that closed says so itself, the other names its
   // partner.
   EXPECT_EQ(r.guest->why_closed(), "the link was closed here");
   ASSERT_TRUE(pump([&] { r.pass(); }, [&] { return r.host->poll() == LinkState::CLOSED; }));
   EXPECT_EQ(r.at_host, std::vector<std::string>({"bye"}));
   EXPECT_EQ(r.host->why_closed(), "the other copy closed the link");
}

TEST_F(RelayLinkTest, TheGameGoesOnWhenTheBrokerIsRestarted)
{
   Room r;
   ASSERT_TRUE(r.meet(broker.address()));
   ASSERT_TRUE(r.exchange("before", 5));
   broker.stop();
   // These lines are sent with no broker to carry them, so the link has to hold them until it is
   // connected again.
   for (int i = 0; i < 3; i++) {
      r.host->send_line("while away " + std::to_string(i));
      r.pass();
   }
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   // Both links were given the address once, in meet, so the broker must return at that same
   // address for them to find it.
   ASSERT_TRUE(broker.start()) << broker.why();
   // Eight is the 5 lines from before and the 3 sent while away; waiting for them first keeps them
   // out of the count of the next exchange.
   ASSERT_TRUE(pump([&] { r.pass(); }, [&] { return r.at_guest.size() >= 8; }));
   ASSERT_TRUE(r.exchange("after", 5));
   EXPECT_EQ(r.host->poll(), LinkState::OPEN);
   EXPECT_EQ(r.guest->poll(), LinkState::OPEN);
   std::vector<std::string> expected;
   for (int i = 0; i < 5; i++) expected.push_back("before to guest " + std::to_string(i));
   for (int i = 0; i < 3; i++) expected.push_back("while away " + std::to_string(i));
   for (int i = 0; i < 5; i++) expected.push_back("after to guest " + std::to_string(i));
   // Resending after the break may put a line on the wire twice; comparing the whole list shows
   // that the game still sees 13 lines without gaps or repeats.
   EXPECT_EQ(r.at_guest, expected) << "every line once, in order";
}

TEST_F(RelayLinkTest, AStrangerOnTheBrokerReadsNothingAndChangesNothing)
{
   // The stranger listens before the room is opened, so the records of the meeting itself are
   // among those it hears and sends again.
   Stranger stranger(broker.port());
   ASSERT_TRUE(stranger.connected());
   Room r;
   ASSERT_TRUE(r.meet(broker.address()));
   auto both = [&] {
      r.pass();
      stranger.pass();
   };
   r.host->send_line("hello tarnowen 1 Ann");
   r.guest->send_line("move 3 4");
   ASSERT_TRUE(pump(both, [&] { return r.at_host.size() == 1 && r.at_guest.size() == 1; }));
   // The lines have arrived at both ends, but the stranger may be behind; these 300 ms let it
   // catch up. The result is false by design and is ignored.
   pump(both, [] { return false; }, 300);

   ASSERT_FALSE(stranger.heard.empty());
   // A copy, because the stranger will hear its own messages and add to the list while the replays
   // go out.
   std::vector<Stranger::Heard> captured = stranger.heard;
   for (const Stranger::Heard &h : captured) {
      for (const char *word : {"hello", "tarnowen 1", "Ann", "move", "3 4"})
         EXPECT_EQ(h.payload.find(word), std::string::npos) << word << " readable on " << h.topic;
      // Topics are open to anyone on the broker, so they must not give away even the first group
      // of the code.
      EXPECT_EQ(h.topic.find(r.code.substr(0, 4)), std::string::npos) << h.topic;
   }

   // Every record heard so far sent again, and junk of every size, into
   // the room's own topics: nothing reaches either game, both links stay.
   for (const Stranger::Heard &h : captured) stranger.publish(h.topic, h.payload);
   // A plain game line, a record 100 bytes over the limit and half of a real record go out for
   // each one captured. The talk above should stay short: RELAY_MAX_BAD_IN_A_ROW bad records in a
   // row close a link, and ten captured on one topic already make thirty.
   for (const Stranger::Heard &h : captured) {
      stranger.publish(h.topic, "move 1 1");
      stranger.publish(h.topic, std::string(SEAL_MAX_RECORD + 100, 'x'));
      stranger.publish(h.topic, h.payload.substr(0, h.payload.size() / 2));
   }
   pump(both, [] { return false; }, 500);
   EXPECT_TRUE(r.at_host.size() == 1 && r.at_guest.size() == 1) << "a stranger's record reached a game";
   EXPECT_EQ(r.host->poll(), LinkState::OPEN);
   EXPECT_EQ(r.guest->poll(), LinkState::OPEN);
   // New lines must still pass both ways, which shows that the replays did not upset the count of
   // lines either side keeps.
   ASSERT_TRUE(r.exchange("still", 3));
}

TEST_F(RelayLinkTest, AFloodOfRecordsThatDoNotOpenClosesTheLinkInWords)
{
   Stranger stranger(broker.port());
   ASSERT_TRUE(stranger.connected());
   Room r;
   ASSERT_TRUE(r.meet(broker.address()));
   std::string why;
   // The topic is derived from the code, so this test uses the code to aim at the guest alone; the
   // junk itself is not sealed.
   auto secrets = relay_room_secrets(r.code, why);
   ASSERT_TRUE(secrets) << why;
   // Five more than the limit are sent, yet the reason below names the limit: the link closes on
   // reaching it and does not count on. No lines are exchanged meanwhile, as a good record would
   // break the row.
   for (int i = 0; i < RELAY_MAX_BAD_IN_A_ROW + 5; i++)
      stranger.publish(secrets->topic_to_guest, "junk " + std::to_string(i));
   ASSERT_TRUE(pump(
      [&] {
         r.pass();
         stranger.pass();
      },
      [&] { return r.guest->poll() == LinkState::CLOSED; }));
   EXPECT_EQ(r.guest->why_closed(), "the relay passed " + std::to_string(RELAY_MAX_BAD_IN_A_ROW) +
                                       " messages in a row that were not sealed for this room");
}

// The host's listener takes every copy that knows the code; which of them
// keeps the seat is the game's to decide. A third copy's link is its own:
// the first guest's link hears none of it.
TEST_F(RelayLinkTest, AThirdCopyGetsALinkOfItsOwn)
{
   Room r;
   ASSERT_TRUE(r.meet(broker.address()));
   std::unique_ptr<Link> third = net::connect_relay(broker.address(), r.code);
   std::unique_ptr<Link> third_at_host;
   ASSERT_TRUE(pump(
      [&] {
         r.pass();
         // The room already has its host link and accepts no more, so what comes out here is the
         // third copy's. The Room does not know this link, so it is polled by hand.
         if (!third_at_host) third_at_host = r.listener->accept();
         if (third_at_host) third_at_host->poll();
         third->poll();
      },
      [&] { return third_at_host && third->poll() == LinkState::OPEN; }));
   third_at_host->send_line("the room is full");
   third_at_host->close();
   // The host's end of the third link is no longer polled here, so its last line and its goodbye
   // must get out without that.
   ASSERT_TRUE(pump([&] { r.pass(); third->poll(); }, [&] { return third->poll() == LinkState::CLOSED; }));
   EXPECT_EQ(drain(*third), std::vector<std::string>({"the room is full"}));
   EXPECT_EQ(r.guest->poll(), LinkState::OPEN);
   ASSERT_TRUE(r.exchange("first guest", 3));
   // Just the 3 lines of the exchange: had the refusal meant for the third copy leaked over, there
   // would be 4.
   EXPECT_EQ(r.at_guest.size(), 3u);
}

TEST_F(RelayLinkTest, NobodyHostingTheRoomIsToldAfterTenSeconds)
{
   std::string code = make_room_code();
   std::unique_ptr<Link> guest = net::connect_relay(broker.address(), code);
   auto start = std::chrono::steady_clock::now();
   // The wait has to be longer than the link's own timeout, so it gets 20 seconds instead of the
   // usual 15.
   ASSERT_TRUE(pump([&] { guest->poll(); }, [&] { return guest->poll() == LinkState::CLOSED; }, 20000));
   // The lower bound catches a link that gives up early, before a slow host had its chance.
   EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(net::CONNECT_TIMEOUT_MS));
   EXPECT_EQ(guest->why_closed(), "nobody is hosting room " + show_room_code(code));
}

TEST(RelayLinkWithoutBroker, NothingAnsweringAtTheBrokerIsTold)
{
   int port = free_loopback_port();
   std::string address = "127.0.0.1:" + std::to_string(port);
   std::unique_ptr<Link> guest = net::connect_relay(address, make_room_code());
   std::unique_ptr<Listener> host = net::listen_relay(address, make_room_code());
   // A listener has no poll of its own here: calling accept is what moves it along until
   // why_failed has a text. The two room codes differ, which does not matter as neither end gets
   // as far as a room.
   ASSERT_TRUE(pump([&] { guest->poll(); host->accept(); },
                    [&] { return guest->poll() == LinkState::CLOSED && !host->why_failed().empty(); }, 20000));
   EXPECT_EQ(guest->why_closed(), "nothing answers at " + address);
   EXPECT_EQ(host->why_failed(), "nothing answers at " + address);
}

TEST(RelayLinkWithoutBroker, BadAddressesAndCodesAreToldAtOnce)
{
   struct Case {
      const char *broker, *code, *why;
   };
   const Case cases[] = {
      {"", "ABCD-EFGH-JKMN-PQRS", "a relay needs a broker's address"},
      {"relay:99999", "ABCD-EFGH-JKMN-PQRS", "99999 is not a port number"},
      {"127.0.0.1", "ABCD-EFGH-JKMN", "a room code has 16 letters and digits"},
      {"127.0.0.1", "ABCD-EFGH-JKMN-PQR0", "a room code has no digit 0"},
   };
   for (const Case &c : cases) {
      // Bad input still yields an object, not null, so callers learn of the failure through poll
      // and why_closed as with any other. There is no pump: the very first poll must say CLOSED.
      std::unique_ptr<Link> guest = net::connect_relay(c.broker, c.code);
      EXPECT_EQ(guest->poll(), LinkState::CLOSED) << c.why;
      EXPECT_EQ(guest->why_closed(), c.why);
      std::unique_ptr<Listener> host = net::listen_relay(c.broker, c.code);
      EXPECT_EQ(host->why_failed(), c.why);
      EXPECT_EQ(host->accept(), nullptr);
   }
}

TEST(RelayLinkWithoutBroker, ABrokerNameThatDoesNotResolveIsTold)
{
   // The ending .invalid is reserved and is not given to real hosts, so the lookup is bound to
   // fail.
   std::unique_ptr<Link> guest = net::connect_relay("no-such-relay.invalid", make_room_code());
   ASSERT_TRUE(pump([&] { guest->poll(); }, [&] { return guest->poll() == LinkState::CLOSED; }, 20000));
   EXPECT_EQ(guest->why_closed(), "the relay no-such-relay.invalid cannot be found");
}

// The TLS port is spoken to over TLS only: a broker there that speaks plain
// MQTT is never talked to in plain text.
TEST(RelayLinkTls, APlainBrokerOnTheTlsPortIsRefused)
{
   // Port 8883 is what switches TLS on, so a free port cannot stand in for it and the test gives
   // way if it is taken.
   if (port_answers(8883)) GTEST_SKIP() << "something already listens on port 8883";
   LocalBroker plain(8883);
   if (!plain.running()) GTEST_SKIP() << "no broker on port 8883: " << plain.why();
   std::unique_ptr<Link> guest = net::connect_relay("127.0.0.1:8883", make_room_code());
   ASSERT_TRUE(pump([&] { guest->poll(); }, [&] { return guest->poll() == LinkState::CLOSED; }, 20000));
   // The reason must be the failed proof and not "nothing answers", which shows that the broker
   // was reached and then refused.
   EXPECT_EQ(guest->why_closed(), "the relay at 127.0.0.1:8883 could not prove who it is over TLS");
}
