// Reading the command line. Pure functions over text, so every case is a
// line of a test.
#include "tarnowen/screens/command_line.h"

#include <cstring>

#include "tarnowen/net/broker_address.h"
#include "tarnowen/net/room_code.h"

namespace {

// Bounds parse_port twice: it stops the digit loop early and closes the accepted range.
constexpr int PORT_LARGEST = 65535;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Which options take a value.
enum class Value { None, Optional, Required };

struct Option {
   const char *name;
   Value value;
};

// A new entry also needs its own branch in apply_option, above the code for --host and --join: a
// name that matches no branch there is treated as --join.
constexpr Option OPTIONS[] = {
   {"--host", Value::Optional},
   {"--join", Value::Required},
   {"--name", Value::Required},
   {"--relay", Value::Required},
   {"--room", Value::Required},
   {"--help", Value::None},
};

// Matches the whole name, so abbreviations are unknown options. The pointer given back is into the
// static table; nullptr means the word is no option at all.
const Option *find_option(const std::string &name)
{
   for (const Option &o : OPTIONS)
      if (name == o.name)
         return &o;
   return nullptr;
}

// Follows one option with its value (empty when it has none).
bool apply_option(const std::string &name, const std::string &value, bool has_value,
                  CommandLine &out, std::string &why)
{
   if (name == "--help") {
      out.action = StartAction::Help;
      return true;
   }
   if (name == "--name") {
      if (out.has_name) {
         why = "--name is given twice";
         return false;
      }
      if (value.empty()) {
         why = "--name needs a name that is not empty";
         return false;
      }
      out.has_name = true;
      out.name = value;
      return true;
   }
   if (name == "--relay" || name == "--room") {
      std::string &field = name == "--relay" ? out.relay : out.room;
      // An empty field stands for "not given yet". That holds because an empty value is refused
      // just below, so no separate flag is needed as there is for the name.
      if (!field.empty()) {
         why = name + " is given twice";
         return false;
      }
      if (value.empty()) {
         why = name + " needs a value that is not empty";
         return false;
      }
      field = value;
      return true;
   }
   // Only --host and --join get this far, and both set the action, so an action already at Host or
   // Join means one of them came before.
   if (out.action == StartAction::Host || out.action == StartAction::Join) {
      why = "--host and --join cannot both be given, nor either twice";
      return false;
   }
   if (name == "--host") {
      out.action = StartAction::Host;
      if (!has_value)
         return true;
      // Kept apart from host_port, which has a default: check_together must tell a typed port from
      // none, even when the typed one equals the default. With "--host=" the value is given but
      // empty, and parse_port refuses it.
      out.host_port_given = true;
      if (parse_port(value, out.host_port, why))
         return true;
      why = "--host " + value + ": " + why;
      return false;
   }
   out.action = StartAction::Join;
   // Kept as typed, since --relay may still follow and decides whether this is an address or a
   // room code.
   out.join = value;
   return true;
}

// What the options mean together, once all are read: through a relay,
// --join names a room and --host takes no port; --room goes with a relay's
// --host only.
bool check_together(CommandLine &line, std::string &why)
{
   if (line.relay.empty()) {
      if (!line.room.empty()) {
         why = "--room goes with --relay and --host";
         return false;
      }
      if (line.action != StartAction::Join)
         return true;
      if (net::parse_address(line.join, line.join_address, why))
         return true;
      why = "--join " + line.join + ": " + why;
      return false;
   }
   // Read only to refuse a bad broker at this point; the result is dropped and line.relay keeps
   // the typed text.
   BrokerAddress broker;
   if (!read_broker_address(line.relay, broker, why)) {
      why = "--relay " + line.relay + ": " + why;
      return false;
   }
   if (line.action == StartAction::Host) {
      if (line.host_port_given) {
         why = "--host takes no port with --relay: the room is on the relay";
         return false;
      }
      // An empty room is left empty here; start_network_relay_host makes a code when it is handed
      // none.
      if (line.room.empty())
         return true;
      const std::string code = read_room_code(line.room, why);
      if (code.empty()) {
         why = "--room " + line.room + ": " + why;
         return false;
      }
      line.room = code;
      return true;
   }
   if (line.action == StartAction::Join) {
      if (!line.room.empty()) {
         why = "--room goes with --host; --join takes the room's code itself";
         return false;
      }
      const std::string code = read_room_code(line.join, why);
      if (code.empty()) {
         why = "--join " + line.join + ": " + why;
         return false;
      }
      // The code goes into room, as for a host, while join keeps what was typed.
      line.room = code;
      return true;
   }
   if (line.action == StartAction::Help)
      return true;
   why = "--relay needs --host or --join CODE";
   return false;
}

}  // namespace

// Signs and spaces are refused as non-digits, leading zeros are accepted ("0080" gives 80), and
// port is left untouched on failure.
bool parse_port(const std::string &text, int &port, std::string &why)
{
   if (text.empty()) {
      why = "no port is given";
      return false;
   }
   long n = 0;
   for (char c : text) {
      if (!is_digit(c)) {
         why = "the port \"" + text + "\" is not a number";
         return false;
      }
      n = n * 10 + (c - '0');
      // Stopping here keeps n from overflowing however long the text is: "99999999999" stops at
      // 99999. The rest is then not looked at, so "99999x" is reported as out of range, not as no
      // number.
      if (n > PORT_LARGEST)
         break;
   }
   if (n < 1 || n > PORT_LARGEST) {
      why = "the port " + text + " is not from 1 to 65535";
      return false;
   }
   port = static_cast<int>(n);
   return true;
}

bool parse_command_line(int argc, const char *const *argv, CommandLine &out, std::string &why)
{
   // Everything is gathered here and copied to out only after the last check, so a refused command
   // line leaves out as it was.
   CommandLine got;
   for (int i = 0; i < argc; i++) {
      std::string arg = argv[i];
      std::string value;
      bool has_value = false;
      // --option=value gives the value in the same word.
      const std::size_t equals = arg.find('=');
      // Splits at the first equals sign, so a value may contain more of them: "--name=a=b" gives
      // the name "a=b".
      if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
         value = arg.substr(equals + 1);
         arg = arg.substr(0, equals);
         has_value = true;
      }
      const Option *option = find_option(arg);
      if (!option) {
         why = arg.compare(0, 1, "-") == 0 ? "unknown option " + arg
                                           : "unexpected argument \"" + arg + "\"";
         return false;
      }
      if (has_value && option->value == Value::None) {
         why = arg + " takes no value";
         return false;
      }
      // A following word is the value unless it is an option itself; an
      // optional value (the host's port) is taken only then.
      const bool next_is_value = i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0;
      // "--name --host" therefore fails for want of a value, while "--name=--host" works. A single
      // dash does not stop it: "--host -5" takes "-5" as the port, which parse_port refuses.
      if (!has_value && option->value != Value::None && next_is_value) {
         value = argv[++i];
         has_value = true;
      }
      if (!has_value && option->value == Value::Required) {
         why = arg + " needs a value";
         return false;
      }
      if (!apply_option(arg, value, has_value, got, why))
         return false;
   }
   // Runs after the loop so that the options may come in any order; it also fills in join_address
   // or the room code, so it must precede the copy to out.
   if (!check_together(got, why))
      return false;
   out = got;
   return true;
}

std::string command_line_usage(void)
{
   // The port numbers come from their constants, but the option names are written out, so a change
   // to OPTIONS needs one here too.
   return "usage: tarnowen [--host [PORT] | --join ADDRESS[:PORT]] [--name NAME]\n"
          "       tarnowen --relay BROKER[:PORT] (--host [--room CODE] | --join CODE) [--name NAME]\n"
          "  --host [PORT]          wait for a friend to join, on PORT (default " +
          std::to_string(net::DEFAULT_PORT) + ")\n"
          "  --join ADDRESS[:PORT]  join a friend's game: a host name, an IPv4 address\n"
          "                         or an IPv6 address ([V6]:PORT with a port)\n"
          "  --name NAME            your name in this run's network game\n"
          "  --relay BROKER[:PORT]  meet in a room of the MQTT broker BROKER (port " +
          std::to_string(RELAY_DEFAULT_PORT) + ",\n"
          "                         or " + std::to_string(RELAY_TLS_PORT) +
          " for TLS) instead of calling directly\n"
          "  --room CODE            with --relay --host: the room's code (a fresh one\n"
          "                         is made and printed otherwise)\n";
}
