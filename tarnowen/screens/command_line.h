// The command line: what a desktop shortcut, a script or a test asks the
// game to do at start, read before anything else starts, and how a typed
// address of a friend's game is read (the network screen reads its box the
// same way).
#ifndef TARNOWEN_SCREENS_COMMAND_LINE_H
#define TARNOWEN_SCREENS_COMMAND_LINE_H

#include <string>

// The port a hosted game listens on when none is given, and a joined game
// connects to when the address names none.
constexpr int NETWORK_DEFAULT_PORT = 41779;

// Where a friend's game is: a host name or an address without brackets,
// and a port.
struct PeerAddress {
   std::string host;
   int port = NETWORK_DEFAULT_PORT;
};

// Reads "HOST", "HOST:PORT", "[V6]", "[V6]:PORT" or a bare IPv6 address
// (more than one colon, no brackets: no port). True with the address in
// out; false with why in words (the text is named in them).
bool parse_peer_address(const std::string &text, PeerAddress &out, std::string &why);

// Reads a port, 1 to 65535, digits only. False with why in words.
bool parse_port(const std::string &text, int &port, std::string &why);

// What the game does at start, as the command line asks.
enum class StartAction { Menu, Host, Join, Help };

struct CommandLine {
   StartAction action = StartAction::Menu;
   int host_port = NETWORK_DEFAULT_PORT;  // --host [PORT]
   PeerAddress join;                      // --join ADDRESS[:PORT]
   bool has_name = false;                 // --name NAME was given
   std::string name;                      // as typed; the seat's field cuts it
};

// Reads the arguments after the program's name. True with what they ask in
// out; false with a message for standard error in why (one line, no usage).
bool parse_command_line(int argc, const char *const *argv, CommandLine &out, std::string &why);

// The usage lines, ending in a line break.
std::string command_line_usage(void);

// Exit status of a command line the game cannot follow.
constexpr int EXIT_BAD_COMMAND_LINE = 2;

#endif
