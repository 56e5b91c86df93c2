// The network game: one game at a time between this copy and one other,
// hosted here or joined there, as the "Network" screen and the game screen
// drive it. The host is the blue seat (player[0]) and holds the only mine
// field; the guest is the red seat (player[1]) and sees only what has been
// uncovered.
//
// Both sides show the game through the very globals a local game uses, so
// the board and the panel draw a network game unchanged:
//   host:  mine_field, spoofed_mf, turn and player[].mines are the real
//          game, changed by unspoof for both players' moves;
//   guest: spoofed_mf holds what the host has shown (covered, open, a flag
//          in its finder's colour), mine_field the number of every open
//          cell (covered cells hold 0 and a flag CELL_MINE), turn and
//          player[].mines follow each move the host reports.
// On both, player[0].name is the host's name and player[1].name the
// guest's, and both seats are of type PLAYER_HUMAN, so the computer never
// moves. net_game_close() puts the seats and the turn back as they were
// before the network game began, so the stored settings never learn of it.
//
// Nothing here blocks or starts a thread: net_game_poll() does the work of a
// pass (the link's I/O, timeouts, heartbeats) and returns at once, and is
// meant to be called on every pass of whichever dialog is showing, the win
// announcement and every message box included, so the link is served while
// a player takes their time.
#ifndef TARNOWEN_NET_NET_GAME_H
#define TARNOWEN_NET_NET_GAME_H

#include "tarnowen/net/transport.h"

#include <functional>
#include <memory>
#include <string>

// How long the other side may stay silent before its link counts as lost,
// how long a lost guest has to take its seat back, and how long a new link
// may take to say hello.
constexpr int NET_SILENCE_MS = 8000;
constexpr int NET_COMEBACK_SECONDS = 60;
constexpr int NET_HELLO_TIMEOUT_MS = 10000;

// Which side this copy is.
enum class NetRole {
   NONE,   // no network game
   HOST,   // lays the board, seat 0 (blue)
   GUEST,  // joined, seat 1 (red)
};

// Where the network game stands, for the screen to show.
enum class NetPhase {
   OFF,         // no network game (before net_game_host/join, after close)
   WAITING,     // host: the listener waits for a guest; net_game_status()
                // gives "Waiting for a player on port N" and the addresses
   CONNECTING,  // guest: looking up, connecting, saying hello;
                // "Connecting to ADDRESS"
   PLAYING,     // a game is under way
   OVER,        // the game has been won (and, on the guest, the host's board
                // checked); Play Again may be asked
   AWAY,        // the other's link was lost: the host waits for the guest to
                // come back, the guest tries to go back;
                // net_game_seconds_left() counts down from 60
   ENDED,       // the network game is over for good; net_game_end_reason()
                // says why; only net_game_close() is left to call
};

// What happened during a poll, for the screen to act on, oldest first.
enum class NetEventKind {
   CONNECTED,   // both hellos exchanged: open the game screen (text: the
                // other's name)
   STARTED,     // a new game begins: the board is all covered, turn is the
                // first mover; redraw board and panel
   MOVED,       // a move was made, by either player: redraw board and
                // panel (its sound has been played already)
   GAME_OVER,   // the game is won and may be recorded now, under both names
                // as a local game is; the winner is net_game_winner(). On
                // the guest it comes only once the host's revealed board
                // agreed with everything shown
   AGAIN_WISH,  // the other chose Play Again ("NAME wants to play again")
   AWAY,        // the other's link was lost ("Waiting for NAME to come back")
   BACK,        // the other is back; the game goes on where it was
   NOTICE,      // something to tell the player while the game goes on
                // (host: "A copy of Tarnowen of a different version called
                // and was turned away")
   ENDED,       // the network game is over; text is the reason ("NAME left
                // the game", "the host's board did not match what it
                // showed", "that copy of Tarnowen is a different version",
                // "NAME did not come back within 60 seconds", ...). Nothing
                // of an unfinished game is recorded
};

struct NetEvent {
   NetEventKind kind;
   std::string text;  // in words for the player; may be empty for MOVED
};

// Makes a new Link to the host: the guest calls it to join and again to go
// back after a lost link (for TCP: [address] { return net::connect_tcp(address); }).
using NetDialer = std::function<std::unique_ptr<net::Link>()>;

// Starts hosting with LISTENER (already listening; a failed one ends the
// game at the first poll with its why_failed()) under LOCAL_NAME, cut and
// checked like a typed name. The phase becomes WAITING. Ends any network
// game before it as net_game_close() does.
void net_game_host(std::unique_ptr<net::Listener> listener, const std::string &local_name);

// Starts joining through DIAL under LOCAL_NAME. ADDRESS is what the screens
// show ("Connecting to ADDRESS"). RESUME_TOKEN, when not empty, is the token
// of an earlier welcome (net_game_resume_token()) to take back a seat the
// host still keeps, after this copy was started again. The phase becomes
// CONNECTING.
void net_game_join(NetDialer dial, const std::string &address, const std::string &local_name,
                   const std::string &resume_token = "");

// The work of one pass: the link's I/O, the other's messages, hello and
// silence timeouts, heartbeats, the countdown of a lost link, a guest's
// tries to go back. Never blocks. Gives true when something the screen
// shows changed (the board, the panel, the phase or its text).
bool net_game_poll(void);

// Takes the oldest event not yet taken; false when there is none.
bool net_game_next_event(NetEvent &event);

NetPhase net_game_phase(void);
NetRole net_game_role(void);

// The seat this copy plays: 0 on the host, 1 on the guest.
int net_game_local_seat(void);

// The other player's name, from its hello (empty until then).
std::string net_game_other_name(void);

// The line the screen shows for the phase: "Waiting for a player on port N
// at ADDRESSES", "Connecting to ADDRESS", "Waiting for NAME to come back
// (N)", "Waiting for NAME" (this side chose Play Again), "NAME wants to play
// again", or empty while a game is simply under way.
std::string net_game_status(void);

// Seconds left for the other to come back while AWAY (60 down to 0).
int net_game_seconds_left(void);

// Why the network game ended (ENDED), in the player's words.
std::string net_game_end_reason(void);

// True when a press on the board is a move now: a game is PLAYING, it is
// this side's turn, and (guest) no move of its own waits for the host's
// answer.
bool net_game_may_press(void);

// A local press on (row, column). When net_game_may_press() and the cell is
// covered: the host makes the move with unspoof (its sound is played) and
// tells the guest what became visible; the guest sends the move and shows
// it when the host's answer comes (a MOVED event). Gives true when the
// board changed at once (host only). Anything else does nothing.
bool net_game_press(int row, int column);

// The seat that won the game that is OVER (-1 while none has).
int net_game_winner(void);

// "Play Again" chosen here: tells the other side. When the other has chosen
// it too, the host lays a new board and both get STARTED; the first move
// alternates between the host and the guest from one game to the next.
void net_game_play_again(void);
bool net_game_local_wants_again(void);
bool net_game_other_wants_again(void);

// Leaving (Esc, Quit, the window's close button): says goodbye, which ends
// the game on the other side at once ("NAME left the game"), and closes the
// link. The phase becomes ENDED.
void net_game_leave(void);

// Ends the network game here (saying goodbye first if the link is still
// up), drops the link and the listener, clears the events and puts the
// seats (names, types, flagged mines) and the turn back as they were before
// net_game_host or net_game_join. The phase becomes OFF.
void net_game_close(void);

// Guest: the resume token the host's welcome gave (empty before it), for a
// caller that wants to come back after starting this copy again.
std::string net_game_resume_token(void);

#endif
