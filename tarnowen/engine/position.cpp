// The visible position: reading it from the protocol's words, writing it
// back, and taking it from the game's board without looking under a cover.
#include "tarnowen/engine/position.h"

#include "tarnowen/rules/state.h"

#include <cstdlib>

namespace {

// Carries a board between three forms: the protocol's words, the Position struct and the game's
// own globals. Reading from words goes from the cheap checks to those that need the whole board:
// each field's shape first, then the flags drawn against the counts, then the numbers and the
// hidden mines. Everything is gathered in a local Position, which reaches the caller only after
// the last check. Taking the position from the game runs none of these checks and copies what the
// globals hold.
bool is_count(const std::string &text, int *value)
{
   // The limit of two characters also keeps atoi within range. "07" passes as 7, while "007" and
   // the empty text are refused.
   if (text.empty() || text.size() > 2)
      return false;
   for (char c : text)
      if (c < '0' || c > '9')
         return false;
   *value = std::atoi(text.c_str());
   return *value <= WIN_MINES;
}

bool is_known_cell(char cell)
{
   // A '9' is refused here, since a cell has at most eight neighbours.
   return cell == SEEN_COVERED || is_seen_flag(cell) || is_seen_number(cell);
}

// An open number must lie between its flagged neighbours and its flagged
// and covered ones together; anything else no board can show.
std::string check_numbers(const Position &p)
{
   for (int row = 0; row < POSITION_SIDE; row++) {
      for (int column = 0; column < POSITION_SIDE; column++) {
         const char cell = p.cells[row][column];
         if (!is_seen_number(cell))
            continue;
         int flags = 0, covered = 0;
         for (int dr = -1; dr <= 1; dr++)
            for (int dc = -1; dc <= 1; dc++) {
               const int r = row + dr, c = column + dc;
               // Cells at the edge have fewer neighbours, three in a corner, so the range test
               // must come before the array is read.
               if ((dr || dc) && is_on_position(r, c)) {
                  flags += is_seen_flag(p.cells[r][c]);
                  covered += p.cells[r][c] == SEEN_COVERED;
               }
            }
         const int shown = cell - '0';
         // A 3 with one flagged and one covered neighbour fails, as 3 > 1 + 1; a 1 beside two
         // flags fails, as 1 < 2.
         if (shown < flags || shown > flags + covered)
            return "the " + std::string(1, cell) + " at column " + std::to_string(column) +
                   " row " + std::to_string(row) + " has " + std::to_string(flags) +
                   " flagged and " + std::to_string(covered) + " covered neighbours";
      }
   }
   return "";
}

}  // namespace

int mines_still_covered(const Position &position)
{
   return MINE_COUNT - position.flagged[0] - position.flagged[1];
}

int covered_cells(const Position &position)
{
   int covered = 0;
   for (const auto &row : position.cells)
      for (char cell : row)
         covered += cell == SEEN_COVERED;
   return covered;
}

std::string parse_position(const std::string &seat, const std::string &blue,
                           const std::string &red, const std::string &cells, Position *out)
{
   Position p;
   if (seat != "b" && seat != "r")
      return "the seat to move is b or r, not " + seat;
   p.to_move = seat == "b" ? 0 : 1;
   if (!is_count(blue, &p.flagged[0]))
      return "blue's count is a number from 0 to 26, not " + blue;
   if (!is_count(red, &p.flagged[1]))
      return "red's count is a number from 0 to 26, not " + red;
   // The loop below indexes the text up to POSITION_CELLS - 1, so the length has to be settled
   // first.
   if (cells.size() != POSITION_CELLS)
      return "the cells are 256 characters, not " + std::to_string(cells.size());

   int blue_flags = 0, red_flags = 0;
   for (int i = 0; i < POSITION_CELLS; i++) {
      const char cell = cells[i];
      if (!is_known_cell(cell))
         return "the cell at column " + std::to_string(i % POSITION_SIDE) + " row " +
                std::to_string(i / POSITION_SIDE) + " is not one of . 0-8 b r";
      blue_flags += cell == SEEN_BLUE_FLAG;
      red_flags += cell == SEEN_RED_FLAG;
      // The text runs row by row: character 35 is row 2, column 3.
      p.cells[i / POSITION_SIDE][i % POSITION_SIDE] = cell;
   }
   if (blue_flags != p.flagged[0])
      return "blue's count is " + blue + " but " + std::to_string(blue_flags) + " b are drawn";
   if (red_flags != p.flagged[1])
      return "red's count is " + red + " but " + std::to_string(red_flags) + " r are drawn";
   // This waits until all cells are filled in, because a number's neighbours in the next row come
   // later in the text.
   const std::string number_fault = check_numbers(p);
   if (!number_fault.empty())
      return number_fault;
   // With 20 and 21 mines flagged, 10 of the 51 are still hidden, so 9 covered cells are too few.
   if (covered_cells(p) < mines_still_covered(p))
      return std::to_string(mines_still_covered(p)) + " mines are still hidden under " +
             std::to_string(covered_cells(p)) + " covered cells";
   *out = p;
   return "";
}

std::string position_text(const Position &position)
{
   std::string text = position.to_move == 0 ? "b " : "r ";
   text += std::to_string(position.flagged[0]) + " " + std::to_string(position.flagged[1]) + " ";
   // A row has no terminating null, so its length must be passed.
   for (const auto &row : position.cells)
      text.append(row, POSITION_SIDE);
   return text;
}

Position position_from_game(void)
{
   Position p;
   p.to_move = turn;
   p.flagged[0] = p.flagged[1] = 0;
   // BOARD_SIZE must equal POSITION_SIDE: a smaller board would leave cells unset, a larger one
   // would write past the array.
   for (int row = 0; row < BOARD_SIZE; row++) {
      for (int column = 0; column < BOARD_SIZE; column++) {
         const int cover = spoofed_mf[row][column];
         char &seen = p.cells[row][column];
         if (cover == COVER_HIDDEN) {
            seen = SEEN_COVERED;  // what lies under it is not looked at
         } else if (cover == COVER_OPEN) {
            // The field of an open cell holds its number plus one: a stored 1 shows as '0', a
            // stored 4 as '3'.
            seen = static_cast<char>('0' + mine_field[row][column] - 1);
         } else {
            const int seat = cover - COVER_FLAG_BASE;
            seen = seat == 0 ? SEEN_BLUE_FLAG : SEEN_RED_FLAG;
            p.flagged[seat == 0 ? 0 : 1]++;
         }
      }
   }
   return p;
}
