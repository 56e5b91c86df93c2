// "Cpu" as the engine program plays it: the game's old rule, on the visible
// position and with the level's own random numbers. A covered neighbour,
// chosen evenly, of the first number (row by row) that still has a covered
// mine around it; any covered cell when no number has.
#include "tarnowen/engine/levels.h"

#include <vector>

namespace {

struct CELL_XY {
   int x;  // column
   int y;  // row
};

// The order in which a number's neighbours become candidates, as the game's
// computer takes them.
constexpr CELL_XY DIRECTIONS[8] = {
   {-1, -1}, {-1, 0}, {0, -1}, {1, 1}, {1, 0}, {0, 1}, {-1, 1}, {1, -1},
};

}  // namespace

bool choose_cpu_move(const Position &p, EngineRandom &rng, int *column, int *row, std::string *why)
{
   std::vector<CELL_XY> covered;
   for (int y = 0; y < POSITION_SIDE; y++)
      for (int x = 0; x < POSITION_SIDE; x++)
         if (p.cells[y][x] == SEEN_COVERED)
            covered.push_back({x, y});
   if (covered.empty()) {
      *why = "no covered cell";
      return false;
   }

   for (int y = 0; y < POSITION_SIDE; y++) {
      for (int x = 0; x < POSITION_SIDE; x++) {
         if (!is_seen_number(p.cells[y][x]))
            continue;
         int remaining = p.cells[y][x] - '0';
         CELL_XY candidates[8];
         int count = 0;
         for (const CELL_XY &d : DIRECTIONS) {
            const int nx = x + d.x, ny = y + d.y;
            if (!is_on_position(ny, nx))
               continue;
            if (is_seen_flag(p.cells[ny][nx]))
               remaining--;
            else if (p.cells[ny][nx] == SEEN_COVERED)
               candidates[count++] = {nx, ny};
         }
         if (remaining > 0 && count > 0) {
            const CELL_XY &pick = candidates[rng.below(count)];
            *column = pick.x;
            *row = pick.y;
            return true;
         }
      }
   }
   const CELL_XY &pick = covered[rng.below(static_cast<int>(covered.size()))];
   *column = pick.x;
   *row = pick.y;
   return true;
}
