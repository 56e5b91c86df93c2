// The chance of a mine under every covered cell of a visible position.
//
// The covered cells next to open numbers fall into groups that share no
// number; each group is solved exactly by trying every placement of mines
// that fits its numbers, and the groups are combined by their mine counts,
// every combination weighted by the ways the remaining hidden mines fit the
// covered cells that touch no number. Cells touching no number share what
// is left. The boards are taken as laid uniformly at random: every placement
// of the hidden mines that fits what is shown counts the same; or, given the
// rows' odds, each placement weighs the product of its mines' odds.
//
// A step budget bounds the search: a group that needs more steps than are
// left (a long open border can allow millions of placements) is estimated
// from its numbers alone, and the answer says it is not exact.
#ifndef TARNOWEN_ENGINE_SOLVER_H
#define TARNOWEN_ENGINE_SOLVER_H

#include "tarnowen/engine/engine_random.h"
#include "tarnowen/engine/position.h"

#include <vector>

// Enough for every group of an ordinary game many times over (most
// positions need a few hundred steps), small enough that a move never waits
// long on the rare huge group: a step is a few nanoseconds.
constexpr long SOLVER_DEFAULT_STEPS = 400000;

struct MineOdds {
   // The chance of a mine, 0 to 1, for each covered cell; -1 for open and
   // flagged cells.
   double mine[POSITION_SIDE][POSITION_SIDE];
   bool consistent;    // false: no placement of the hidden mines fits the numbers
   bool exact;         // false: a group went past the budget and was estimated
   int groups;         // groups of covered cells next to numbers, after the sure cells
   int largest_group;  // covered cells in the largest of them
   long steps;         // steps of the search, against the budget
};

// How likely a mine is in each row before anything is seen, as odds
// (chance / (1 - chance)); only their ratios matter. Every placement of the
// hidden mines is then weighted by the product of its cells' odds instead of
// counting the same.
struct RowOdds {
   double odds[POSITION_SIDE];
};

// The game's own boards: its pass scheme fills from the top left and stops
// at the 51st mine, so the top rows hold more mines. Measured with
// board_stats over boards 1 to 10000 (mines a board per row, / 16).
extern const RowOdds GAME_BOARD_ROWS;

class PositionSolver {
public:
   // Solves the position. With samples > 0 it keeps up to that many
   // placements for every group and mine count, chosen evenly among all,
   // so that sample_board can draw whole boards; rng chooses them. With
   // rows, placements are weighted by the rows' odds (see RowOdds).
   explicit PositionSolver(const Position &position, long step_budget = SOLVER_DEFAULT_STEPS,
                           int samples = 0, EngineRandom *rng = nullptr,
                           const RowOdds *rows = nullptr);

   const MineOdds &odds() const { return odds_; }

   // A whole hidden board that fits the position, drawn with the chances
   // above (from the kept placements): mines[row][column] is true for every
   // mine, flagged ones included. False when the position is inconsistent or
   // nothing was kept.
   bool sample_board(EngineRandom &rng, bool mines[POSITION_SIDE][POSITION_SIDE]) const;

private:
   struct Group {
      std::vector<int> cells;                        // row * 16 + column
      std::vector<double> ways;                      // by mine count, scaled
      std::vector<std::vector<double>> mine_ways;    // [count][cell of the group], scaled alike
      std::vector<std::vector<std::vector<char>>> kept;  // [count] placements kept
      bool estimated = false;
      std::vector<double> estimate;                  // the chance of each cell when estimated
   };

   void find_sure_cells(const Position &position);
   void make_groups();
   void solve_group(Group &group, long budget, int samples, EngineRandom *rng);
   void estimate_group(Group &group);
   void combine();

   MineOdds odds_;
   int hidden_mines_ = 0;                  // mines not flagged and not sure
   std::vector<int> sure_mines_;           // covered cells that must hold a mine
   std::vector<int> free_cells_;           // covered cells next to no number
   std::vector<int> frontier_;             // the other covered cells next to a number
   std::vector<std::vector<int>> rules_cells_;  // each number's undecided neighbours
   std::vector<int> rules_need_;           // and the mines they still hold
   std::vector<Group> groups_;
   std::vector<double> room_;              // [K]: ways to lay hidden_mines_ - K mines on free cells
   std::vector<std::vector<double>> after_;    // [g][K]: placements of groups g.. with K mines
   bool flagged_[POSITION_CELLS] = {};
   const RowOdds *rows_ = nullptr;
   // With row odds: [r][m], the weighted ways to lay m mines on the free
   // cells of rows r.. (the last one holds {1}), and each row's own.
   std::vector<std::vector<double>> free_after_;
   std::vector<std::vector<double>> free_row_;
   std::vector<int> free_in_row_[POSITION_SIDE];
   void combine_free_rows(double whole, double scale);
};

// The chances alone.
MineOdds solve_mine_odds(const Position &position, long step_budget = SOLVER_DEFAULT_STEPS,
                         const RowOdds *rows = nullptr);

#endif
