// Boards for the computer levels' tests, drawn as text: what lies under
// the covers and what is open, with the numbers worked out as the game
// works them out.
#ifndef TESTS_SUPPORT_SEEN_BOARD_H
#define TESTS_SUPPORT_SEEN_BOARD_H

#include "tarnowen/engine/position.h"

#include <string>
#include <vector>

// One string per row, row 0 first, column 0 leftmost:
//   '.'  covered, no mine       '*'  covered mine
//   'o'  open (it shows its number)
//   'b'  mine flagged by blue   'r'  mine flagged by red
// Cells left out are `rest`. When the drawing holds fewer than 51 mines,
// the others are laid on covered cells ('.') from the last cell backwards,
// so a drawing keeps its open cells away from the bottom rows.
using Drawing = std::vector<std::string>;

struct SeenBoard {
   bool mine[POSITION_SIDE][POSITION_SIDE];  // what lies under every cell
   Position seen;                             // what the players see
};

SeenBoard draw_seen_board(const Drawing &rows, char rest = '.', int to_move = 0);

// Puts a drawn board into the game's state (mine_field, spoofed_mf, the
// seats' counts and the turn).
void put_on_game_board(const SeenBoard &board);

#endif
