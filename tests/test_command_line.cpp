// The command line and a friend's address, as the player types them: every
// case a line, what it asks or why it is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarnowen/screens/command_line.h"

namespace {

struct AddressCase {
   const char *text;
   bool ok;
   const char *host;   // when ok
   int port;
};

const AddressCase kAddresses[] = {
   {"192.168.1.20", true, "192.168.1.20", NETWORK_DEFAULT_PORT},
   {"192.168.1.20:5000", true, "192.168.1.20", 5000},
   {"friend.example.org", true, "friend.example.org", NETWORK_DEFAULT_PORT},
   {"friend-pc:65535", true, "friend-pc", 65535},
   {"localhost:1", true, "localhost", 1},
   {"::1", true, "::1", NETWORK_DEFAULT_PORT},
   {"2001:db8::17", true, "2001:db8::17", NETWORK_DEFAULT_PORT},
   {"[2001:db8::17]", true, "2001:db8::17", NETWORK_DEFAULT_PORT},
   {"[::1]:7000", true, "::1", 7000},
   {"[fe80::1%eth0]:7000", true, "fe80::1%eth0", 7000},
   {"", false, nullptr, 0},
   {":5000", false, nullptr, 0},
   {"host:", false, nullptr, 0},
   {"host:0", false, nullptr, 0},
   {"host:65536", false, nullptr, 0},
   {"host:99999999999999999999", false, nullptr, 0},
   {"host:50a", false, nullptr, 0},
   {"host:-5", false, nullptr, 0},
   {"[::1", false, nullptr, 0},
   {"[::1]x", false, nullptr, 0},
   {"[::1]:", false, nullptr, 0},
   {"[]:5000", false, nullptr, 0},
   {"my friend", false, nullptr, 0},
   {"http://host/", false, nullptr, 0},
   {"host\n", false, nullptr, 0},
};

TEST(PeerAddress, ReadsNamesBothFamiliesAndPortsAndRefusesTheRest)
{
   for (const AddressCase &c : kAddresses) {
      PeerAddress got;
      got.host = "untouched";
      std::string why;
      const bool ok = parse_peer_address(c.text, got, why);
      ASSERT_EQ(ok, c.ok) << '"' << c.text << "\": " << why;
      if (ok) {
         EXPECT_EQ(got.host, c.host) << c.text;
         EXPECT_EQ(got.port, c.port) << c.text;
      } else {
         EXPECT_FALSE(why.empty()) << c.text;
         EXPECT_EQ(got.host, "untouched") << "a refused address changed the result: " << c.text;
      }
   }
}

TEST(PeerAddress, AnOverlongNameIsRefusedInWords)
{
   PeerAddress got;
   std::string why;
   EXPECT_TRUE(parse_peer_address(std::string(253, 'a'), got, why)) << why;
   EXPECT_FALSE(parse_peer_address(std::string(254, 'a'), got, why));
   EXPECT_NE(why.find("longer than 253"), std::string::npos) << why;
}

struct LineCase {
   const char *name;
   std::vector<const char *> args;
   bool ok;
   StartAction action;
   int host_port;
   const char *join_host;
   int join_port;
   const char *player_name;   // nullptr: none given
   const char *why_has;       // a piece of the refusal
};

const LineCase kLines[] = {
   {"nothing", {}, true, StartAction::Menu, NETWORK_DEFAULT_PORT, "", NETWORK_DEFAULT_PORT, nullptr, ""},
   {"host on the default port", {"--host"}, true, StartAction::Host, NETWORK_DEFAULT_PORT, "",
    NETWORK_DEFAULT_PORT, nullptr, ""},
   {"host on a port", {"--host", "5000"}, true, StartAction::Host, 5000, "", NETWORK_DEFAULT_PORT,
    nullptr, ""},
   {"host=port", {"--host=5001"}, true, StartAction::Host, 5001, "", NETWORK_DEFAULT_PORT, nullptr, ""},
   {"host then name", {"--host", "--name", "Ann"}, true, StartAction::Host, NETWORK_DEFAULT_PORT, "",
    NETWORK_DEFAULT_PORT, "Ann", ""},
   {"name then join", {"--name", "Bo Lee", "--join", "[::1]:5000"}, true, StartAction::Join,
    NETWORK_DEFAULT_PORT, "::1", 5000, "Bo Lee", ""},
   {"join a name", {"--join", "pc.lan"}, true, StartAction::Join, NETWORK_DEFAULT_PORT, "pc.lan",
    NETWORK_DEFAULT_PORT, nullptr, ""},
   {"name alone", {"--name", "Cy"}, true, StartAction::Menu, NETWORK_DEFAULT_PORT, "",
    NETWORK_DEFAULT_PORT, "Cy", ""},
   {"a name that looks like a short option", {"--name", "-x-"}, true, StartAction::Menu,
    NETWORK_DEFAULT_PORT, "", NETWORK_DEFAULT_PORT, "-x-", ""},
   {"help", {"--help"}, true, StartAction::Help, NETWORK_DEFAULT_PORT, "", NETWORK_DEFAULT_PORT, nullptr, ""},
   {"unknown option", {"--hots"}, false, StartAction::Menu, 0, "", 0, nullptr, "unknown option --hots"},
   {"short option", {"-h"}, false, StartAction::Menu, 0, "", 0, nullptr, "unknown option -h"},
   {"stray word", {"play"}, false, StartAction::Menu, 0, "", 0, nullptr, "unexpected argument"},
   {"bad port", {"--host", "70000"}, false, StartAction::Menu, 0, "", 0, nullptr, "not from 1 to 65535"},
   {"word as port", {"--host", "fast"}, false, StartAction::Menu, 0, "", 0, nullptr, "not a number"},
   {"join without address", {"--join"}, false, StartAction::Menu, 0, "", 0, nullptr, "--join needs a value"},
   {"join before an option", {"--join", "--name", "x"}, false, StartAction::Menu, 0, "", 0, nullptr,
    "--join needs a value"},
   {"bad address", {"--join", "a b"}, false, StartAction::Menu, 0, "", 0, nullptr, "--join a b:"},
   {"bad address port", {"--join", "pc:0"}, false, StartAction::Menu, 0, "", 0, nullptr, "not from 1"},
   {"host and join", {"--host", "--join", "pc"}, false, StartAction::Menu, 0, "", 0, nullptr, "cannot both"},
   {"host twice", {"--host", "--host"}, false, StartAction::Menu, 0, "", 0, nullptr, "cannot both"},
   {"name twice", {"--name", "a", "--name", "b"}, false, StartAction::Menu, 0, "", 0, nullptr, "twice"},
   {"empty name", {"--name", ""}, false, StartAction::Menu, 0, "", 0, nullptr, "not empty"},
   {"name without value", {"--name"}, false, StartAction::Menu, 0, "", 0, nullptr, "--name needs a value"},
   {"help with a value", {"--help=1"}, false, StartAction::Menu, 0, "", 0, nullptr, "takes no value"},
};

TEST(CommandLine, EveryLineAsksWhatItSaysOrIsRefusedWithTheReason)
{
   for (const LineCase &c : kLines) {
      CommandLine got;
      std::string why;
      const bool ok = parse_command_line(static_cast<int>(c.args.size()), c.args.data(), got, why);
      ASSERT_EQ(ok, c.ok) << c.name << ": " << why;
      if (!ok) {
         EXPECT_NE(why.find(c.why_has), std::string::npos) << c.name << ": " << why;
         continue;
      }
      EXPECT_EQ(got.action, c.action) << c.name;
      EXPECT_EQ(got.host_port, c.host_port) << c.name;
      EXPECT_EQ(got.join.host, c.join_host) << c.name;
      EXPECT_EQ(got.join.port, c.join_port) << c.name;
      EXPECT_EQ(got.has_name, c.player_name != nullptr) << c.name;
      if (c.player_name) {
         EXPECT_EQ(got.name, c.player_name) << c.name;
      }
   }
}

TEST(CommandLine, TheUsageNamesTheDefaultPort)
{
   EXPECT_NE(command_line_usage().find(std::to_string(NETWORK_DEFAULT_PORT)), std::string::npos);
}

}  // namespace
