// The command line as a shortcut or a script gives it: every case a line,
// what it asks or why it is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarnowen/screens/command_line.h"

namespace {

// One row of the table: the arguments as a program would receive them after its own name, then the
// expected outcome. For an accepted line the test compares the action, both ports, the join host
// and the player name. For a refused line it looks only for why_has inside the reason, so the
// zeros in such rows are fillers that are never compared.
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

// The rows pin down where one option ends and the next begins. In "--host --name Ann" the word
// after --host is itself an option, so hosting keeps the default port. A value may begin with a
// single dash, as "-x-" does, but "--join --name x" is refused because --join finds an option
// where its value should be.
const LineCase kLines[] = {
   {"nothing", {}, true, StartAction::Menu, net::DEFAULT_PORT, "", net::DEFAULT_PORT, nullptr, ""},
   {"host on the default port", {"--host"}, true, StartAction::Host, net::DEFAULT_PORT, "",
    net::DEFAULT_PORT, nullptr, ""},
   {"host on a port", {"--host", "5000"}, true, StartAction::Host, 5000, "", net::DEFAULT_PORT,
    nullptr, ""},
   {"host=port", {"--host=5001"}, true, StartAction::Host, 5001, "", net::DEFAULT_PORT, nullptr, ""},
   {"host then name", {"--host", "--name", "Ann"}, true, StartAction::Host, net::DEFAULT_PORT, "",
    net::DEFAULT_PORT, "Ann", ""},
   {"name then join", {"--name", "Bo Lee", "--join", "[::1]:5000"}, true, StartAction::Join,
    net::DEFAULT_PORT, "::1", 5000, "Bo Lee", ""},
   {"join a name", {"--join", "pc.lan"}, true, StartAction::Join, net::DEFAULT_PORT, "pc.lan",
    net::DEFAULT_PORT, nullptr, ""},
   {"name alone", {"--name", "Cy"}, true, StartAction::Menu, net::DEFAULT_PORT, "",
    net::DEFAULT_PORT, "Cy", ""},
   {"a name that looks like a short option", {"--name", "-x-"}, true, StartAction::Menu,
    net::DEFAULT_PORT, "", net::DEFAULT_PORT, "-x-", ""},
   {"help", {"--help"}, true, StartAction::Help, net::DEFAULT_PORT, "", net::DEFAULT_PORT, nullptr, ""},
   {"unknown option", {"--hots"}, false, StartAction::Menu, 0, "", 0, nullptr, "unknown option --hots"},
   {"short option", {"-h"}, false, StartAction::Menu, 0, "", 0, nullptr, "unknown option -h"},
   {"stray word", {"play"}, false, StartAction::Menu, 0, "", 0, nullptr, "unexpected argument"},
   {"bad port", {"--host", "70000"}, false, StartAction::Menu, 0, "", 0, nullptr, "not from 1 to 65535"},
   {"word as port", {"--host", "fast"}, false, StartAction::Menu, 0, "", 0, nullptr, "not a number"},
   {"join without address", {"--join"}, false, StartAction::Menu, 0, "", 0, nullptr, "--join needs a value"},
   {"join before an option", {"--join", "--name", "x"}, false, StartAction::Menu, 0, "", 0, nullptr,
    "--join needs a value"},
   {"bad address port", {"--join", "pc:0"}, false, StartAction::Menu, 0, "", 0, nullptr, "--join pc:0: "},
   {"address without host", {"--join", ":5000"}, false, StartAction::Menu, 0, "", 0, nullptr, "--join :5000: "},
   {"host and join", {"--host", "--join", "pc"}, false, StartAction::Menu, 0, "", 0, nullptr, "cannot both"},
   {"host twice", {"--host", "--host"}, false, StartAction::Menu, 0, "", 0, nullptr, "cannot both"},
   {"name twice", {"--name", "a", "--name", "b"}, false, StartAction::Menu, 0, "", 0, nullptr, "twice"},
   {"empty name", {"--name", ""}, false, StartAction::Menu, 0, "", 0, nullptr, "not empty"},
   {"name without value", {"--name"}, false, StartAction::Menu, 0, "", 0, nullptr, "--name needs a value"},
   {"help with a value", {"--help=1"}, false, StartAction::Menu, 0, "", 0, nullptr, "takes no value"},
};

TEST(CommandLine, EveryLineAsksWhatItSaysOrIsRefusedWithTheReason)
{
   // The result and the reason are made anew for each row, so a value left by one line cannot make
   // the next one pass.
   for (const LineCase &c : kLines) {
      CommandLine got;
      std::string why;
      // The first row passes a count of 0, and data() of an empty vector may be null, so the
      // parser must not read through the pointer then.
      const bool ok = parse_command_line(static_cast<int>(c.args.size()), c.args.data(), got, why);
      // A wrong verdict ends the whole test here, since the fields below mean nothing without the
      // right one.
      ASSERT_EQ(ok, c.ok) << c.name << ": " << why;
      if (!ok) {
         EXPECT_NE(why.find(c.why_has), std::string::npos) << c.name << ": " << why;
         continue;
      }
      EXPECT_EQ(got.action, c.action) << c.name;
      EXPECT_EQ(got.host_port, c.host_port) << c.name;
      // The brackets of an IPv6 address are not part of the host: "[::1]:5000" gives "::1" and
      // 5000.
      EXPECT_EQ(got.join_address.host, c.join_host) << c.name;
      EXPECT_EQ(got.join_address.port, c.join_port) << c.name;
      EXPECT_EQ(got.has_name, c.player_name != nullptr) << c.name;
      if (c.player_name) {
         EXPECT_EQ(got.name, c.player_name) << c.name;
      }
   }
}

TEST(CommandLine, TheUsageNamesTheDefaultPort)
{
   EXPECT_NE(command_line_usage().find(std::to_string(net::DEFAULT_PORT)), std::string::npos);
}

}  // namespace
