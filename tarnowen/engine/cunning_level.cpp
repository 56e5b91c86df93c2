// "Cunning": like "Sharp" it goes for the likely mines, but it reckons them
// knowing how the game lays its boards (more mines in the top rows: the
// rows' odds weigh every placement, GAME_BOARD_ROWS), and it also weighs
// what a miss hands the other seat. A safe cell that opens shows a number
// or floods an area, and the other player moves next on what it shows; a
// cell whose opening would give away sure mines costs more than its chance
// of a mine is worth. Each candidate is tried on boards drawn from those
// chances: the cell is opened there, and the other seat's position is
// solved to count the sure mines and the best chance it would be given.
#include "tarnowen/engine/levels.h"
#include "tarnowen/engine/solver.h"

#include <algorithm>
#include <vector>

namespace {

constexpr double SURE = 1.0 - 1e-9;      // a chance this high is a sure mine
constexpr double CANDIDATE_MARGIN = 0.15;  // how far below the best a candidate may lie
constexpr int MOST_CANDIDATES = 10;
constexpr int BOARDS = 12;               // drawn boards per candidate
constexpr int KEPT_PLACEMENTS = 24;      // per group and mine count, to draw from
// The other seat's positions are solved on a smaller budget: they are many,
// and an estimate there only blurs one candidate's cost.
constexpr long REPLY_STEPS = 30000;
// What a turn is worth to a player whose best chance is q, in mines: the
// sure ones, then about q + q^2 + ... for the run of finds that may follow,
// held below a few mines.
constexpr double LONGEST_RUN = 3.0;

double run_worth(double best)
{
   return best >= SURE ? LONGEST_RUN : std::min(best / (1.0 - best), LONGEST_RUN);
}

struct Candidate {
   int cell;
   double chance;
   double reply = 0.0;  // the other seat's worth after a miss, on average
   int boards = 0;
};

// Opens (row, column) on a drawn board as the game would: a number, or an
// empty area with the numbers around it.
void open_on(Position &p, const bool mines[POSITION_SIDE][POSITION_SIDE], int row, int column)
{
   std::vector<int> todo = {row * POSITION_SIDE + column};
   while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      const int r = at / POSITION_SIDE, c = at % POSITION_SIDE;
      if (p.cells[r][c] != SEEN_COVERED || mines[r][c])
         continue;
      int around = 0;
      for (int dr = -1; dr <= 1; dr++)
         for (int dc = -1; dc <= 1; dc++)
            if ((dr || dc) && is_on_position(r + dr, c + dc))
               around += mines[r + dr][c + dc];
      p.cells[r][c] = static_cast<char>('0' + around);
      if (around != 0)
         continue;
      for (int dr = -1; dr <= 1; dr++)
         for (int dc = -1; dc <= 1; dc++)
            if ((dr || dc) && is_on_position(r + dr, c + dc))
               todo.push_back((r + dr) * POSITION_SIDE + c + dc);
   }
}

// The other seat's worth of the position after a miss: its sure mines and
// the run its best remaining chance promises.
double reply_worth(const Position &after, const RowOdds *rows)
{
   const MineOdds odds = solve_mine_odds(after, REPLY_STEPS, rows);
   if (!odds.consistent)
      return 0.0;
   int sure = 0;
   double best = 0.0;
   for (const auto &row : odds.mine)
      for (double chance : row) {
         if (chance >= SURE)
            sure++;
         else
            best = std::max(best, chance);
      }
   return sure + run_worth(best);
}

std::vector<Candidate> candidates_of(const MineOdds &odds, EngineRandom &rng)
{
   std::vector<Candidate> numbered;
   double best = 0.0;
   for (const auto &row : odds.mine)
      for (double chance : row)
         best = std::max(best, chance);
   for (int at = 0; at < POSITION_CELLS; at++) {
      const double chance = odds.mine[at / POSITION_SIDE][at % POSITION_SIDE];
      if (chance < 0.0 || chance < best - CANDIDATE_MARGIN)
         continue;
      numbered.push_back({at, chance});
   }
   // Shuffled before the sort, so that equal chances come in a drawn order.
   for (std::size_t i = numbered.size(); i > 1; i--)
      std::swap(numbered[i - 1], numbered[rng.below(static_cast<int>(i))]);
   std::stable_sort(numbered.begin(), numbered.end(),
                    [](const Candidate &a, const Candidate &b) { return a.chance > b.chance; });
   if (numbered.size() > MOST_CANDIDATES)
      numbered.resize(MOST_CANDIDATES);
   return numbered;
}

bool cunning_move(const Position &p, EngineRandom &rng, int *column, int *row, std::string *why,
                  const RowOdds *rows)
{
   if (covered_cells(p) == 0) {
      *why = "no covered cell";
      return false;
   }
   const PositionSolver solver(p, SOLVER_DEFAULT_STEPS, KEPT_PLACEMENTS, &rng, rows);
   const MineOdds &odds = solver.odds();
   if (!odds.consistent) {
      *why = "no placement of the hidden mines fits the numbers shown";
      return false;
   }

   std::vector<Candidate> candidates = candidates_of(odds, rng);
   // A sure mine costs nothing: take it.
   if (candidates.front().chance >= SURE || candidates.size() == 1) {
      *row = candidates.front().cell / POSITION_SIDE;
      *column = candidates.front().cell % POSITION_SIDE;
      return true;
   }

   bool mines[POSITION_SIDE][POSITION_SIDE];
   for (int b = 0; b < BOARDS; b++) {
      if (!solver.sample_board(rng, mines))
         break;
      for (Candidate &candidate : candidates) {
         const int r = candidate.cell / POSITION_SIDE, c = candidate.cell % POSITION_SIDE;
         if (mines[r][c])
            continue;
         Position after = p;
         after.to_move = 1 - p.to_move;
         open_on(after, mines, r, c);
         candidate.reply += reply_worth(after, rows);
         candidate.boards++;
      }
   }

   // A find is worth the mine and the turn kept; a miss, what the other
   // seat is then given.
   double best_chance = candidates.front().chance;
   const double keep = 1.0 + run_worth(best_chance);
   const Candidate *pick = &candidates.front();
   double pick_worth = -1e9;
   for (const Candidate &candidate : candidates) {
      const double reply = candidate.boards ? candidate.reply / candidate.boards : 0.0;
      const double worth = candidate.chance * keep - (1.0 - candidate.chance) * reply;
      if (worth > pick_worth) {
         pick_worth = worth;
         pick = &candidate;
      }
   }
   *row = pick->cell / POSITION_SIDE;
   *column = pick->cell % POSITION_SIDE;
   return true;
}

}  // namespace

bool choose_cunning_move(const Position &p, EngineRandom &rng, int *column, int *row,
                         std::string *why)
{
   return cunning_move(p, rng, column, row, why, &GAME_BOARD_ROWS);
}
