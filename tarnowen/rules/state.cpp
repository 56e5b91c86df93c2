// The game state shared by the rules, the widgets and the screens, and the
// small helpers that read or reset it.
#include "tarnowen/rules/state.h"

#include <cstdlib>

PLAYER player[2] = {
   {PLAYER_HUMAN, 0, "Player1"},
   {PLAYER_CPU, 0, "Player2"},
};
int turn = 0;
int play_again = 0;
int sound_status = 1;
std::atomic<int> cpu_time{0};
int cpu_play_time = 0;
int cpu_pace = CPU_PACE_NORMAL;
int mine_field[BOARD_SIZE][BOARD_SIZE];
int spoofed_mf[BOARD_SIZE][BOARD_SIZE];

int rand_ex(int lo, int hi)
{
   if (hi < lo)
      return 0;
   // The span is computed in unsigned arithmetic so that even the widest
   // range cannot overflow; the game's own ranges are all small.
   unsigned span = static_cast<unsigned>(hi) - static_cast<unsigned>(lo) + 1u;
   unsigned r = static_cast<unsigned>(rand());
   if (span == 0)  // the whole int range
      return static_cast<int>(static_cast<unsigned>(lo) + r);
   return static_cast<int>(static_cast<unsigned>(lo) + r % span);
}

int get_unspoofed_bombs(void)
{
   int flagged = 0;
   for (auto &row : spoofed_mf)
      for (int cover : row)
         if (cover > COVER_OPEN)
            flagged++;
   return flagged;
}

void obfuscate_mine_field(void)
{
   for (auto &row : spoofed_mf)
      for (int &cover : row)
         cover = COVER_HIDDEN;
}

bool is_computer_seat(const PLAYER &seat)
{
   return seat.type == PLAYER_CPU || seat.type == PLAYER_SHARP || seat.type == PLAYER_CUNNING;
}

bool has_won(const PLAYER &seat)
{
   return seat.mines >= WIN_MINES;
}

void clear_player_scores(void)
{
   player[0].mines = 0;
   player[1].mines = 0;
}
