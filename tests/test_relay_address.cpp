// A broker's address as a player types it.
#include "tarnowen/net/broker_address.h"

#include <gtest/gtest.h>

// Rows with an empty why must read; the others must be refused with exactly that text. A typed
// port has to lie between 1 and 65535, and an address without one gets 1883.
TEST(BrokerAddress, ReadsWhatAPlayerTypes)
{
   struct Case {
      const char *typed, *host;
      int port;
      const char *why;  // empty: the address reads
   };
   // A bare 2001:db8::1 reads whole as the host, so its last group is not mistaken for a port; an
   // IPv6 address needs brackets to carry one. The host comes back without the brackets.
   const Case cases[] = {
      {"relay.example.net", "relay.example.net", 1883, ""},
      {"relay.example.net:1884", "relay.example.net", 1884, ""},
      {"  203.0.113.7:8883 ", "203.0.113.7", 8883, ""},
      {"localhost", "localhost", 1883, ""},
      {"[2001:db8::1]:1883", "2001:db8::1", 1883, ""},
      {"[::1]", "::1", 1883, ""},
      {"2001:db8::1", "2001:db8::1", 1883, ""},
      {"", "", 0, "a relay needs a broker's address"},
      {"   ", "", 0, "a relay needs a broker's address"},
      {"relay:", "", 0, "an empty port is not a port number"},
      {"relay:0", "", 0, "0 is not a port number"},
      {"relay:65536", "", 0, "65536 is not a port number"},
      {"relay:18a3", "", 0, "18a3 is not a port number"},
      {"relay:-1", "", 0, "-1 is not a port number"},
      {"mqtt://relay", "", 0, "mqtt://relay is not a broker's address"},
      {"my relay", "", 0, "my relay is not a broker's address"},
      {"[::1", "", 0, "[::1 is missing its closing bracket"},
      {"[::1]1883", "", 0, "[::1]1883 is not a broker's address"},
      {"[relay]:1883", "", 0, "relay is not an IPv6 address"},
   };
   for (const Case &c : cases) {
      BrokerAddress address;
      // The old text shows whether a successful read clears why, since it is compared with the
      // empty string on success too.
      std::string why = "stale";
      bool read = read_broker_address(c.typed, address, why);
      EXPECT_EQ(read, c.why[0] == '\0') << c.typed;
      EXPECT_EQ(why, c.why) << c.typed;
      // A refused address has no host or port to compare, so the "" and 0 in those rows are
      // placeholders.
      if (!read) continue;
      EXPECT_EQ(address.host, c.host) << c.typed;
      EXPECT_EQ(address.port, c.port) << c.typed;
   }
}

TEST(BrokerAddress, OnlyPort8883SpeaksTls)
{
   struct Case {
      const char *typed, *shown;
      bool tls;
   };
   // TLS hangs on the port number alone: 8884, one above, stays plain.
   const Case cases[] = {
      {"relay.example.net", "relay.example.net:1883", false},
      {"relay.example.net:8883", "relay.example.net:8883", true},
      {"relay.example.net:8884", "relay.example.net:8884", false},
      {"[2001:db8::1]:8883", "[2001:db8::1]:8883", true},
   };
   for (const Case &c : cases) {
      BrokerAddress address;
      std::string why;
      ASSERT_TRUE(read_broker_address(c.typed, address, why)) << c.typed;
      // shown() writes the port even when none was typed and puts the brackets back, so host
      // 2001:db8::1 with port 8883 becomes [2001:db8::1]:8883.
      EXPECT_EQ(address.shown(), c.shown);
      EXPECT_EQ(address.tls(), c.tls) << c.typed;
   }
}
