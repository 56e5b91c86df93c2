// A whole game of the computer against itself, played from a chosen seed
// with the game's own rules and pacing, written out move by move.
#ifndef TARNOWEN_CPU_GAME_H
#define TARNOWEN_CPU_GAME_H

#include <string>

// Lays out the board that a clock reading of `seed` gives, seats the
// computer twice, lets player 0 move first and plays until a player has
// WIN_MINES flags. Before every move the clock advances a millisecond at a
// time until the pacing rule lets the computer move, at the current
// cpu_pace; when `waited_ms` is given it receives the milliseconds waited in
// all. Sound is off. Overwrites the game state (boards, seats, turn, clock) and
// leaves it as the game ended. One line per move, then the winner:
//   move 1: player 0 row 3 column 7 flagged 0 turn 1 mines 0 0
//   winner: player 0 with 26 mines to 19
std::string play_cpu_game(unsigned seed, long *waited_ms = nullptr);

#endif
