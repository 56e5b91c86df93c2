// The command line's way through a relay: --relay with --host (a fresh room,
// or --room's) or with --join and the room's code; every case a line, what
// it asks or why it is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarnowen/screens/command_line.h"

TEST(RelayCommandLine, EveryLineAsksWhatItSaysOrIsRefusedWithTheReason)
{
   // For a taken line the last three fields are compared; for a refused one they are fillers.
   struct Case {
      const char *name;
      // The program's name is left out, so the parser has to start at the first element and not
      // skip one as it would with main's argv.
      std::vector<const char *> args;
      const char *why;  // empty: the line is taken
      StartAction action;
      const char *relay, *room;
   };
   // The relay is kept as typed, while the room is stored in canonical form: k7qx-m2hp-w9rt-4dne
   // becomes K7QXM2HPW9RT4DNE. Options may come in either order, and a value may follow its option
   // or be joined to it by an equals sign. The word after --join is read as a room code when
   // --relay is given and as an address otherwise, which is why pc.lan:2626 fails as a code in one
   // row and pc.lan:70000 fails for its address in the last.
   const Case cases[] = {
      {"host a fresh room", {"--relay", "relay.example.net", "--host"}, "", StartAction::Host,
       "relay.example.net", ""},
      {"host a room of one's own", {"--host", "--relay", "relay.example.net:8883", "--room", "k7qx-m2hp-w9rt-4dne"},
       "", StartAction::Host, "relay.example.net:8883", "K7QXM2HPW9RT4DNE"},
      {"join a room", {"--relay=[::1]:1884", "--join", "K7QX M2HP W9RT 4DNE", "--name", "Bo"}, "",
       StartAction::Join, "[::1]:1884", "K7QXM2HPW9RT4DNE"},
      {"a join's code is no address", {"--relay", "relay", "--join", "pc.lan:2626"},
       "--join pc.lan:2626: a room code has", StartAction::Menu, "", ""},
      {"a code with a look-alike", {"--relay", "relay", "--join", "K7QX-M2HP-W9RT-4DN0"},
       "a room code has no digit 0", StartAction::Menu, "", ""},
      {"a room's code with a look-alike", {"--relay", "relay", "--host", "--room", "O7QX-M2HP-W9RT-4DNE"},
       "--room O7QX-M2HP-W9RT-4DNE: a room code has no letter O", StartAction::Menu, "", ""},
      {"a relay's host takes no port", {"--relay", "relay", "--host", "2626"}, "--host takes no port with --relay",
       StartAction::Menu, "", ""},
      {"a relay alone", {"--relay", "relay"}, "--relay needs --host or --join CODE", StartAction::Menu, "", ""},
      {"a relay without its broker", {"--host", "--relay"}, "--relay needs a value", StartAction::Menu, "", ""},
      {"a broker with a bad port", {"--relay", "relay:0", "--host"}, "--relay relay:0: 0 is not a port number",
       StartAction::Menu, "", ""},
      {"a room without a relay", {"--host", "--room", "K7QX-M2HP-W9RT-4DNE"}, "--room goes with --relay",
       StartAction::Menu, "", ""},
      {"a room to join", {"--relay", "relay", "--join", "K7QX-M2HP-W9RT-4DNE", "--room", "K7QX-M2HP-W9RT-4DNE"},
       "--room goes with --host", StartAction::Menu, "", ""},
      {"two relays", {"--relay", "a", "--relay", "b", "--host"}, "--relay is given twice", StartAction::Menu, "", ""},
      {"a direct join still reads its address", {"--join", "pc.lan:70000"}, "--join pc.lan:70000",
       StartAction::Menu, "", ""},
   };
   for (const Case &c : cases) {
      CommandLine line;
      std::string why;
      const bool ok = parse_command_line(static_cast<int>(c.args.size()), c.args.data(), line, why);
      // The reason is printed on a mismatch, which tells why a line that should have been taken
      // was refused.
      EXPECT_EQ(ok, c.why[0] == '\0') << c.name << ": " << why;
      if (!ok) {
         // The expected text need only occur somewhere in the reason, so a row can give a part
         // such as "a room code has" and wording around it may change without breaking the test.
         EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
         continue;
      }
      EXPECT_EQ(line.action, c.action) << c.name;
      EXPECT_EQ(line.relay, c.relay) << c.name;
      EXPECT_EQ(line.room, c.room) << c.name;
   }
}

TEST(RelayCommandLine, TheUsageNamesTheRelayAndItsPorts)
{
   const std::string usage = command_line_usage();
   // These pieces are matched letter for letter, so rewording an option in the usage text means
   // changing them here too.
   for (const char *piece : {"--relay BROKER[:PORT]", "--room CODE", "--join CODE", "1883", "8883"})
      EXPECT_NE(usage.find(piece), std::string::npos) << piece;
}
