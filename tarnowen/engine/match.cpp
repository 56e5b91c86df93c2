// The match runner and the calibration table, played with the game's own
// board laying, moves and end of game.
#include "tarnowen/engine/match.h"

#include "platform/platform.h"
#include "tarnowen/engine/program_player.h"
#include "tarnowen/engine/solver.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The seed that seed_clock reports. lay_match_board must set it before calling new_board, as a
// function pointer with time()'s signature has no other way to carry it.
time_t chosen_seed;

// Put in board_clock while a match board is laid, so the game's own laying code sees the chosen
// seed as the time. Like time(), it accepts a null pointer and also returns the value.
time_t seed_clock(time_t *out)
{
   if (out)
      *out = chosen_seed;
   return chosen_seed;
}

// One side of a match: a level with its own generator, or a program.
class MatchSeat {
public:
   MatchSeat(const MatchPlayer &player, std::uint64_t seed) : level_(player.level), rng_(seed)
   {
      // A side without a level is a program. It is created once per match seat, not once per game,
      // so the same player object serves the whole match.
      if (!level_)
         program_ = std::make_unique<ProgramPlayer>(player.program, PROGRAM_ANSWER_MS);
   }

   bool choose(const Position &position, int *column, int *row, std::string *fault)
   {
      if (program_)
         return program_->choose(position, column, row, fault);
      // A level draws from this side's own generator, which runs on from game to game. The moves
      // in a later game therefore depend on how many numbers the earlier ones drew.
      return level_->choose(position, rng_, column, row, fault);
   }

private:
   const ComputerLevel *level_;
   EngineRandom rng_;
   std::unique_ptr<ProgramPlayer> program_;
};

// Takes the times by value, so sorting leaves the caller's list in the order of play.
double percentile(std::vector<double> times, double share)
{
   if (times.empty())
      return 0.0;
   std::sort(times.begin(), times.end());
   // The nearest rank: the smallest time that at least `share` of the moves
   // took no longer than.
   std::size_t rank = static_cast<std::size_t>(std::ceil(share * times.size()));
   // Ranks count from 1, so a share of 0 must be raised to 1 before the subtraction below. For
   // five times and a share of 0.5, 2.5 rounds up to rank 3, the middle one; for four times, rank
   // 2 is the lower of the middle pair.
   rank = std::clamp<std::size_t>(rank, 1, times.size());
   return times[rank - 1];
}

// Plays the game on the board laid, blue (seat 0) moving first, until a
// seat has won or a seat moved illegally. Gives the seat that won.
int play_one_game(MatchSeat *seats[2], std::vector<double> *times[2], std::string *fault)
{
   turn = 0;
   // Keeps the game silent during the moves; play_match restores the setting after its last game.
   sound_status = 0;
   // The limit of two moves per cell is a backstop that ends the loop even if neither seat reaches
   // a win.
   for (int move = 0; move < 2 * BOARD_SIZE * BOARD_SIZE; move++) {
      if (has_won(player[0]) || has_won(player[1]))
         break;
      // Kept because unspoof may change turn, while the time and any fault belong to the seat that
      // chose. This loop does not pass the turn itself.
      const int mover = turn;
      // Taken before the clock starts, so the measured time covers the choice alone.
      const Position seen = position_from_game();
      // Starting off the board means that a chooser which reports success without writing a cell
      // is caught by the range test.
      int column = -1, row = -1;
      std::string why;
      const auto start = std::chrono::steady_clock::now();
      const bool chose = seats[mover]->choose(seen, &column, &row, &why);
      const auto end = std::chrono::steady_clock::now();
      times[mover]->push_back(std::chrono::duration<double, std::milli>(end - start).count());
      // Failing to choose counts as an illegal move, and the chooser's reason becomes the fault.
      if (!chose) {
         *fault = why;
         return 1 - mover;
      }
      // Must come before the look at spoofed_mf, which would otherwise be indexed with whatever an
      // outside program answered.
      if (column < 0 || column >= BOARD_SIZE || row < 0 || row >= BOARD_SIZE) {
         *fault = "column " + std::to_string(column) + " row " + std::to_string(row) + " is off the board";
         return 1 - mover;
      }
      if (spoofed_mf[row][column] != COVER_HIDDEN) {
         *fault = "column " + std::to_string(column) + " row " + std::to_string(row) + " is not covered";
         return 1 - mover;
      }
      unspoof(row, column);
   }
   return has_won(player[0]) ? 0 : 1;
}

}  // namespace

void lay_match_board(unsigned seed, BoardLaying laying)
{
   if (laying == BoardLaying::GAME) {
      // Saved and put back around new_board, so that boards laid after this call read the clock
      // they did before.
      time_t (*saved_clock)(time_t *) = board_clock;
      chosen_seed = static_cast<time_t>(seed);
      board_clock = seed_clock;
      new_board();
      board_clock = saved_clock;
      return;
   }
   // Evenly: 51 different cells drawn from the runner's own generator (the
   // seed's own sequence), then numbered, covered and scored by the game.
   EngineRandom rng(0x5eed0000ULL + seed);
   // Removes the previous board's mines, since only the drawn cells are written below.
   std::memset(mine_field, 0, sizeof mine_field);
   int cells[BOARD_SIZE * BOARD_SIZE];
   for (int i = 0; i < BOARD_SIZE * BOARD_SIZE; i++)
      cells[i] = i;
   for (int i = 0; i < MINE_COUNT; i++) {
      // A partial shuffle: cell i is swapped with one drawn from i to the end, so a chosen cell
      // cannot be drawn again. The first draw is from the whole board, the second from one cell
      // fewer, and only the first MINE_COUNT entries are settled.
      std::swap(cells[i], cells[i + rng.below(BOARD_SIZE * BOARD_SIZE - i)]);
      mine_field[cells[i] / BOARD_SIZE][cells[i] % BOARD_SIZE] = CELL_MINE;
   }
   // Numbering depends on the mines, so it follows their placement; covering the field comes after
   // that.
   organize_mine_field();
   obfuscate_mine_field();
   clear_player_scores();
}

MatchFigures play_match(const MatchOptions &options)
{
   MatchFigures figures;
   // Each side's generator follows from the seed, so a match is repeatable.
   MatchSeat first(options.players[0], 0x1000ULL * options.seed + 1);
   // Differs from the first side's seed, so two copies of one level do not draw the same sequence.
   // With seed 1 the two start from 4097 and 4098.
   MatchSeat second(options.players[1], 0x1000ULL * options.seed + 2);
   const int saved_sound = sound_status;
   for (int game = 0; game < options.games; game++) {
      // Halving gives each pair of games one board: games 0 and 1 use the seed itself, 2 and 3 the
      // seed plus 1. An odd number of games leaves the last board played once.
      const unsigned seed = options.seed + static_cast<unsigned>(game / 2);
      lay_match_board(seed, options.laying);
      // Even games: player 0 is blue; odd ones swap the seats on the same board.
      const bool swapped = game % 2 == 1;
      MatchSeat *seats[2] = {swapped ? &second : &first, swapped ? &first : &second};
      // Indexed by seat but pointing at the player's list, so times stay with the player when the
      // seats swap.
      std::vector<double> *times[2] = {&figures.move_ms[swapped ? 1 : 0],
                                       &figures.move_ms[swapped ? 0 : 1]};
      std::string fault;
      const int winning_seat = play_one_game(seats, times, &fault);
      // Turns a seat back into a player: in a swapped game seat 0 is player 1, so a win by seat 0
      // gives 1 - 0 = 1.
      const int winner = swapped ? 1 - winning_seat : winning_seat;
      figures.wins[winner]++;
      figures.games++;
      const int mines_of[2] = {player[swapped ? 1 : 0].mines, player[swapped ? 0 : 1].mines};
      // Signed from player 0's side: 27 mines against 24 adds 3, whichever seat player 0 had. A
      // game lost by a fault adds the mines as they stood then.
      figures.margin += mines_of[0] - mines_of[1];
      if (!fault.empty()) {
         // play_one_game gives the win to the opponent of the seat at fault, so the loser is the
         // one to name.
         const int loser = 1 - winner;
         figures.faults.push_back("game " + std::to_string(game + 1) + " (board " +
                                  std::to_string(seed) + "): " + options.players[loser].name +
                                  " lost by an illegal move: " + fault);
      }
   }
   sound_status = saved_sound;
   return figures;
}

void wilson_interval(int wins, int games, double *low, double *high)
{
   // With no games nothing is known about the rate, so the interval is the whole range; this also
   // avoids dividing by zero.
   if (games <= 0) {
      *low = 0.0;
      *high = 1.0;
      return;
   }
   // The normal quantile for a two-sided 95% interval; the "95%" printed by print_match must
   // change with it.
   const double z = 1.959963984540054;
   const double n = games, p = wins / n;
   const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
   // Unlike a plain p ± error, this keeps some width at 0 or all wins. 5 wins in 10 give about
   // 0.24 to 0.76, and 0 in 10 about 0 to 0.28.
   const double half = z / (1 + z * z / n) * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
   *low = std::max(0.0, centre - half);
   *high = std::min(1.0, centre + half);
}

void print_match(const MatchOptions &options, const MatchFigures &figures, std::FILE *out)
{
   const char *laying = options.laying == BoardLaying::GAME ? "the game's boards" : "uniform boards";
   std::fprintf(out, "match: %s against %s, %d games on %s from seed %u, each board twice\n",
                options.players[0].name.c_str(), options.players[1].name.c_str(), figures.games,
                laying, options.seed);
   double low, high;
   wilson_interval(figures.wins[0], figures.games, &low, &high);
   const double share = figures.games ? 100.0 * figures.wins[0] / figures.games : 0.0;
   std::fprintf(out, "%s: %d wins (%.1f%%, 95%% Wilson interval %.1f%% to %.1f%%)\n",
                options.players[0].name.c_str(), figures.wins[0], share, 100 * low, 100 * high);
   // Each game has exactly one winner, so the second share is what the first leaves of 100.
   std::fprintf(out, "%s: %d wins (%.1f%%)\n", options.players[1].name.c_str(), figures.wins[1],
                figures.games ? 100.0 - share : 0.0);
   std::fprintf(out, "mean margin: %+.2f mines a game for %s\n",
                figures.games ? static_cast<double>(figures.margin) / figures.games : 0.0,
                options.players[0].name.c_str());
   for (int p = 0; p < 2; p++) {
      const std::vector<double> &times = figures.move_ms[p];
      std::fprintf(out,
                   "time per move, %s: median %.3f ms, 99th percentile %.3f ms, max %.3f ms "
                   "(%zu moves)\n",
                   options.players[p].name.c_str(), percentile(times, 0.5), percentile(times, 0.99),
                   times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()),
                   times.size());
   }
   if (figures.faults.empty())
      std::fprintf(out, "illegal moves: none\n");
   for (const std::string &fault : figures.faults)
      std::fprintf(out, "illegal move: %s\n", fault.c_str());
}

void print_calibration(const ComputerLevel &level, int games, unsigned seed, BoardLaying laying,
                       const RowOdds *rows, std::FILE *out)
{
   constexpr int BANDS = 10;
   double predicted[BANDS] = {}, found[BANDS] = {};
   long cells[BANDS] = {};
   double row_predicted[BOARD_SIZE] = {}, row_found[BOARD_SIZE] = {};
   long row_cells[BOARD_SIZE] = {};
   long positions = 0, estimated = 0;
   EngineRandom rng(0xca1bULL + seed);
   const int saved_sound = sound_status;
   sound_status = 0;
   for (int game = 0; game < games; game++) {
      lay_match_board(seed + static_cast<unsigned>(game), laying);
      turn = 0;
      for (int move = 0; move < 2 * BOARD_SIZE * BOARD_SIZE; move++) {
         if (has_won(player[0]) || has_won(player[1]))
            break;
         const Position seen = position_from_game();
         const MineOdds odds = solve_mine_odds(seen, SOLVER_DEFAULT_STEPS, rows);
         positions++;
         // Adds 1 when the solver's answer is not exact.
         estimated += !odds.exact;
         for (int r = 0; r < BOARD_SIZE; r++)
            for (int c = 0; c < BOARD_SIZE; c++) {
               const double chance = odds.mine[r][c];
               // A negative chance marks a cell that has none to judge, so it stays out of both
               // tables.
               if (chance < 0.0)
                  continue;
               // A chance of 0.37 falls in band 3. A sure mine, 1.0, would give band 10, past the
               // arrays, and is held in band 9.
               const int band = std::min(BANDS - 1, static_cast<int>(chance * BANDS));
               // The truth comes from the real field, not from the visible position the solver was
               // given. A cell that stays covered is counted again at every later position.
               const bool mine = mine_field[r][c] == CELL_MINE;
               predicted[band] += chance;
               found[band] += mine;
               cells[band]++;
               row_predicted[r] += chance;
               row_found[r] += mine;
               row_cells[r]++;
            }
         int column = 0, row = 0;
         std::string why;
         // One level and one generator move for both seats. A failed choice ends this game only,
         // and the positions already counted stay in the tables.
         if (!level.choose(seen, rng, &column, &row, &why))
            break;
         unspoof(row, column);
      }
   }
   sound_status = saved_sound;
   std::fprintf(out, "calibration: %s against itself, %d games on %s from seed %u, chances %s\n",
                level.name, games, laying == BoardLaying::GAME ? "the game's boards" : "uniform boards",
                seed, rows ? "with the game's rows" : "taking every placement alike");
   std::fprintf(out, "%ld positions, %ld of them estimated past the budget\n", positions, estimated);
   std::fprintf(out, "band       cells   mean chance  mines found  difference\n");
   for (int b = 0; b < BANDS; b++) {
      if (cells[b] == 0) {
         // An empty band keeps its line but shows dashes, as its means would divide by zero.
         std::fprintf(out, "%.1f-%.1f  %8d   -            -            -\n", b / 10.0, (b + 1) / 10.0, 0);
         continue;
      }
      const double mean = predicted[b] / cells[b], rate = found[b] / cells[b];
      // The difference is found minus predicted: a mean chance of 0.30 with 0.35 found prints
      // +0.0500, meaning the chances were too low.
      std::fprintf(out, "%.1f-%.1f  %8ld   %.4f       %.4f       %+.4f\n", b / 10.0, (b + 1) / 10.0,
                   cells[b], mean, rate, rate - mean);
   }
   // The same by row: the game's pass scheme puts more mines in the top
   // rows, which chances that take every placement alike cannot see.
   std::fprintf(out, "row   cells   mean chance  mines found  difference\n");
   for (int r = 0; r < BOARD_SIZE; r++) {
      if (row_cells[r] == 0)
         continue;
      const double mean = row_predicted[r] / row_cells[r], rate = row_found[r] / row_cells[r];
      std::fprintf(out, "%3d %8ld   %.4f       %.4f       %+.4f\n", r, row_cells[r], mean, rate,
                   rate - mean);
   }
}
