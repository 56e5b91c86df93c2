// The command line: what a desktop shortcut, a script or a test asks the
// game to do at start, read before anything else starts.
#ifndef TARNOWEN_SCREENS_COMMAND_LINE_H
#define TARNOWEN_SCREENS_COMMAND_LINE_H

#include <string>

#include "tarnowen/net/transport.h"

// What the game does at start, as the command line asks.
enum class StartAction { Menu, Host, Join, Help };

struct CommandLine {
   StartAction action = StartAction::Menu;
   int host_port = net::DEFAULT_PORT;     // --host [PORT]
   bool host_port_given = false;
   std::string join;                      // --join ADDRESS[:PORT], as typed
   net::Address join_address;             // and as read
   bool has_name = false;                 // --name NAME was given
   std::string name;                      // as typed; the seat's field cuts it
   std::string relay;                     // --relay BROKER[:PORT]: host or join through it
   std::string room;                      // --room CODE (a host's), or --join's code, canonical
};

// Reads a port, 1 to 65535, digits only. False with why in words.
bool parse_port(const std::string &text, int &port, std::string &why);

// Reads the arguments after the program's name. True with what they ask in
// out; false with a message for standard error in why (one line, no usage).
bool parse_command_line(int argc, const char *const *argv, CommandLine &out, std::string &why);

// The usage lines, ending in a line break.
std::string command_line_usage(void);

// Exit status of a command line the game cannot follow.
constexpr int EXIT_BAD_COMMAND_LINE = 2;

#endif
