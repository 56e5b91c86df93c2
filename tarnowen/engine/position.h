// What a player sees of a game: the covers, the numbers shown on open cells,
// the flags in each colour, the flagged counts and the seat to move. Every
// computer level decides from this alone, never from the hidden board, and
// the engine program's "position" command carries exactly this.
#ifndef TARNOWEN_ENGINE_POSITION_H
#define TARNOWEN_ENGINE_POSITION_H

#include <string>

constexpr int POSITION_SIDE = 16;                             // rows and columns
constexpr int POSITION_CELLS = POSITION_SIDE * POSITION_SIDE;  // characters of CELLS

// The characters of a cell, as the protocol spells them.
constexpr char SEEN_COVERED = '.';
constexpr char SEEN_BLUE_FLAG = 'b';   // a mine flagged by the first seat
constexpr char SEEN_RED_FLAG = 'r';    // a mine flagged by the second seat
// An open cell shows '0' to '8', the mines around it.

struct Position {
   char cells[POSITION_SIDE][POSITION_SIDE];  // [row][column]
   int to_move;                                // 0 blue (first seat), 1 red
   int flagged[2];                             // mines each seat has flagged
};

inline bool is_seen_number(char cell) { return cell >= '0' && cell <= '8'; }
inline bool is_seen_flag(char cell) { return cell == SEEN_BLUE_FLAG || cell == SEEN_RED_FLAG; }
inline bool is_on_position(int row, int column)
{
   return row >= 0 && row < POSITION_SIDE && column >= 0 && column < POSITION_SIDE;
}

// The mines not yet flagged by either seat: 51 less both counts.
int mines_still_covered(const Position &position);
int covered_cells(const Position &position);

// Reads the four fields of the "position" command (T B R CELLS). Empty on
// success; else the reason, and *out is left as it was. Checks that T is b
// or r, that the counts are numbers from 0 to 26 matching the flags drawn,
// that CELLS has 256 known characters, that every number fits its
// neighbourhood (no more than covered and flagged neighbours, no fewer than
// flagged ones) and that the covered cells can hold the mines still hidden.
std::string parse_position(const std::string &seat, const std::string &blue,
                           const std::string &red, const std::string &cells, Position *out);

// The position as the protocol writes it: "T B R CELLS".
std::string position_text(const Position &position);

// The game's own board as the seat to move sees it.
Position position_from_game(void);

#endif
