// "Sharp": uncovers the covered cell most likely to hold a mine, from the
// exact chances of the visible position; among equal chances it draws one.
#include "tarnowen/engine/levels.h"
#include "tarnowen/engine/solver.h"

#include <vector>

// Chances this close count as the same: they come from sums of ratios, and
// two cells a pattern makes alike should not differ by rounding.
constexpr double SAME_CHANCE = 1e-9;

bool choose_sharp_move(const Position &p, EngineRandom &rng, int *column, int *row, std::string *why)
{
   if (covered_cells(p) == 0) {
      *why = "no covered cell";
      return false;
   }
   const MineOdds odds = solve_mine_odds(p);
   if (!odds.consistent) {
      *why = "no placement of the hidden mines fits the numbers shown";
      return false;
   }
   double best = -1.0;
   std::vector<int> ties;
   for (int r = 0; r < POSITION_SIDE; r++) {
      for (int c = 0; c < POSITION_SIDE; c++) {
         const double chance = odds.mine[r][c];
         if (chance < 0.0)
            continue;
         if (chance > best + SAME_CHANCE) {
            best = chance;
            ties.clear();
         }
         if (chance >= best - SAME_CHANCE)
            ties.push_back(r * POSITION_SIDE + c);
      }
   }
   const int pick = ties[rng.below(static_cast<int>(ties.size()))];
   *row = pick / POSITION_SIDE;
   *column = pick % POSITION_SIDE;
   return true;
}
