// The screens' side of a network game: starting to host or join, the wait
// for the friend, the game screen while the game is on, its end and its
// leaving. The game itself (the link, the messages, the host's board, the
// guest's view in the board and panel globals) is net_game.h's.
#ifndef TARNOWEN_SCREENS_NETWORK_PLAY_H
#define TARNOWEN_SCREENS_NETWORK_PLAY_H

#include <string>
#include <vector>

#include "tarnowen/screens/screens.h"

// Starts hosting on port, or joining the address as typed, under name
// (already cut to a seat's field). False with why in words when it cannot
// start at all (the port is in use, the address cannot be read).
bool start_network_host(const char *name, int port, std::string &why);
bool start_network_join(const char *name, const std::string &address, std::string &why);

// Through a relay: hosting room CODE at BROKER (a fresh code when CODE is
// empty, written back canonical; it is printed on standard output too), or
// joining room CODE there. False with why in words.
bool start_network_relay_host(const char *name, const std::string &broker, std::string &code, std::string &why);
bool start_network_relay_join(const char *name, const std::string &broker, const std::string &code,
                              std::string &why);

// The wait's texts: its line ("Waiting for a player on port N",
// "Connecting to ADDRESS") and, while hosting, the machine's addresses a
// friend could use.
struct NetworkWaitTexts {
   std::string line;
   std::vector<std::string> addresses;
   std::string notice;   // what happened meanwhile (a caller turned away)
   std::string head;     // over the addresses; empty: "A friend can join at:"
};
NetworkWaitTexts network_wait_texts(void);

// Serves the link once; true when the wait is over: the friend is there
// (network_game_on) or the try failed (network_wait_failure says why).
bool network_wait_over(void);
bool network_try_succeeded(void);
std::string network_wait_failure(void);

// Gives up hosting or joining before a game began, or ends a network game
// that is over: the seats are the local game's again.
void close_network_game(void);

// Rests ms milliseconds between two passes of a dialog. While a network
// game is on, the rest is taken in short slices with the link served
// between them, and ends as soon as the other copy's news came or a mouse
// button went down or up: the next pass shows the other's move, or makes
// this side's, at once, instead of up to a whole rest later.
void rest_between_passes(int ms);

// Reads "port N at A, B" (how a listener describes itself) into its port
// line and its addresses; a description of another form is one line.
NetworkWaitTexts hosting_texts(const std::string &description);

#endif
