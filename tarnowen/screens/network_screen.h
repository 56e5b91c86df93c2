// The network screen: a name, Host with a port, Join with an address, and
// the waits for a friend (hosting) or for the friend's game (joining); and
// the game screen while a network game is on.
#ifndef TARNOWEN_SCREENS_NETWORK_SCREEN_H
#define TARNOWEN_SCREENS_NETWORK_SCREEN_H

#include <allegro.h>

#include "tarnowen/screens/command_line.h"
#include "tarnowen/screens/screens.h"

// Object indices of the network screen's table. The free rows between
// "Join" and the problem lines are kept for other ways to reach a friend.
enum {
   NET_CLEAR,
   NET_TITLE,
   NET_NAME_LABEL,     // "Your name"
   NET_NAME,
   NET_HOST,
   NET_PORT_LABEL,
   NET_PORT,
   NET_JOIN,
   NET_ADDRESS_LABEL,
   NET_ADDRESS,
   NET_RELAY,          // "Through a relay": Host and Join go through the broker beside it
   NET_BROKER,         // the broker, host[:port], kept in the settings
   NET_PROBLEM_1,      // why the last try failed, in two lines
   NET_PROBLEM_2,
   NET_BACK,
   NET_F10,
   NET_ESC,
   NET_END,
};

// The wait while hosting or joining.
enum {
   WAIT_CLEAR,
   WAIT_TITLE,
   WAIT_LINE,          // "Waiting for a player on port N" / "Connecting to ADDRESS"
   WAIT_ADDRESS_HEAD,  // "A friend can join at:"
   WAIT_ADDRESS_1,
   WAIT_ADDRESS_2,
   WAIT_ADDRESS_3,
   WAIT_ADDRESS_4,
   WAIT_NOTICE,        // a caller turned away meanwhile
   WAIT_CANCEL,
   WAIT_WATCH,         // follows the link once a pass
   WAIT_F10,
   WAIT_ESC,
   WAIT_END,
};

constexpr int NETWORK_ADDRESS_SIZE = 128;   // bytes of the address box, terminator included
constexpr int NETWORK_PORT_SIZE = 6;        // "65535" and its terminator

extern DIALOG network_dialog[];
extern DIALOG network_wait_dialog[];

// What the network screen decides from the object that closed it.
enum class NetworkChoice { Host, Join, Back, Stay };
NetworkChoice network_result(int closed_by);

// Before each showing: the theme's colours and the title's font; the port
// box's default at the first showing of the run; the name box from the
// first seat's stored name when the screen is shown from the main menu.
void prepare_network(void);

// The visit of the network screen is over (back to the menu, or into a
// game): the next showing starts again from the first seat's name.
void network_visit_ends(void);

// The command line's --host or --join (and --name): the network screen is
// the first one, and it starts hosting or joining at once. Once that game
// ends, the game goes to the main menu.
void start_network_from_command_line(const CommandLine &line);

// True while the command line's hosting or joining has not started yet.
bool network_start_pending(void);

SCREEN network_screen(void);

// True while a network game is on: the game screen is the network one.
bool network_game_on(void);
SCREEN network_game_screen(void);

// Before the game ends by Quit, the close button or a signal: a network
// game still on says goodbye to the other side, which is told at once.
void leave_network_game(void);

#endif
