// The host's proof of fair play: a board laid with the crypto library's
// draws, the commitment to its layout sent before the first move, and the
// guest's check of the revealed layout against everything it was shown.
#ifndef TARNOWEN_NET_FAIR_BOARD_H
#define TARNOWEN_NET_FAIR_BOARD_H

#include "tarnowen/rules/state.h"

#include <cstddef>
#include <string>

namespace net {

// N bytes from the crypto library's generator (tokens, salts).
std::string random_bytes(std::size_t n);

// A new game's board for the host: the mines laid by the game's own pass
// scheme with every draw from the crypto library's generator (nothing a
// guest could guess or try all of), the numbers filled in, every cell
// covered, both seats at 0 flagged mines. The turn is left alone.
void lay_fair_board(void);

// The layout as REVEAL carries it: LAYOUT_MINE or the number of mines
// around, row by row.
std::string layout_text(const int field[BOARD_SIZE][BOARD_SIZE]);

// What a guest may see, as STATE carries it: covered, open with its number,
// or flagged by a seat, row by row.
std::string view_text(const int field[BOARD_SIZE][BOARD_SIZE], const int cover[BOARD_SIZE][BOARD_SIZE]);

// The commitment to LAYOUT: a hash of the game's label, the salt and the
// layout, COMMITMENT_BYTES long. Without the salt, a guest cannot try
// layouts against it.
std::string commit_layout(const std::string &salt, const std::string &layout);

// The guest's check at the end: the salt and layout give the commitment
// sent at the start, the layout is a real board (51 mines, every number
// the count of mines around it), and every cell of VIEW agrees with it (an
// open number is that number, a flag is on a mine). On failure, WHY says
// what disagreed.
bool check_reveal(const std::string &commitment, const std::string &salt, const std::string &layout,
                  const std::string &view, std::string &why);

}  // namespace net

#endif
