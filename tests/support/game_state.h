// The game state that the rules, the widgets and the screens share, put
// back to a fresh game's start between tests.
#ifndef TESTS_SUPPORT_GAME_STATE_H
#define TESTS_SUPPORT_GAME_STATE_H

// Seat 0 to move, no win announced, sound on, the computer's clock and its
// delay at 0, both seats at 0 flagged mines. The seats' names and types,
// and the boards, are each test's own.
void reset_game_state();

#endif
