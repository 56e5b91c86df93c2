// The network game's messages as data: one line of text in, a checked
// Message or the reason it is refused out, and back. Nothing here knows of
// links, sockets or the game's globals, so every rule about what a peer may
// send is tested on plain strings (and fuzzed).
//
// A line is words separated by single spaces, in printable ASCII except
// the name at the end of a HELLO (UTF-8, no control characters). Numbers are
// decimal without leading zeros; every number and every cell is checked
// against its range here, before anything reads it.
#ifndef TARNOWEN_NET_MESSAGES_H
#define TARNOWEN_NET_MESSAGES_H

#include "tarnowen/rules/state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net {

// The word every hello starts with after HELLO, and the version of the
// language spoken after it. A hello of another version is read only as far
// as its version, so that both sides can say so in words.
constexpr const char *GAME_WORD = "tarnowen";
constexpr int PROTOCOL_VERSION = 1;
constexpr int MAX_VERSION = 999999;

// Bytes of a token and of a salt, and of the commitment hash; each travels
// as twice as many lower-case hexadecimal digits.
constexpr std::size_t TOKEN_BYTES = 32;
constexpr std::size_t SALT_BYTES = 32;
constexpr std::size_t COMMITMENT_BYTES = 32;

// Games one link may play: the game number of GAME runs from 1 to this.
constexpr int MAX_GAME_NUMBER = 1000000;

// The cells of a board, row by row, as they travel in STATE and REVEAL.
constexpr int CELLS = BOARD_SIZE * BOARD_SIZE;

// One cell as a side sees it: in a view (STATE and MOVED) a covered cell,
// an open cell with its number, or a mine flagged by seat 0 or seat 1; in a
// layout (REVEAL) a mine or a number.
constexpr char SHOWN_COVERED = '#';  // '0'..'8': open, that many mines around
constexpr char SHOWN_FLAG_0 = 'b';   // flagged by seat 0 (blue)
constexpr char SHOWN_FLAG_1 = 'r';   // flagged by seat 1 (red)
constexpr char LAYOUT_MINE = '*';    // '0'..'8': no mine, that many around

// The flag of a seat in a view.
char shown_flag(int seat);
// The seat whose flag SHOWN is, or -1 when it is no flag.
int flag_seat(char shown);
bool is_shown_number(char shown);

enum class MsgKind {
   HELLO,    // both, first: HELLO tarnowen VERSION ROLE TOKEN NAME
   WELCOME,  // host: WELCOME TOKEN, the guest's seat is taken or taken back
   GAME,     // host: GAME NUMBER FIRST COMMITMENT, a new game (or the one
             // going on, after a guest came back)
   STATE,    // host: STATE TURN VIEW, right after GAME: what the guest may see
   MOVE,     // guest: MOVE ROW COLUMN, a press on its turn
   MOVED,    // host: MOVED ROW COLUMN CELLS, a move made and what it showed
   REVEAL,   // host: REVEAL SALT LAYOUT, at the end of a game
   AGAIN,    // both: AGAIN, this side wants to play again
   PING,     // both: PING, the link is alive
   BYE,      // both: BYE REASON, the link closes now
};

enum class Role { HOST, GUEST };

// Why a BYE closes the link.
enum class ByeReason {
   LEFT,     // "left": the player left the game
   VERSION,  // "version": the other's hello named another version
   BUSY,     // "busy": the host already has a guest (or the token was wrong)
   FAULT,    // "fault": the other broke the rules of the language
   OTHER,    // any other word, from a later version
};

// One newly visible cell of a MOVED.
struct ShownCell {
   int row;
   int column;
   char shown;  // '0'..'8', SHOWN_FLAG_0 or SHOWN_FLAG_1
};

struct Message {
   MsgKind kind = MsgKind::PING;
   // HELLO. A hello of another version than PROTOCOL_VERSION carries only
   // version; role, token and name are left empty.
   int version = PROTOCOL_VERSION;
   Role role = Role::HOST;
   std::string name;   // cut to PLAYER_NAME_SIZE - 1 bytes, never empty
   // HELLO (the guest's, "-" on the wire when empty) and WELCOME.
   std::string token;  // TOKEN_BYTES bytes, or empty
   // GAME.
   int game = 1;
   int first = 0;      // the seat that moves first
   std::string commitment;  // COMMITMENT_BYTES bytes
   // STATE.
   int turn = 0;
   std::string view;   // CELLS characters
   // MOVE and MOVED.
   int row = 0;
   int column = 0;
   std::vector<ShownCell> cells;  // MOVED: 1 to CELLS, no cell twice,
                                  // the pressed cell among them
   // REVEAL.
   std::string salt;   // SALT_BYTES bytes
   std::string layout; // CELLS characters
   // BYE.
   ByeReason reason = ByeReason::LEFT;
};

// Reads one line (without its newline). Gives true and fills OUT, or false
// and writes WHY in words for the player, naming what was wrong ("the other
// copy sent an unknown message", "... a MOVE with a cell off the board").
bool parse_message(const std::string &line, Message &out, std::string &why);

// The line for MSG (without its newline); parse_message reads it back the
// same. MSG must be well formed (as parse_message would give it).
std::string format_message(const Message &msg);

// Short-hands for the messages without many fields.
Message hello_message(Role role, const std::string &name, const std::string &token);
Message move_message(int row, int column);
Message bye_message(ByeReason reason);
Message simple_message(MsgKind kind);  // AGAIN, PING

// A name as a typed name is kept: cut to at most PLAYER_NAME_SIZE - 1 bytes
// without splitting a UTF-8 character. Gives false (and leaves OUT alone)
// for a name that is empty, is not UTF-8, or holds a control character.
bool checked_name(const std::string &name, std::string &out);

// Bytes to lower-case hexadecimal and back (false for odd length or a
// character that is not a lower-case hexadecimal digit).
std::string to_hex(const std::string &bytes);
bool from_hex(const std::string &hex, std::string &bytes);

}  // namespace net

#endif
