// The TCP transport on this machine's loopback: addresses as typed, a
// listener and a dialled link, lines both ways, and every failure in words.
#include "tarnowen/net/transport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace net;

namespace {

TEST(NetAddress, AddressesAsAPlayerTypesThem)
{
   struct Case {
      const char *text;
      const char *host;
      int port;
   } good[] = {
      {"example.org", "example.org", DEFAULT_PORT},
      {"example.org:4000", "example.org", 4000},
      {"192.0.2.7", "192.0.2.7", DEFAULT_PORT},
      {"192.0.2.7:65535", "192.0.2.7", 65535},
      {"::1", "::1", DEFAULT_PORT},
      {"2001:db8::7", "2001:db8::7", DEFAULT_PORT},
      {"[::1]", "::1", DEFAULT_PORT},
      {"[2001:db8::7]:1", "2001:db8::7", 1},
   };
   for (const Case &c : good) {
      SCOPED_TRACE(c.text);
      Address a;
      std::string why;
      ASSERT_TRUE(parse_address(c.text, a, why)) << why;
      EXPECT_EQ(a.host, c.host);
      EXPECT_EQ(a.port, c.port);
   }
   struct Bad {
      const char *text;
      const char *reason;
   } bad[] = {
      {"", "no address was given"},
      {"host:0", "must be a number from 1 to 65535"},
      {"host:65536", "must be a number from 1 to 65535"},
      {"host:http", "must be a number from 1 to 65535"},
      {"host:", "must be a number from 1 to 65535"},
      {":2626", "names no host"},
      {"[::1", "closing bracket"},
      {"[::1]2626", "must follow a colon"},
      {"[]:2626", "names no host"},
      {"two words", "names no host"},
      {"user@host", "names no host"},
   };
   for (const Bad &b : bad) {
      SCOPED_TRACE(b.text);
      Address a;
      std::string why;
      EXPECT_FALSE(parse_address(b.text, a, why));
      EXPECT_NE(why.find(b.reason), std::string::npos) << why;
   }
}

// Polls until the link leaves CONNECTING (or five seconds pass).
LinkState settle(Link &link)
{
   LinkState state = link.poll();
   for (int i = 0; i < 5000 && state == LinkState::CONNECTING; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      state = link.poll();
   }
   return state;
}

std::unique_ptr<Link> accept_one(Listener &listener)
{
   for (int i = 0; i < 5000; i++) {
      if (std::unique_ptr<Link> link = listener.accept())
         return link;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   return nullptr;
}

// Polls both until LINK has a line or is closed.
bool line_on(Link &link, Link &other, std::string &line)
{
   for (int i = 0; i < 5000; i++) {
      other.poll();
      LinkState state = link.poll();
      if (link.next_line(line))
         return true;
      if (state == LinkState::CLOSED)
         return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   return false;
}

LinkState closed_within(Link &link, int ms = 5000)
{
   LinkState state = link.poll();
   for (int i = 0; i < ms && state != LinkState::CLOSED; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      state = link.poll();
   }
   return state;
}

bool has_ipv6_loopback()
{
   int fd = socket(AF_INET6, SOCK_STREAM, 0);
   if (fd < 0)
      return false;
   sockaddr_in6 a{};
   a.sin6_family = AF_INET6;
   a.sin6_addr = in6addr_loopback;
   bool ok = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
   close(fd);
   return ok;
}

class NetTcp : public ::testing::Test {
protected:
   void SetUp() override
   {
      listener = listen_tcp(0);
      ASSERT_EQ(listener->why_failed(), "");
      port = listener->port();
      ASSERT_GT(port, 0);
   }
   // A dialled link and the host's end of it.
   void pair(const std::string &address)
   {
      guest = connect_tcp(address);
      EXPECT_EQ(guest->describe(), address);
      ASSERT_EQ(settle(*guest), LinkState::OPEN) << guest->why_closed();
      host = accept_one(*listener);
      ASSERT_TRUE(host);
      ASSERT_EQ(host->poll(), LinkState::OPEN);
   }
   std::string at(const char *host_text) { return std::string(host_text) + ":" + std::to_string(port); }

   std::unique_ptr<Listener> listener;
   int port = 0;
   std::unique_ptr<Link> guest, host;
};

TEST_F(NetTcp, LinesTravelBothWaysOverIPv4AndByName)
{
   for (const char *name : {"127.0.0.1", "localhost"}) {
      SCOPED_TRACE(name);
      pair(at(name));
      // localhost may be reached over either family; an IPv4 caller of the
      // dual-stack socket is shown without its IPv6 wrapping.
      EXPECT_TRUE(host->describe() == "127.0.0.1" || host->describe() == "::1") << host->describe();
      guest->send_line("HELLO tarnowen 1 guest - Bob");
      guest->send_line("");
      std::string line;
      ASSERT_TRUE(line_on(*host, *guest, line));
      EXPECT_EQ(line, "HELLO tarnowen 1 guest - Bob");
      ASSERT_TRUE(line_on(*host, *guest, line));
      EXPECT_EQ(line, "");
      host->send_line(std::string(MAX_LINE, 'x'));
      ASSERT_TRUE(line_on(*guest, *host, line));
      EXPECT_EQ(line.size(), MAX_LINE);
   }
   EXPECT_EQ(listener->describe().rfind("port " + std::to_string(port), 0), 0u) << listener->describe();
}

TEST_F(NetTcp, TheListenerTakesIPv6Callers)
{
   if (!has_ipv6_loopback())
      GTEST_SKIP() << "this machine has no IPv6 loopback";
   pair("[::1]:" + std::to_string(port));
   EXPECT_EQ(host->describe(), "::1");
   guest->send_line("PING");
   std::string line;
   ASSERT_TRUE(line_on(*host, *guest, line));
   EXPECT_EQ(line, "PING");
}

TEST_F(NetTcp, AGoodbyeSentJustBeforeClosingArrivesAndThenTheLinkIsClosed)
{
   pair(at("127.0.0.1"));
   // Bytes the closing side never read must not throw its goodbye away.
   guest->send_line("PING");
   guest->poll();
   std::this_thread::sleep_for(std::chrono::milliseconds(20));
   host->send_line("BYE left");
   host->close();
   EXPECT_EQ(host->poll(), LinkState::CLOSED);
   EXPECT_EQ(host->why_closed(), "the link was closed here");
   std::string line;
   ASSERT_TRUE(line_on(*guest, *host, line));
   EXPECT_EQ(line, "BYE left");
   EXPECT_EQ(closed_within(*guest), LinkState::CLOSED);
   EXPECT_EQ(guest->why_closed(), "the other copy closed the link");
}

// A caller that is no copy of the game, writing bytes of its own.
int raw_caller(int port)
{
   int fd = socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in a{};
   a.sin_family = AF_INET;
   a.sin_port = htons(static_cast<uint16_t>(port));
   a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
   return fd;
}

TEST_F(NetTcp, ALineTooLongClosesTheLinkWithAReason)
{
   int fd = raw_caller(port);
   std::unique_ptr<Link> link = accept_one(*listener);
   ASSERT_TRUE(link);
   std::string flood(100 * 1024, 'A');
   ASSERT_GT(write(fd, flood.data(), flood.size()), 0);
   EXPECT_EQ(closed_within(*link), LinkState::CLOSED);
   EXPECT_EQ(link->why_closed(), "the other copy sent a line longer than 1024 bytes");
   EXPECT_TRUE(link->closed_by_fault());
   std::string line;
   EXPECT_FALSE(link->next_line(line));
   close(fd);
}

TEST_F(NetTcp, BinaryBytesAndCarriageReturnsComeAsLinesForTheMessagesToJudge)
{
   int fd = raw_caller(port);
   std::unique_ptr<Link> link = accept_one(*listener);
   ASSERT_TRUE(link);
   std::string bytes("GET / HTTP/1.1\r\n\x00\xff\x01\n", 20);
   ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
   std::string line;
   std::unique_ptr<Link> nothing = connect_tcp(at("127.0.0.1"));  // a second caller, to poll beside
   ASSERT_TRUE(line_on(*link, *nothing, line));
   EXPECT_EQ(line, "GET / HTTP/1.1");
   ASSERT_TRUE(line_on(*link, *nothing, line));
   EXPECT_EQ(line, std::string("\x00\xff\x01", 3));
   close(fd);
   EXPECT_EQ(closed_within(*link), LinkState::CLOSED);
   EXPECT_EQ(link->why_closed(), "the other copy closed the link");
}

TEST_F(NetTcp, ALinkCutInTheMiddleOfALineHandsOnNothingOfIt)
{
   int fd = raw_caller(port);
   std::unique_ptr<Link> link = accept_one(*listener);
   ASSERT_TRUE(link);
   std::string bytes = "PING\nMOVE 1";
   ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
   close(fd);
   EXPECT_EQ(closed_within(*link), LinkState::CLOSED);
   std::string line;
   ASSERT_TRUE(link->next_line(line));
   EXPECT_EQ(line, "PING");
   EXPECT_FALSE(link->next_line(line)) << "half a line is no line";
   EXPECT_FALSE(link->closed_by_fault());
}

TEST_F(NetTcp, FailuresAreToldInThePlayersWords)
{
   std::unique_ptr<Listener> second = listen_tcp(port);
   EXPECT_EQ(second->why_failed(), "the port is in use");
   EXPECT_FALSE(second->accept());

   std::string address = at("127.0.0.1");
   listener.reset();
   std::unique_ptr<Link> link = connect_tcp(address);
   EXPECT_EQ(settle(*link), LinkState::CLOSED);
   EXPECT_EQ(link->why_closed(), "nobody is hosting at " + address);

   std::unique_ptr<Link> typo = connect_tcp("127.0.0.1:99999");
   EXPECT_EQ(typo->poll(), LinkState::CLOSED);
   EXPECT_EQ(typo->why_closed(), "the port in 127.0.0.1:99999 must be a number from 1 to 65535");

   EXPECT_EQ(listen_tcp(70000)->why_failed(), "the port must be from 1 to 65535");
}

TEST_F(NetTcp, ALinkDroppedWhileLookingUpLeavesNothingBehind)
{
   // The lookup runs in the resolver's own thread; the link may go first.
   for (int i = 0; i < 20; i++)
      connect_tcp(at("localhost"));
   std::unique_ptr<Link> link = connect_tcp(at("localhost"));
   EXPECT_EQ(settle(*link), LinkState::OPEN);
}

}  // namespace
