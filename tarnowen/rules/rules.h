// The rules of a game: laying out a board, a move with its flood fill, and
// the computer player's choice of cell and pacing. No drawing happens here;
// the sounds of a move go through move_sound.h (play_move_sound), and
// the clock and timer through platform.h.
#ifndef TARNOWEN_RULES_H
#define TARNOWEN_RULES_H

// Board generation: always called together, in this order, by new_board.
void set_rand_mine_field(void);   // seeds with board_clock(NULL), places the 51 mines
void organize_mine_field(void);   // every other cell: 1 + neighbouring mines
// The laying itself, for set_rand_mine_field and for a board whose draws
// come from elsewhere (a network host's): clears mine_field and places the
// 51 mines by the pass scheme, each draw a value from lo to hi inclusive.
void lay_mines(int (*draw)(int lo, int hi));

// A new game's board: lays the mines, numbers the other cells, covers every
// cell and sets both seats to 0 flagged mines. The turn is left alone.
void new_board(void);

// One move on (row, column). 1 when it flagged a covered mine, else 0.
int unspoof(int row, int column);
void unspoof_block(int row, int column);

// The computer's choice: writes the column to *x and the row to *y.
// Returns 1 when a cell was chosen, 0 when no covered cell is left (then
// *x and *y are left as they were).
int get_cpu_play(int *x, int *y);
int get_random_mf_cpu_play(int x, int y, int *out_x, int *out_y);

// The millisecond clock of the computer's pacing.
int init_counters(void);
void increment_cpu_time(void);

// The pacing rule, as the board widget carries it out.
// True when the seat to move is the computer (at any level), has fewer than WIN_MINES flags
// and its delay has run out at the chosen pace: cpu_time * 100 reaches
// cpu_play_time * cpu_pace. The delays are drawn the same at every pace.
int cpu_may_move(void);
// On an idle pass: makes "Cpu"'s move when cpu_may_move() holds, the seat
// to move is "Cpu" and a covered cell is left, then restarts the clock with a delay of 500 to 1500
// ms. Returns 1 when a move was made (the board must be redrawn).
int cpu_idle_move(void);
// The move itself, without the pacing test: picks a cell, uncovers it and
// restarts the clock with a delay of 500 to 1500 ms. Writes the cell and
// unspoof's result (1: a mine was flagged). Returns 0 and makes no move when
// no covered cell is left.
int cpu_move(int *row, int *column, int *flagged);
// After a person's press flagged a mine: the computer waits 500 to 2000 ms.
void cpu_restart_after_person_flag(void);

#endif
