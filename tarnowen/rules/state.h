// The game state shared by the rules, the game screen and the shell: the
// board, its cover map, the two seats, the turn and the computer's clock.
#ifndef TARNOWEN_STATE_H
#define TARNOWEN_STATE_H

#include <atomic>

constexpr int BOARD_SIZE = 16;      // rows and columns of the board
constexpr int MINE_COUNT = 51;      // mines on every board
constexpr int WIN_MINES = 26;       // flagged mines that win a game

// A cell of mine_field: CELL_MINE, or 1 + the mines among its neighbours
// (CELL_EMPTY when there are none).
constexpr int CELL_EMPTY = 1;       // no mine around
constexpr int CELL_MINE = 11;       // a mine

// The value of a cell without a mine that has mines_around mines around it.
constexpr int count_value(int mines_around) { return CELL_EMPTY + mines_around; }
// The mines around a cell without a mine.
constexpr int mines_around(int value) { return value - CELL_EMPTY; }
// True for a cell without a mine: its value counts the mines around it.
constexpr bool holds_count(int value) { return value >= CELL_EMPTY && value < CELL_MINE; }
// True for a cell with a mine around it: open, it shows their number.
constexpr bool shows_number(int value) { return holds_count(value) && value != CELL_EMPTY; }

constexpr int COVER_HIDDEN = 0;     // spoofed_mf: still covered
constexpr int COVER_OPEN = 1;       // spoofed_mf: uncovered, never a mine
constexpr int COVER_FLAG_BASE = 2;  // spoofed_mf: 2 + p, flagged by player p
constexpr int PLAYER_HUMAN = 0;     // PLAYER::type: a person
constexpr int PLAYER_CPU = 1;       // PLAYER::type: the computer
constexpr int PLAYER_SHARP = 2;     // PLAYER::type: the computer, reckoning the chances
constexpr int PLAYER_CUNNING = 3;   // PLAYER::type: the computer, weighing what a miss gives away

constexpr int PLAYER_NAME_SIZE = 40;  // bytes of a name, terminator included
constexpr int CPU_PACE_NORMAL = 100;  // cpu_pace: the normal waits in full
constexpr int CPU_PACE_FASTEST = 1;      // cpu_pace: a hundredth of them

struct PLAYER {
   int type;                     // PLAYER_HUMAN or PLAYER_CPU
   int mines;                    // mines flagged in this game
   char name[PLAYER_NAME_SIZE];  // NUL-terminated, at most 39 bytes
};

extern PLAYER player[2];         // start-up, set-up screen; unspoof and clear_player_scores write mines
extern int turn;                 // unspoof; the set-up screen resets it to 0
extern int play_again;           // the score panel's win announcement
extern int sound_status;         // start-up and the sound toggle
extern std::atomic<int> cpu_time;  // timer callback counts; the computer's pacing resets
extern int cpu_play_time;        // the computer's pacing
// The share of each drawn delay, in percent, that the computer waits: 100 is
// the normal pace, 1 a hundred times faster. Start-up reads it from the
// settings (1 to 100); only the pacing rule reads it.
extern int cpu_pace;
extern int mine_field[BOARD_SIZE][BOARD_SIZE];  // board generation
extern int spoofed_mf[BOARD_SIZE][BOARD_SIZE];  // obfuscate_mine_field and unspoof

// True when (row, column) is a cell of the board.
constexpr bool is_on_board(int row, int column)
{
   return row >= 0 && row < BOARD_SIZE && column >= 0 && column < BOARD_SIZE;
}

// Calls visit(row, column) for each of the cell's neighbours on the board,
// in the order the computer takes them as candidates: up left, left, up,
// down right, right, down, down left, up right. Only the computer depends
// on the order, which decides the cell its draw picks.
template <typename Visit>
void for_each_neighbour(int row, int column, Visit visit)
{
   static constexpr int steps[8][2] = {   // rows, columns
      {-1, -1}, {0, -1}, {-1, 0}, {1, 1}, {0, 1}, {1, 0}, {1, -1}, {-1, 1},
   };
   for (const auto &step : steps) {
      const int r = row + step[0], c = column + step[1];
      if (is_on_board(r, c))
         visit(r, c);
   }
}

// lo + (rand() mod (hi - lo + 1)); 0 without drawing when hi < lo.
int rand_ex(int lo, int hi);

// Mines flagged so far by both players together.
int get_unspoofed_bombs(void);

// Covers every cell again; mine_field is untouched.
void obfuscate_mine_field(void);

// Both seats back to 0 flagged mines; names and types stay.
void clear_player_scores(void);

// True once the seat has flagged WIN_MINES mines: the one test of a win, for
// the score panel, the recording of results, the computer and the tools.
bool has_won(const PLAYER &seat);

// True when the computer plays the seat, at any of its levels ("Cpu" or
// one that reckons the chances): the one test of a computer seat.
bool is_computer_seat(const PLAYER &seat);

#endif
