// The game's computer seats at every level: the board widget's idle pass
// asks here for the computer's move. "Cpu" moves by the rules' own code
// exactly as always; the other levels decide in-process from the visible
// position, with their own random numbers for their choices and waits.
#ifndef TARNOWEN_ENGINE_COMPUTER_SEAT_H
#define TARNOWEN_ENGINE_COMPUTER_SEAT_H

#include "tarnowen/engine/engine_random.h"

// On an idle pass: when the seat to move is the computer (any level) and
// its delay has run out at the chosen pace, makes its move and restarts the
// clock with a delay of 500 to 1500 ms. Returns 1 when a move was made (the
// board must be redrawn).
int computer_idle_move(void);

// The move itself, without the pacing test, as cpu_move does it for "Cpu":
// writes the cell and unspoof's result. Returns 0 and makes no move when the
// seat is a person or no covered cell is left.
int computer_move(int *row, int *column, int *flagged);

// The generator of the levels' choices and waits in the game. Seeded from
// the system at the first use; tests seed it to repeat a game.
EngineRandom &seat_random(void);

#endif
