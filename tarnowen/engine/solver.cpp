// The exact chances of a visible position: the sure cells first, then every
// placement of each group of undecided cells, then the groups together under
// the count of hidden mines.
#include "tarnowen/engine/solver.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr int UNDECIDED = -1;
constexpr int DECIDED_SAFE = 0;
constexpr int DECIDED_MINE = 1;

double log_choose(int n, int k)
{
   return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0);
}

// The placements of two sets of groups together, by mine count, cut at
// `most` mines (more can never fit).
std::vector<double> together(const std::vector<double> &a, const std::vector<double> &b, int most)
{
   const int size = std::min<int>(most + 1, static_cast<int>(a.size() + b.size()) - 1);
   std::vector<double> sum(std::max(size, 1), 0.0);
   for (std::size_t i = 0; i < a.size(); i++) {
      if (a[i] == 0.0)
         continue;
      for (std::size_t j = 0; j < b.size() && static_cast<int>(i + j) < size; j++)
         sum[i + j] += a[i] * b[j];
   }
   return sum;
}

template <typename Visit>
void each_neighbour(int row, int column, Visit visit)
{
   for (int dr = -1; dr <= 1; dr++)
      for (int dc = -1; dc <= 1; dc++)
         if ((dr || dc) && is_on_position(row + dr, column + dc))
            visit(row + dr, column + dc);
}

// The walk over every placement of one group's mines, cell by cell, that
// stops a branch as soon as one of its numbers can no longer be met.
struct PlacementSearch {
   int cells = 0;
   std::vector<std::vector<int>> rules_of;  // [cell]: the rules it takes part in
   std::vector<int> need;                   // [rule]: mines the rule holds
   std::vector<int> placed;                 // [rule]: mines placed on it so far
   std::vector<int> open;                   // [rule]: its cells not yet decided
   std::vector<char> mine;                  // [cell]: the placement being built
   int most_mines = 0;
   int mines = 0;
   long steps_left = 0;
   bool over_budget = false;
   // Called for every whole placement, with its mine count.
   std::vector<double> *ways = nullptr;
   std::vector<std::vector<double>> *mine_ways = nullptr;
   std::vector<std::vector<std::vector<char>>> *kept = nullptr;
   int samples = 0;
   EngineRandom *rng = nullptr;
   std::vector<double> odds;               // [cell]: its row's odds, or empty

   bool fits_after(int cell, int value)
   {
      bool fits = true;
      for (int r : rules_of[cell]) {
         placed[r] += value;
         open[r]--;
         if (placed[r] > need[r] || placed[r] + open[r] < need[r])
            fits = false;
      }
      return fits;
   }

   void undo(int cell, int value)
   {
      for (int r : rules_of[cell]) {
         placed[r] -= value;
         open[r]++;
      }
   }

   void record()
   {
      steps_left -= cells;
      double weight = 1.0;
      if (!odds.empty())
         for (int i = 0; i < cells; i++)
            if (mine[i])
               weight *= odds[i];
      (*ways)[mines] += weight;
      std::vector<double> &count = (*mine_ways)[mines];
      for (int i = 0; i < cells; i++)
         if (mine[i])
            count[i] += weight;
      if (samples <= 0 || !rng)
         return;
      // Every placement of this count is kept with a chance that follows
      // its weight.
      std::vector<std::vector<char>> &slot = (*kept)[mines];
      const double seen = (*ways)[mines];
      if (static_cast<int>(slot.size()) < samples)
         slot.push_back(mine);
      else if (rng->unit() * seen < samples * weight)
         slot[rng->below(samples)] = mine;
   }

   void walk(int cell)
   {
      if (--steps_left < 0) {
         over_budget = true;
         return;
      }
      if (cell == cells) {
         record();
         return;
      }
      for (int value = 0; value <= 1 && !over_budget; value++) {
         if (value == 1 && mines == most_mines)
            break;
         mine[cell] = static_cast<char>(value);
         mines += value;
         if (fits_after(cell, value))
            walk(cell + 1);
         undo(cell, value);
         mines -= value;
      }
      mine[cell] = 0;
   }
};

}  // namespace

const RowOdds GAME_BOARD_ROWS = [] {
   constexpr double mines_a_board[POSITION_SIDE] = {
      4.606, 4.407, 4.170, 3.853, 3.557, 3.279, 3.059, 2.873,
      2.775, 2.715, 2.690, 2.680, 2.655, 2.605, 2.596, 2.479,
   };
   RowOdds rows;
   for (int r = 0; r < POSITION_SIDE; r++) {
      const double chance = mines_a_board[r] / POSITION_SIDE;
      rows.odds[r] = chance / (1.0 - chance);
   }
   return rows;
}();

PositionSolver::PositionSolver(const Position &position, long step_budget, int samples,
                               EngineRandom *rng, const RowOdds *rows)
   : rows_(rows)
{
   odds_.consistent = true;
   odds_.exact = true;
   odds_.groups = 0;
   odds_.largest_group = 0;
   odds_.steps = 0;
   for (auto &row : odds_.mine)
      for (double &chance : row)
         chance = -1.0;

   find_sure_cells(position);
   if (!odds_.consistent)
      return;
   make_groups();

   // Small groups first, so that a huge one takes only what they leave.
   std::sort(groups_.begin(), groups_.end(),
             [](const Group &a, const Group &b) { return a.cells.size() < b.cells.size(); });
   for (Group &group : groups_) {
      solve_group(group, std::max(step_budget - odds_.steps, 0L), samples, rng);
      if (!odds_.consistent)
         return;
   }
   combine();
}

void PositionSolver::find_sure_cells(const Position &position)
{
   int decided[POSITION_CELLS];
   std::vector<std::vector<int>> cells_of;  // each number's covered neighbours
   std::vector<int> need;
   for (int row = 0; row < POSITION_SIDE; row++) {
      for (int column = 0; column < POSITION_SIDE; column++) {
         const char seen = position.cells[row][column];
         const int at = row * POSITION_SIDE + column;
         decided[at] = seen == SEEN_COVERED ? UNDECIDED : is_seen_flag(seen) ? DECIDED_MINE
                                                                          : DECIDED_SAFE;
         flagged_[at] = is_seen_flag(seen);
         if (!is_seen_number(seen))
            continue;
         std::vector<int> covered;
         int flags = 0;
         each_neighbour(row, column, [&](int r, int c) {
            const char n = position.cells[r][c];
            if (n == SEEN_COVERED)
               covered.push_back(r * POSITION_SIDE + c);
            flags += is_seen_flag(n);
         });
         const int left = seen - '0' - flags;
         if (left < 0 || left > static_cast<int>(covered.size())) {
            odds_.consistent = false;
            return;
         }
         if (!covered.empty()) {
            cells_of.push_back(covered);
            need.push_back(left);
         }
      }
   }

   // A number whose mines are all placed makes its other cells safe; one
   // with as many mines left as undecided cells makes them all mines. Repeat
   // until nothing more follows.
   bool changed = true;
   while (changed) {
      changed = false;
      for (std::size_t r = 0; r < cells_of.size(); r++) {
         int open = 0, mines = 0;
         for (int cell : cells_of[r]) {
            open += decided[cell] == UNDECIDED;
            mines += decided[cell] == DECIDED_MINE;
         }
         const int left = need[r] - mines;
         if (left < 0 || left > open) {
            odds_.consistent = false;
            return;
         }
         if (open == 0 || (left != 0 && left != open))
            continue;
         for (int cell : cells_of[r])
            if (decided[cell] == UNDECIDED)
               decided[cell] = left == 0 ? DECIDED_SAFE : DECIDED_MINE;
         changed = true;
      }
   }

   hidden_mines_ = mines_still_covered(position);
   std::vector<char> in_rule(POSITION_CELLS, 0);
   for (std::size_t r = 0; r < cells_of.size(); r++) {
      std::vector<int> open;
      int mines = 0;
      for (int cell : cells_of[r]) {
         if (decided[cell] == UNDECIDED) {
            open.push_back(cell);
            in_rule[cell] = 1;
         }
         mines += decided[cell] == DECIDED_MINE;
      }
      if (!open.empty()) {
         rules_cells_.push_back(open);
         rules_need_.push_back(need[r] - mines);  // need already leaves out the flags
      }
   }

   for (int at = 0; at < POSITION_CELLS; at++) {
      double &chance = odds_.mine[at / POSITION_SIDE][at % POSITION_SIDE];
      if (position.cells[at / POSITION_SIDE][at % POSITION_SIDE] != SEEN_COVERED)
         continue;
      if (decided[at] == DECIDED_MINE) {
         sure_mines_.push_back(at);
         chance = 1.0;
      } else if (decided[at] == DECIDED_SAFE) {
         chance = 0.0;
      } else if (in_rule[at]) {
         frontier_.push_back(at);
      } else {
         free_cells_.push_back(at);
      }
   }
   hidden_mines_ -= static_cast<int>(sure_mines_.size());
   if (hidden_mines_ < 0)
      odds_.consistent = false;
}

void PositionSolver::make_groups()
{
   // Cells that share a number belong to one group.
   std::vector<int> parent(POSITION_CELLS);
   std::iota(parent.begin(), parent.end(), 0);
   auto root = [&](int cell) {
      while (parent[cell] != cell)
         cell = parent[cell] = parent[parent[cell]];
      return cell;
   };
   for (const std::vector<int> &cells : rules_cells_)
      for (std::size_t i = 1; i < cells.size(); i++)
         parent[root(cells[i])] = root(cells[0]);

   std::vector<int> group_of(POSITION_CELLS, -1);
   for (int cell : frontier_) {
      const int r = root(cell);
      if (group_of[r] < 0) {
         group_of[r] = static_cast<int>(groups_.size());
         groups_.emplace_back();
      }
      groups_[group_of[r]].cells.push_back(cell);
   }
   odds_.groups = static_cast<int>(groups_.size());
   for (const Group &group : groups_)
      odds_.largest_group = std::max(odds_.largest_group, static_cast<int>(group.cells.size()));

   // Each group walks its cells in the order a spreading search meets
   // them, so that a number's cells come close together and a placement
   // that cannot fit fails early.
   std::vector<std::vector<int>> rules_at(POSITION_CELLS);
   for (std::size_t r = 0; r < rules_cells_.size(); r++)
      for (int cell : rules_cells_[r])
         rules_at[cell].push_back(static_cast<int>(r));
   for (Group &group : groups_) {
      std::vector<int> order;
      std::vector<char> met(POSITION_CELLS, 0);
      order.push_back(group.cells[0]);
      met[group.cells[0]] = 1;
      for (std::size_t next = 0; next < order.size(); next++)
         for (int r : rules_at[order[next]])
            for (int cell : rules_cells_[r])
               if (!met[cell]) {
                  met[cell] = 1;
                  order.push_back(cell);
               }
      group.cells = order;
   }
}

void PositionSolver::solve_group(Group &group, long budget, int samples, EngineRandom *rng)
{
   const int n = static_cast<int>(group.cells.size());
   const int most = std::min(n, hidden_mines_);
   std::vector<int> index(POSITION_CELLS, -1);
   for (int i = 0; i < n; i++)
      index[group.cells[i]] = i;

   PlacementSearch search;
   search.cells = n;
   search.rules_of.assign(n, {});
   for (std::size_t r = 0; r < rules_cells_.size(); r++) {
      if (index[rules_cells_[r][0]] < 0)
         continue;
      const int rule = static_cast<int>(search.need.size());
      search.need.push_back(rules_need_[r]);
      search.placed.push_back(0);
      search.open.push_back(static_cast<int>(rules_cells_[r].size()));
      for (int cell : rules_cells_[r])
         search.rules_of[index[cell]].push_back(rule);
   }
   search.mine.assign(n, 0);
   search.most_mines = most;
   search.steps_left = budget;
   group.ways.assign(most + 1, 0.0);
   group.mine_ways.assign(most + 1, std::vector<double>(n, 0.0));
   group.kept.assign(most + 1, {});
   search.ways = &group.ways;
   search.mine_ways = &group.mine_ways;
   search.kept = &group.kept;
   search.samples = samples;
   search.rng = rng;
   if (rows_)
      for (int cell : group.cells)
         search.odds.push_back(rows_->odds[cell / POSITION_SIDE]);
   search.walk(0);
   odds_.steps += budget - std::max(search.steps_left, 0L);

   if (search.over_budget) {
      estimate_group(group);
      return;
   }
   const double largest = *std::max_element(group.ways.begin(), group.ways.end());
   if (largest == 0.0) {
      odds_.consistent = false;
      return;
   }
   for (int k = 0; k <= most; k++) {
      group.ways[k] /= largest;
      for (double &count : group.mine_ways[k])
         count /= largest;
   }
}

void PositionSolver::estimate_group(Group &group)
{
   // Past the budget: each cell takes the mean share of mines its numbers
   // leave to their undecided cells. The group's mine count is then taken
   // as spread about the sum of those shares, as a sum of that many
   // independent cells would be, so that the count of hidden mines still
   // weighs it against the free cells.
   odds_.exact = false;
   group.estimated = true;
   const int n = static_cast<int>(group.cells.size());
   std::vector<int> index(POSITION_CELLS, -1);
   for (int i = 0; i < n; i++)
      index[group.cells[i]] = i;
   std::vector<double> share(n, 0.0);
   std::vector<int> rules(n, 0);
   for (std::size_t r = 0; r < rules_cells_.size(); r++) {
      if (index[rules_cells_[r][0]] < 0)
         continue;
      const double each = static_cast<double>(rules_need_[r]) / rules_cells_[r].size();
      for (int cell : rules_cells_[r]) {
         share[index[cell]] += each;
         rules[index[cell]]++;
      }
   }
   double total = 0.0, spread = 0.0;
   group.estimate.assign(n, 0.0);
   for (int i = 0; i < n; i++) {
      const double chance = share[i] / rules[i];
      group.estimate[i] = chance;
      total += chance;
      spread += chance * (1.0 - chance);
   }
   spread = std::max(spread, 0.25);
   const int most = std::min(n, hidden_mines_);
   group.ways.assign(most + 1, 0.0);
   group.mine_ways.assign(most + 1, std::vector<double>(n, 0.0));
   for (int k = 0; k <= most; k++) {
      const double off = k - total;
      group.ways[k] = std::exp(-off * off / (2.0 * spread));
      // With k mines in the group every cell's share grows or shrinks alike.
      const double scale = total > 0.0 ? k / total : 0.0;
      for (int i = 0; i < n; i++)
         group.mine_ways[k][i] = group.ways[k] * std::min(1.0, group.estimate[i] * scale);
   }
   group.kept.assign(most + 1, {});
}

void PositionSolver::combine()
{
   const int hidden = hidden_mines_;
   const int free_count = static_cast<int>(free_cells_.size());

   // room_[K]: the ways to lay the other hidden - K mines on the free
   // cells, relative to the largest (the binomials run to 10^75).
   room_.assign(hidden + 1, 0.0);
   double room_scale = 1.0;
   if (rows_) {
      // Row by row: C(n, j) odds^j for j mines among a row's n free cells,
      // multiplied together over the rows.
      for (int at : free_cells_)
         free_in_row_[at / POSITION_SIDE].push_back(at);
      free_row_.assign(POSITION_SIDE, {});
      free_after_.assign(POSITION_SIDE + 1, {1.0});
      for (int r = POSITION_SIDE - 1; r >= 0; r--) {
         const int n = static_cast<int>(free_in_row_[r].size());
         std::vector<double> &row = free_row_[r];
         for (int j = 0; j <= std::min(n, hidden); j++)
            row.push_back(std::exp(log_choose(n, j) + j * std::log(rows_->odds[r])));
         free_after_[r] = together(row, free_after_[r + 1], hidden);
      }
      double top = 0.0;
      for (int k = 0; k <= hidden; k++) {
         const std::size_t rest = hidden - k;
         if (rest < free_after_[0].size())
            room_[k] = free_after_[0][rest];
         top = std::max(top, room_[k]);
      }
      if (top > 0.0)
         for (double &ways : room_)
            ways /= top;
      room_scale = top;
   } else {
      double top = -INFINITY;
      std::vector<double> log_room(hidden + 1, -INFINITY);
      for (int k = 0; k <= hidden; k++) {
         const int rest = hidden - k;
         if (rest <= free_count)
            log_room[k] = log_choose(free_count, rest);
         top = std::max(top, log_room[k]);
      }
      for (int k = 0; k <= hidden; k++)
         if (log_room[k] > -INFINITY)
            room_[k] = std::exp(log_room[k] - top);
   }

   const int count = static_cast<int>(groups_.size());
   after_.assign(count + 1, {1.0});
   for (int g = count - 1; g >= 0; g--)
      after_[g] = together(groups_[g].ways, after_[g + 1], hidden);
   std::vector<double> before = {1.0};

   double whole = 0.0;
   for (std::size_t k = 0; k < after_[0].size(); k++)
      whole += after_[0][k] * room_[k];
   if (whole <= 0.0) {
      odds_.consistent = false;
      return;
   }

   for (int g = 0; g < count; g++) {
      Group &group = groups_[g];
      const std::vector<double> others = together(before, after_[g + 1], hidden);
      for (std::size_t k = 0; k < group.ways.size(); k++) {
         // The weight of every placement of this group with k mines: the
         // ways of all other groups and the free cells together.
         double weight = 0.0;
         for (std::size_t o = 0; o < others.size() && k + o <= static_cast<std::size_t>(hidden); o++)
            weight += others[o] * room_[k + o];
         if (weight == 0.0)
            continue;
         for (std::size_t i = 0; i < group.cells.size(); i++) {
            const int at = group.cells[i];
            double &chance = odds_.mine[at / POSITION_SIDE][at % POSITION_SIDE];
            if (chance < 0.0)
               chance = 0.0;
            chance += group.mine_ways[k][i] * weight / whole;
         }
      }
      for (int at : group.cells) {
         double &chance = odds_.mine[at / POSITION_SIDE][at % POSITION_SIDE];
         chance = std::clamp(chance, 0.0, 1.0);
      }
      before = together(before, group.ways, hidden);
   }

   if (free_count > 0 && rows_) {
      combine_free_rows(whole, room_scale);
   } else if (free_count > 0) {
      double mines = 0.0;
      for (std::size_t k = 0; k < after_[0].size(); k++)
         mines += after_[0][k] * room_[k] * (hidden - static_cast<int>(k));
      const double chance = std::clamp(mines / whole / free_count, 0.0, 1.0);
      for (int at : free_cells_)
         odds_.mine[at / POSITION_SIDE][at % POSITION_SIDE] = chance;
   }
}

void PositionSolver::combine_free_rows(double whole, double scale)
{
   // A free cell of row r: the mines the row is expected to hold, over its
   // free cells. Rows before r together with the rows after it give the
   // other free cells' ways.
   const int hidden = hidden_mines_;
   std::vector<double> before = {1.0};
   for (int r = 0; r < POSITION_SIDE; r++) {
      const std::vector<double> &row = free_row_[r];
      const int n = static_cast<int>(free_in_row_[r].size());
      if (n > 0) {
         const std::vector<double> others = together(before, free_after_[r + 1], hidden);
         double expected = 0.0;
         for (std::size_t k = 0; k < after_[0].size(); k++) {
            const int on_free = hidden - static_cast<int>(k);
            for (int j = 1; j < static_cast<int>(row.size()) && j <= on_free; j++) {
               const std::size_t rest = on_free - j;
               if (rest < others.size())
                  expected += after_[0][k] * j * row[j] * others[rest];
            }
         }
         const double chance = std::clamp(expected / scale / whole / n, 0.0, 1.0);
         for (int at : free_in_row_[r])
            odds_.mine[at / POSITION_SIDE][at % POSITION_SIDE] = chance;
      }
      before = together(before, row, hidden);
   }
}

bool PositionSolver::sample_board(EngineRandom &rng, bool mines[POSITION_SIDE][POSITION_SIDE]) const
{
   if (!odds_.consistent)
      return false;
   for (int at = 0; at < POSITION_CELLS; at++)
      mines[at / POSITION_SIDE][at % POSITION_SIDE] = flagged_[at];
   for (int at : sure_mines_)
      mines[at / POSITION_SIDE][at % POSITION_SIDE] = true;

   // Each group's mine count in turn, weighted by what the later groups and
   // the free cells can still take, then one of its kept placements.
   int placed = 0;
   for (std::size_t g = 0; g < groups_.size(); g++) {
      const Group &group = groups_[g];
      std::vector<double> weight(group.ways.size(), 0.0);
      double sum = 0.0;
      for (std::size_t k = 0; k < group.ways.size(); k++) {
         if (group.ways[k] == 0.0 || (!group.estimated && group.kept[k].empty()))
            continue;
         double rest = 0.0;
         const std::vector<double> &later = after_[g + 1];
         for (std::size_t o = 0; o < later.size(); o++) {
            const std::size_t total = placed + k + o;
            if (total < room_.size())
               rest += later[o] * room_[total];
         }
         weight[k] = group.ways[k] * rest;
         sum += weight[k];
      }
      if (sum <= 0.0)
         return false;
      double pick = rng.unit() * sum;
      std::size_t k = 0;
      while (k + 1 < weight.size() && (pick >= weight[k] || weight[k] == 0.0)) {
         pick -= weight[k];
         k++;
      }
      if (group.estimated) {
         // Not a placement that surely fits, only one as likely cell by cell.
         for (std::size_t i = 0; i < group.cells.size(); i++)
            mines[group.cells[i] / POSITION_SIDE][group.cells[i] % POSITION_SIDE] =
               k > 0 && rng.unit() < group.mine_ways[k][i] / group.ways[k];
      } else {
         const std::vector<char> &placement = group.kept[k][rng.below(group.kept[k].size())];
         for (std::size_t i = 0; i < group.cells.size(); i++)
            mines[group.cells[i] / POSITION_SIDE][group.cells[i] % POSITION_SIDE] = placement[i];
      }
      placed += static_cast<int>(k);
   }

   // The rest of the hidden mines on free cells, every choice alike (with
   // row odds: each row's count drawn by its weight, then alike within it).
   std::vector<int> free = free_cells_;
   int rest = hidden_mines_ - placed;
   if (rest < 0 || rest > static_cast<int>(free.size()))
      return false;
   if (rows_) {
      for (int r = 0; r < POSITION_SIDE; r++) {
         const std::vector<double> &row = free_row_[r];
         std::vector<double> weight(row.size(), 0.0);
         double sum = 0.0;
         for (std::size_t j = 0; j < row.size() && static_cast<int>(j) <= rest; j++) {
            const std::size_t left = rest - j;
            if (left < free_after_[r + 1].size())
               weight[j] = row[j] * free_after_[r + 1][left];
            sum += weight[j];
         }
         if (sum <= 0.0)
            return false;
         double pick = rng.unit() * sum;
         std::size_t j = 0;
         while (j + 1 < weight.size() && (pick >= weight[j] || weight[j] == 0.0)) {
            pick -= weight[j];
            j++;
         }
         std::vector<int> cells = free_in_row_[r];
         for (std::size_t i = 0; i < j; i++) {
            const int k = static_cast<int>(i) + rng.below(static_cast<int>(cells.size() - i));
            std::swap(cells[i], cells[k]);
            mines[cells[i] / POSITION_SIDE][cells[i] % POSITION_SIDE] = true;
         }
         rest -= static_cast<int>(j);
      }
      return rest == 0;
   }
   for (int i = 0; i < rest; i++) {
      const int j = i + rng.below(static_cast<int>(free.size()) - i);
      std::swap(free[i], free[j]);
      mines[free[i] / POSITION_SIDE][free[i] % POSITION_SIDE] = true;
   }
   return true;
}

MineOdds solve_mine_odds(const Position &position, long step_budget, const RowOdds *rows)
{
   return PositionSolver(position, step_budget, 0, nullptr, rows).odds();
}
