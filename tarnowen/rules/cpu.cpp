// The computer player: its choice of cell, its millisecond clock and the
// pacing of its moves. It looks only at what a person sees: the numbers on
// open cells and the flags around them.
#include "platform/platform.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

namespace {

struct CELL_XY {
   int x;  // column
   int y;  // row
};

constexpr long ONE_MILLISECOND = 1193;  // timer ticks at 1193181 a second

// The drawn delay scaled by the pace, compared without a division so that no
// millisecond is lost to rounding: at pace 50 a delay of 999 runs out at 500.
// Wide arithmetic, since the clock keeps counting while nobody plays.
bool delay_has_run_out()
{
   return static_cast<long long>(cpu_time) * CPU_PACE_NORMAL >=
          static_cast<long long>(cpu_play_time) * cpu_pace;
}

// An open cell whose number says a mine is around it; an open cell with
// none around has nothing to guess from.
bool shows_open_number(int x, int y)
{
   return spoofed_mf[y][x] == COVER_OPEN && shows_number(mine_field[y][x]);
}

}  // namespace

int get_random_mf_cpu_play(int x, int y, int *out_x, int *out_y)
{
   int remaining = mines_around(mine_field[y][x]);
   CELL_XY candidates[8];
   int count = 0;

   // The neighbours become candidates in the order for_each_neighbour
   // visits them, which decides the cell the draw below picks.
   for_each_neighbour(y, x, [&](int ny, int nx) {
      if (spoofed_mf[ny][nx] != COVER_HIDDEN) {
         if (mine_field[ny][nx] == CELL_MINE)
            remaining--;  // a flagged mine
      } else {
         candidates[count++] = {nx, ny};
      }
   });

   // remaining is now the mines around this cell that are still covered.
   if (remaining <= 0 || count == 0)
      return 0;
   const CELL_XY &pick = candidates[rand_ex(0, count - 1)];
   *out_x = pick.x;
   *out_y = pick.y;
   return 1;
}

int get_cpu_play(int *x, int *y)
{
   CELL_XY covered[BOARD_SIZE * BOARD_SIZE];
   int n = 0;
   for (int row = 0; row < BOARD_SIZE; row++)
      for (int column = 0; column < BOARD_SIZE; column++)
         if (spoofed_mf[row][column] == COVER_HIDDEN)
            covered[n++] = {column, row};

   // With nothing covered there is no cell to pick; the list's first entry
   // would not be a cell of this board.
   if (n == 0)
      return 0;

   for (int row = 0; row < BOARD_SIZE; row++)
      for (int column = 0; column < BOARD_SIZE; column++)
         if (shows_open_number(column, row) && get_random_mf_cpu_play(column, row, x, y))
            return 1;

   const CELL_XY &pick = covered[rand_ex(0, n - 1)];
   *x = pick.x;
   *y = pick.y;
   return 1;
}

void increment_cpu_time(void)
{
   cpu_time++;
}

int init_counters(void)
{
   counter_install_int_ex(increment_cpu_time, ONE_MILLISECOND);
   return 0;
}

int cpu_may_move(void)
{
   const PLAYER &mover = player[turn];
   return is_computer_seat(mover) && !has_won(mover) && delay_has_run_out();
}

int cpu_move(int *row, int *column, int *flagged)
{
   int x = 0, y = 0;
   if (!get_cpu_play(&x, &y))
      return 0;
   int result = unspoof(y, x);
   // The delay is drawn the same way whether the move found a mine (and the
   // computer moves again) or passed the turn.
   cpu_time = 0;
   cpu_play_time = rand_ex(500, 1500);
   *row = y;
   *column = x;
   *flagged = result;
   return 1;
}

int cpu_idle_move(void)
{
   // The other levels choose in the engine (computer_idle_move).
   if (!cpu_may_move() || player[turn].type != PLAYER_CPU)
      return 0;
   int row, column, flagged;
   return cpu_move(&row, &column, &flagged);
}

void cpu_restart_after_person_flag(void)
{
   cpu_time = 0;
   cpu_play_time = rand_ex(500, 2000);
}
