// The game screen's widgets without a display: the board drawn on a memory
// screen and driven by its messages, the score panel and the end of a game.
#include <gtest/gtest.h>

#include <allegro.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/allegro_env.h"
#include "support/game_state.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/settings/tally.h"
#include "tarnowen/widgets/game_widgets.h"

namespace {

using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

constexpr int BACKGROUND = 0x203040;
constexpr int WATER = 0x1060C0;
constexpr int BLOCK = 0xC0A080;
constexpr int BLUE_FLAG = 0x0000A0;
constexpr int RED_FLAG = 0xA00000;
constexpr int BLUE_BOX = 0x8080FF;
constexpr int RED_BOX = 0xFF8080;
constexpr int MAIN_BOX = 0x406040;
// The widgets draw their texts in fixed palette indices; on a 32-bit test
// screen those are raw pixel values.
constexpr int NUMBER_INK = 16;
constexpr int PANEL_INK = 255;

constexpr int TILE = 12;
constexpr int BOX_W = 50;
constexpr int BOX_H = 54;

Bitmap solid(int w, int h, int rgb)
{
   Bitmap b(create_bitmap(w, h));
   clear_to_color(b.get(), makecol((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255));
   return b;
}

int colour(int rgb) { return makecol((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }

int silent_sample(const SAMPLE *, int, int, int, int) { return 0; }

// A board from text: '*' is a mine, anything else a safe cell; rows and
// columns not given are safe. The numbers come from the rules, every cell
// starts covered.
void lay_board(const std::vector<std::string> &rows)
{
   for (int r = 0; r < BOARD_SIZE; r++)
      for (int c = 0; c < BOARD_SIZE; c++) {
         bool mine = r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[r].size())
                     && rows[r][c] == '*';
         mine_field[r][c] = mine ? CELL_MINE : 0;
      }
   organize_mine_field();
   obfuscate_mine_field();
}

// Cover map as text: '#' covered, '.' open, 'b' / 'r' flagged by player 0 / 1.
std::vector<std::string> cover_map()
{
   std::vector<std::string> rows;
   for (auto &row : spoofed_mf) {
      std::string line;
      for (int k : row)
         line += k == COVER_HIDDEN ? '#' : k == COVER_OPEN ? '.' : k == 2 ? 'b' : 'r';
      rows.push_back(line);
   }
   return rows;
}

// Everything the widgets draw with, as small solid memory bitmaps, and the
// game state of a fresh game between two people.
class WidgetTest : public ::testing::Test {
protected:
   void SetUp() override
   {
      ensure_allegro(32);
      screen_ = std::make_unique<ScreenBitmap>(320, 200, colour(BACKGROUND));
      water_ = solid(TILE, TILE, WATER);
      block_ = solid(TILE, TILE, BLOCK);
      bomb_ = solid(TILE, TILE, 0xFFFFFF);
      blue_flag_ = solid(TILE, TILE, BLUE_FLAG);
      red_flag_ = solid(TILE, TILE, RED_FLAG);
      blue_box_ = solid(BOX_W, BOX_H, BLUE_BOX);
      red_box_ = solid(BOX_W, BOX_H, RED_BOX);
      main_box_ = solid(60, 120, MAIN_BOX);
      game_tiles[0] = water_.get();
      game_tiles[1] = block_.get();
      game_tiles[2] = bomb_.get();
      flags_bmps[0] = blue_flag_.get();
      flags_bmps[1] = red_flag_.get();
      turnbox[0] = blue_box_.get();
      turnbox[1] = red_box_.get();
      turnbox[2] = main_box_.get();
      default_font = font;
      game_play_sample = silent_sample;

      reset_game_state();
      player[0] = {PLAYER_HUMAN, 0, "Ann"};
      player[1] = {PLAYER_HUMAN, 0, "Bob"};
      lay_board({});
   }

   void TearDown() override
   {
      game_play_sample = play_sample;
      game_alert = alert;
      active_dialog = nullptr;
   }

   BITMAP *scr() const { return screen_->get(); }

   std::unique_ptr<ScreenBitmap> screen_;
   Bitmap water_, block_, bomb_, blue_flag_, red_flag_, blue_box_, red_box_, main_box_;
};

// ---------------------------------------------------------------- board

class BoardTest : public WidgetTest {
protected:
   // As in the game screen's table.
   DIALOG board_{d_mine_field_proc, 110, 4, 192, 192, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};

   int cell_x(int column) const { return board_.x + column * (board_.w / 16); }
   int cell_y(int row) const { return board_.y + row * (board_.h / 16); }

   // A press in the middle of a cell.
   int press(int row, int column)
   {
      return press_at(cell_x(column) + TILE / 2, cell_y(row) + TILE / 2);
   }

   int press_at(int x, int y)
   {
      mouse_x = x;
      mouse_y = y;
      board_.flags &= ~D_DIRTY;
      return d_mine_field_proc(MSG_LPRESS, &board_, 0);
   }

   bool dirty() const { return board_.flags & D_DIRTY; }

   // The cell's pixels as the board drew them: each compared with the
   // expected tile, and with the shown number drawn on it when there is one.
   ::testing::AssertionResult cell_shows(int row, int column, BITMAP *tile, const char *number)
   {
      Bitmap expected(create_bitmap(TILE, TILE));
      blit(tile, expected.get(), 0, 0, 0, 0, TILE, TILE);
      if (number) {
         int tx = TILE / 2 - text_length(font, " ") / 2;
         int ty = TILE / 2 - text_height(font) / 2;
         textout_ex(expected.get(), font, number, tx, ty, NUMBER_INK, -1);
      }
      for (int y = 0; y < TILE; y++)
         for (int x = 0; x < TILE; x++) {
            int got = rgb_at(scr(), cell_x(column) + x, cell_y(row) + y);
            int want = rgb_at(expected.get(), x, y);
            if (got != want)
               return ::testing::AssertionFailure()
                      << "cell (" << row << "," << column << ") pixel (" << x << "," << y
                      << ") is " << std::hex << got << ", expected " << want;
         }
      return ::testing::AssertionSuccess();
   }
};

TEST_F(BoardTest, PressWhileTheComputerIsToMoveChangesNothing)
{
   player[0].type = PLAYER_CPU;
   lay_board({"*"});
   auto before = cover_map();
   EXPECT_EQ(press(0, 0), D_O_K);
   EXPECT_EQ(press(5, 5), D_O_K);
   EXPECT_EQ(cover_map(), before);
   EXPECT_EQ(turn, 0);
   EXPECT_EQ(player[0].mines, 0);
   EXPECT_FALSE(dirty());
}

TEST_F(BoardTest, PressOnAnOpenCellOrAFlagStillMarksTheBoardDirty)
{
   lay_board({"*."});
   spoofed_mf[0][0] = COVER_FLAG_BASE + 1;   // flagged by the other player
   spoofed_mf[0][1] = COVER_OPEN;
   player[1].mines = 1;
   struct Case { const char *name; int row, column; } cases[] = {
      {"flagged mine", 0, 0},
      {"open numbered cell", 0, 1},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      auto before = cover_map();
      cpu_time = 777;
      cpu_play_time = 1234;
      press(c.row, c.column);
      EXPECT_EQ(cover_map(), before);
      EXPECT_EQ(turn, 0);
      EXPECT_EQ(player[0].mines, 0);
      EXPECT_EQ(player[1].mines, 1);
      EXPECT_EQ(cpu_time, 777);
      EXPECT_EQ(cpu_play_time, 1234);
      EXPECT_TRUE(dirty());
   }
}

TEST_F(BoardTest, PressOnACoveredMineFlagsItKeepsTheTurnAndRestartsTheClock)
{
   lay_board({"**"});
   for (int mover = 0; mover < 2; mover++) {
      SCOPED_TRACE(mover);
      turn = mover;
      cpu_time = 777;
      cpu_play_time = -1;
      press(0, mover);
      EXPECT_EQ(spoofed_mf[0][mover], COVER_FLAG_BASE + mover);
      EXPECT_EQ(player[mover].mines, 1);
      EXPECT_EQ(turn, mover);
      EXPECT_EQ(cpu_time, 0);
      EXPECT_GE(cpu_play_time, 500);
      EXPECT_LE(cpu_play_time, 2000);
      EXPECT_TRUE(dirty());
   }
}

TEST_F(BoardTest, PressOnANumberedCellPassesTheTurnAndLeavesTheClock)
{
   lay_board({"*"});
   cpu_time = 777;
   cpu_play_time = 1234;
   press(0, 1);
   EXPECT_EQ(spoofed_mf[0][1], COVER_OPEN);
   EXPECT_EQ(turn, 1);
   EXPECT_EQ(cpu_time, 777);
   EXPECT_EQ(cpu_play_time, 1234);
}

TEST_F(BoardTest, PressOnAnEmptyCellOpensItsAreaAndTheRedrawShowsIt)
{
   // A wall of mines in column 5 keeps the flood on the left.
   std::vector<std::string> board(16, ".....*");
   lay_board(board);
   press(7, 0);

   auto covers = cover_map();
   for (int r = 0; r < 16; r++)
      EXPECT_EQ(covers[r], ".....#" + std::string(10, '#')) << "row " << r;
   EXPECT_EQ(turn, 1);

   d_mine_field_proc(MSG_DRAW, &board_, 0);
   EXPECT_TRUE(cell_shows(0, 0, block_.get(), nullptr));    // value 1: no number
   EXPECT_TRUE(cell_shows(7, 3, block_.get(), nullptr));
   EXPECT_TRUE(cell_shows(0, 4, block_.get(), "2"));        // corner of the wall
   EXPECT_TRUE(cell_shows(7, 4, block_.get(), "3"));
   EXPECT_TRUE(cell_shows(7, 5, water_.get(), nullptr));    // the mines stay covered
   EXPECT_TRUE(cell_shows(7, 6, water_.get(), nullptr));
}

TEST_F(BoardTest, DrawingShowsFlagsInTheirOwnersColourAndNineAsEight)
{
   lay_board({"***", "*.*", "***"});
   EXPECT_EQ(mine_field[1][1], 9);
   spoofed_mf[1][1] = COVER_OPEN;
   spoofed_mf[0][0] = COVER_FLAG_BASE + 0;
   spoofed_mf[0][1] = COVER_FLAG_BASE + 1;
   d_mine_field_proc(MSG_DRAW, &board_, 0);
   EXPECT_TRUE(cell_shows(1, 1, block_.get(), "8"));
   EXPECT_TRUE(cell_shows(0, 0, blue_flag_.get(), nullptr));
   EXPECT_TRUE(cell_shows(0, 1, red_flag_.get(), nullptr));
   EXPECT_TRUE(cell_shows(0, 2, water_.get(), nullptr));
}

TEST_F(BoardTest, AFlagIsDrawnOverWhatTheCellShowedBefore)
{
   // A flag with a transparent hole keeps the water visible through it.
   Bitmap holed = solid(TILE, TILE, BLUE_FLAG);
   putpixel(holed.get(), 5, 5, bitmap_mask_color(holed.get()));
   flags_bmps[0] = holed.get();
   lay_board({"*"});
   d_mine_field_proc(MSG_DRAW, &board_, 0);
   spoofed_mf[0][0] = COVER_FLAG_BASE;
   d_mine_field_proc(MSG_DRAW, &board_, 0);
   EXPECT_EQ(rgb_at(scr(), cell_x(0) + 5, cell_y(0) + 5), WATER);
   EXPECT_EQ(rgb_at(scr(), cell_x(0) + 4, cell_y(0) + 5), BLUE_FLAG);
   flags_bmps[0] = blue_flag_.get();
}

// Which cells a press at a pixel hits, on a board of nothing but mines so that
// each hit cell keeps the turn and shows up as a flag.
class HitBoxTest : public BoardTest {
protected:
   std::vector<std::pair<int, int>> hits_at(int x, int y)
   {
      for (auto &row : mine_field)
         for (int &v : row)
            v = CELL_MINE;
      obfuscate_mine_field();
      player[0].mines = 0;
      press_at(x, y);
      std::vector<std::pair<int, int>> hits;
      for (int r = 0; r < 16; r++)
         for (int c = 0; c < 16; c++)
            if (spoofed_mf[r][c] != COVER_HIDDEN)
               hits.push_back({r, c});
      return hits;
   }
};

TEST_F(HitBoxTest, LeftAndTopEdgesAreOutsideRightAndBottomEdgesInside)
{
   using Hits = std::vector<std::pair<int, int>>;
   const int x = board_.x, y = board_.y;
   struct Case { const char *name; int px, py; Hits hits; } cases[] = {
      {"leftmost pixel column", x, y + 5, {}},
      {"topmost pixel row", x + 5, y, {}},
      {"top-left corner", x, y, {}},
      {"just inside the first cell", x + 1, y + 1, {{0, 0}}},
      {"right and bottom edge of the first cell", x + 12, y + 12, {{0, 0}}},
      {"one past the first cell's right edge", x + 13, y + 12, {{0, 1}}},
      {"one past its bottom edge", x + 12, y + 13, {{1, 0}}},
      {"last cell's bottom-right pixel", x + 192, y + 192, {{15, 15}}},
      {"right of the board", x + 193, y + 100, {}},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(hits_at(c.px, c.py), c.hits);
   }
}

TEST_F(HitBoxTest, AWidthOf200GivesAPitchOf12)
{
   board_.w = board_.h = 200;
   // Column 15 starts at 180 with a pitch of 12 (at 187 or 195 with 12.5 or 13).
   EXPECT_EQ(hits_at(board_.x + 185, board_.y + 185),
             (std::vector<std::pair<int, int>>{{15, 15}}));

   // The flagged last cell is drawn at (180, 180), its covered neighbour
   // ends at 179, and nothing is drawn past 191.
   d_mine_field_proc(MSG_DRAW, &board_, 0);
   EXPECT_EQ(rgb_at(scr(), board_.x + 180, board_.y + 180), BLUE_FLAG);
   EXPECT_EQ(rgb_at(scr(), board_.x + 191, board_.y + 191), BLUE_FLAG);
   EXPECT_EQ(rgb_at(scr(), board_.x + 179, board_.y + 180), WATER);
   EXPECT_EQ(rgb_at(scr(), board_.x + 192, board_.y + 180), BACKGROUND);
   EXPECT_EQ(rgb_at(scr(), board_.x + 180, board_.y + 192), BACKGROUND);
}

TEST_F(BoardTest, IdleMakesTheComputerMoveOnlyWhenThePacingAllows)
{
   struct Case {
      const char *name;
      int type, mines, time, play_time;
      bool moves;
   } cases[] = {
      {"computer, delay run out", PLAYER_CPU, 0, 600, 600, true},
      {"computer, delay running", PLAYER_CPU, 0, 599, 600, false},
      {"computer with 25 flags", PLAYER_CPU, 25, 0, 0, true},
      {"computer with 26 flags", PLAYER_CPU, 26, 5000, 0, false},
      {"person to move", PLAYER_HUMAN, 0, 5000, 0, false},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      lay_board({});
      turn = 1;
      player[1].type = c.type;
      player[1].mines = c.mines;
      cpu_time = c.time;
      cpu_play_time = c.play_time;
      board_.flags = 0;
      EXPECT_EQ(d_mine_field_proc(MSG_IDLE, &board_, 0), D_O_K);
      bool moved = cover_map() != std::vector<std::string>(16, std::string(16, '#'));
      EXPECT_EQ(moved, c.moves);
      EXPECT_EQ(static_cast<bool>(board_.flags & D_DIRTY), c.moves);
      if (c.moves) {
         EXPECT_EQ(cpu_time, 0);
         EXPECT_GE(cpu_play_time, 500);
         EXPECT_LE(cpu_play_time, 1500);
      }
   }
}

TEST_F(BoardTest, AnswersOnlyItsOwnMessages)
{
   EXPECT_EQ(d_mine_field_proc(MSG_GAME_OVER, &board_, 0), D_CLOSE);
   lay_board({"*"});
   auto before = cover_map();
   mouse_x = cell_x(0) + 5;
   mouse_y = cell_y(0) + 5;
   for (int msg : {MSG_START, MSG_CLICK, MSG_DCLICK, MSG_CHAR, MSG_WANTFOCUS, MSG_END}) {
      SCOPED_TRACE(msg);
      EXPECT_EQ(d_mine_field_proc(msg, &board_, 0), D_O_K);
   }
   EXPECT_EQ(cover_map(), before);
}

// ---------------------------------------------------------------- decoration

TEST_F(WidgetTest, DecorationDrawsThePanelBackgroundAndClosesAtTheEnd)
{
   DIALOG deco{d_decoration_proc, 20, 4, 60, 120, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
   EXPECT_EQ(d_decoration_proc(MSG_DRAW, &deco, 0), D_O_K);
   EXPECT_EQ(rgb_at(scr(), 20, 4), MAIN_BOX);
   EXPECT_EQ(rgb_at(scr(), 79, 123), MAIN_BOX);
   EXPECT_EQ(rgb_at(scr(), 19, 4), BACKGROUND);
   EXPECT_EQ(rgb_at(scr(), 80, 124), BACKGROUND);
   EXPECT_EQ(d_decoration_proc(MSG_GAME_OVER, &deco, 0), D_CLOSE);
   EXPECT_EQ(d_decoration_proc(MSG_IDLE, &deco, 0), D_O_K);
   EXPECT_EQ(d_decoration_proc(MSG_CLICK, &deco, 0), D_O_K);
}

// ---------------------------------------------------------------- score panel

class PanelTest : public WidgetTest {
protected:
   void SetUp() override
   {
      WidgetTest::SetUp();
      static const char no_tallies[] = "[scores]\n";
      set_config_data(no_tallies, sizeof no_tallies - 1);
      saved_textmode_ = _textmode;
   }
   void TearDown() override
   {
      _textmode = saved_textmode_;
      WidgetTest::TearDown();
   }

   DIALOG panel_{d_player_turns_proc, 20, 4, 60, 120, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
   int saved_textmode_ = 0;

   int centre_x() const { return panel_.x + BOX_W / 2 + 6; }

   // One text line of the panel: its rows compared with the same text drawn
   // on what lies beneath it (the seat's box, or the screen's background).
   ::testing::AssertionResult line_shows(int top, const char *text, int under_rgb,
                                         FONT *f, int text_bg = -1)
   {
      const int h = text_height(f);
      Bitmap expected(create_bitmap(320, h));
      clear_to_color(expected.get(), colour(under_rgb));
      textout_centre_ex(expected.get(), f, text, centre_x(), 0, PANEL_INK, text_bg);
      const int left = panel_.x + 5, right = panel_.x + 5 + BOX_W;
      for (int y = 0; y < h; y++)
         for (int x = left; x < right; x++) {
            int got = rgb_at(scr(), x, top + y);
            int want = rgb_at(expected.get(), x, y);
            if (got != want)
               return ::testing::AssertionFailure()
                      << "\"" << text << "\" at " << top << ": pixel (" << x << "," << top + y
                      << ") is " << std::hex << got << ", expected " << want;
         }
      return ::testing::AssertionSuccess();
   }

   int top() const { return panel_.y; }
   int red_top() const { return panel_.y + BOX_H + 11; }
};

TEST_F(PanelTest, StartOfAGameShowsNoFlagsAll51MinesAndTheFirstSeatPlaying)
{
   _textmode = -1;
   EXPECT_EQ(d_player_turns_proc(MSG_DRAW, &panel_, 0), D_O_K);
   EXPECT_TRUE(line_shows(top() + 7, "Ann", BLUE_BOX, font));
   EXPECT_TRUE(line_shows(top() + 17, "is playing", BLUE_BOX, font));
   EXPECT_TRUE(line_shows(top() + 28, "Wins: 0", BLUE_BOX, font));
   EXPECT_TRUE(line_shows(top() + 36, "Loses: 0", BLUE_BOX, font));
   EXPECT_TRUE(line_shows(top() + 47, "Mines: 0", BLUE_BOX, font));
   EXPECT_TRUE(line_shows(red_top() + 7, "Bob", RED_BOX, font));
   EXPECT_TRUE(line_shows(red_top() + 17, "", RED_BOX, font));
   EXPECT_TRUE(line_shows(red_top() + 47, "Mines: 0", RED_BOX, font));
   EXPECT_TRUE(line_shows(top() + BOX_H + 3, " 51 ", BACKGROUND, default_font));
}

TEST_F(PanelTest, FlagsAndTheTurnShowOnTheNextDrawing)
{
   _textmode = -1;
   lay_board({"***"});
   turn = 1;
   unspoof(0, 0);
   unspoof(0, 1);
   d_player_turns_proc(MSG_DRAW, &panel_, 0);
   EXPECT_TRUE(line_shows(top() + 17, "", BLUE_BOX, font));
   EXPECT_TRUE(line_shows(red_top() + 17, "is playing", RED_BOX, font));
   EXPECT_TRUE(line_shows(top() + 47, "Mines: 0", BLUE_BOX, font));
   EXPECT_TRUE(line_shows(red_top() + 47, "Mines: 2", RED_BOX, font));
   EXPECT_TRUE(line_shows(top() + BOX_H + 3, " 49 ", BACKGROUND, default_font));
}

// Raises a tally in the configuration in memory, where the panel reads it.
void raise_tally(const char *name, const char *suffix)
{
   char key[TALLY_KEY_SIZE];
   tally_key(key, sizeof key, name, suffix);
   set_config_int("scores", key, get_config_int("scores", key, 0) + 1);
}

TEST_F(PanelTest, TalliesAreReadForEveryNameAndMissingOnesShowZero)
{
   _textmode = -1;
   std::snprintf(player[0].name, sizeof player[0].name, "John Smith");
   std::snprintf(player[1].name, sizeof player[1].name, "a=b");
   for (int i = 0; i < 3; i++)
      raise_tally("John Smith", "points");
   raise_tally("John Smith", "loses");
   raise_tally("Smith", "points");   // someone else entirely
   d_player_turns_proc(MSG_DRAW, &panel_, 0);
   EXPECT_TRUE(line_shows(top() + 28, "Wins: 3", BLUE_BOX, font));
   EXPECT_TRUE(line_shows(top() + 36, "Loses: 1", BLUE_BOX, font));
   EXPECT_TRUE(line_shows(red_top() + 28, "Wins: 0", RED_BOX, font));
   EXPECT_TRUE(line_shows(red_top() + 36, "Loses: 0", RED_BOX, font));

   // A tally raised after the end of a game shows at the next drawing.
   raise_tally("a=b", "loses");
   d_player_turns_proc(MSG_DRAW, &panel_, 0);
   EXPECT_TRUE(line_shows(red_top() + 36, "Loses: 1", RED_BOX, font));
}

time_t board_seed(time_t *t)
{
   const time_t seed = 20270102;
   if (t)
      *t = seed;
   return seed;
}

// The game screen's left half as the dialog draws it, decoration, board and
// panel in the table's order, on a board laid from a fixed seed and partly
// opened, with the first seat's name given.
Bitmap game_picture_with_name(const char *name)
{
   reset_game_state();
   player[0] = {PLAYER_HUMAN, 0, ""};
   player[1] = {PLAYER_HUMAN, 0, ""};
   board_clock = board_seed;
   new_board();
   board_clock = time;
   for (int i = 0; i < BOARD_SIZE; i++)
      unspoof(i, (i * 7) % BOARD_SIZE);
   std::snprintf(player[0].name, sizeof player[0].name, "%s", name);
   std::snprintf(player[1].name, sizeof player[1].name, "%s", name);
   DIALOG decoration{d_decoration_proc, 20, 4, 60, 120, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
   DIALOG board{d_mine_field_proc, 110, 4, 192, 192, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
   DIALOG panel{d_player_turns_proc, 20, 4, 60, 120, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
   clear_to_color(screen, colour(BACKGROUND));
   for (DIALOG *d : {&decoration, &board, &panel})
      object_message(d, MSG_DRAW, 0);
   Bitmap shot(create_bitmap(screen->w, screen->h));
   blit(screen, shot.get(), 0, 0, 0, 0, screen->w, screen->h);
   return shot;
}

// The first pixel of the rectangle where the two pictures differ, or none.
::testing::AssertionResult same_pixels(BITMAP *a, BITMAP *b, int left, int top, int right, int bottom)
{
   for (int y = top; y <= bottom; y++)
      for (int x = left; x <= right; x++)
         if (rgb_at(a, x, y) != rgb_at(b, x, y))
            return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") differs";
   return ::testing::AssertionSuccess();
}

TEST_F(PanelTest, ANameOfFullLengthStaysInItsBoxAndNeverReachesTheBoard)
{
   const std::string widest(PLAYER_NAME_SIZE - 1, 'W');
   Bitmap short_name = game_picture_with_name("W");
   Bitmap long_name = game_picture_with_name(widest.c_str());
   EXPECT_TRUE(same_pixels(short_name.get(), long_name.get(), 110, 4, 110 + 192 - 1, 4 + 192 - 1))
      << "the board is drawn over";
   // Outside the two seats' boxes the picture is the same too: only the
   // name's own line inside each box changes.
   const int box_left = 20 + 5, box_right = 20 + 5 + BOX_W - 1;
   EXPECT_TRUE(same_pixels(short_name.get(), long_name.get(), 0, 0, box_left - 1, 199));
   EXPECT_TRUE(same_pixels(short_name.get(), long_name.get(), box_right + 1, 0, 319, 199));
   EXPECT_FALSE(same_pixels(short_name.get(), long_name.get(), box_left, 4 + 7, box_right, 4 + 14))
      << "the long name is drawn at all";
}

// The first n cells in row-major order flagged, every other one covered.
void flag_first(int n)
{
   for (int i = 0; i < BOARD_SIZE * BOARD_SIZE; i++)
      spoofed_mf[i / BOARD_SIZE][i % BOARD_SIZE] = i < n ? COVER_FLAG_BASE : COVER_HIDDEN;
}

TEST_F(PanelTest, MinesLeftAreDrawnInTheLibrarysOwnTextMode)
{
   const int gap_top = top() + BOX_H + 3;
   struct Case { const char *name; int mode; } cases[] = {
      {"transparent", -1},
      {"opaque", colour(0x00FF00)},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      _textmode = c.mode;
      flag_first(10);
      clear_to_color(scr(), colour(BACKGROUND));
      d_player_turns_proc(MSG_DRAW, &panel_, 0);
      EXPECT_TRUE(line_shows(gap_top, " 41 ", BACKGROUND, default_font, c.mode));
      // The names and counts above stay transparent whatever the mode.
      EXPECT_TRUE(line_shows(top() + 7, "Ann", BLUE_BOX, font));
      EXPECT_EQ(_textmode, c.mode);   // the panel leaves the mode as it found it
   }
}

TEST_F(PanelTest, InAnOpaqueModeANarrowerCountCoversTheWiderOne)
{
   const int gap_top = top() + BOX_H + 3;
   const int opaque = colour(0x00FF00);
   _textmode = opaque;
   flag_first(41);
   d_player_turns_proc(MSG_DRAW, &panel_, 0);   // " 10 "
   flag_first(42);
   d_player_turns_proc(MSG_DRAW, &panel_, 0);   // " 9 "

   // " 10 " spans 32 pixels around the centre and " 9 " the middle 24 of
   // them: there only the new count may show, its spaces hiding the 1 and 0.
   Bitmap expected(create_bitmap(24, 8));
   textout_ex(expected.get(), default_font, " 9 ", 0, 0, PANEL_INK, opaque);
   for (int y = 0; y < 8; y++)
      for (int x = 0; x < 24; x++)
         ASSERT_EQ(rgb_at(scr(), centre_x() - 12 + x, gap_top + y), rgb_at(expected.get(), x, y))
            << "pixel " << x << "," << y;
}

TEST_F(PanelTest, IdleMarksThePanelDirtyWhenTheCountOrTheTurnChanges)
{
   struct Case { const char *name; int flagged, turn_now; bool dirty; int d1, d2; } cases[] = {
      {"nothing changed", 0, 0, false, 0, 0},
      {"a mine flagged", 1, 0, true, 1, 0},
      {"the turn passed", 0, 1, true, 0, 1},
      {"both", 2, 1, true, 2, 1},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      lay_board({"***"});
      for (int i = 0; i < c.flagged; i++)
         spoofed_mf[0][i] = COVER_FLAG_BASE;
      turn = c.turn_now;
      panel_.d1 = 0;
      panel_.d2 = 0;
      panel_.flags = 0;
      EXPECT_EQ(d_player_turns_proc(MSG_IDLE, &panel_, 0), D_O_K);
      EXPECT_EQ(static_cast<bool>(panel_.flags & D_DIRTY), c.dirty);
      EXPECT_EQ(panel_.d1, c.d1);
      EXPECT_EQ(panel_.d2, c.d2);
      // A second pass with nothing new leaves the panel clean.
      panel_.flags = 0;
      d_player_turns_proc(MSG_IDLE, &panel_, 0);
      EXPECT_FALSE(panel_.flags & D_DIRTY);
   }
}

// The last game ended with the second seat to move, so the panel's memory
// says turn 1. The new game's dialog draws the panel with the first seat
// playing; the first seat's first move then passes the turn to 1 before the
// panel's first idle pass. The panel must still see that change.
TEST_F(PanelTest, ANewGamesFirstMoveIsShownWhateverTheLastGameLeft)
{
   lay_board({"***"});
   panel_.d1 = 5;
   panel_.d2 = 1;
   turn = 0;
   d_player_turns_proc(MSG_DRAW, &panel_, 0);   // the new dialog's first drawing
   turn = 1;                                     // the first move opened a tile
   panel_.flags = 0;
   d_player_turns_proc(MSG_IDLE, &panel_, 0);
   EXPECT_TRUE(panel_.flags & D_DIRTY);
   EXPECT_EQ(panel_.d2, 1);

   // The same for the flag count: the drawing shows 0, a memory of 5 would
   // hide the first flags until the count passed it.
   spoofed_mf[0][0] = COVER_FLAG_BASE;
   d_player_turns_proc(MSG_DRAW, &panel_, 0);
   EXPECT_EQ(panel_.d1, 1);
   panel_.flags = 0;
   d_player_turns_proc(MSG_IDLE, &panel_, 0);
   EXPECT_FALSE(panel_.flags & D_DIRTY);
}

TEST_F(PanelTest, OtherMessagesAreIgnored)
{
   player[0].mines = WIN_MINES;
   for (int msg : {MSG_START, MSG_CLICK, MSG_GAME_OVER, MSG_END})
      EXPECT_EQ(d_player_turns_proc(msg, &panel_, 0), D_O_K) << msg;
}

// What the win announcement saw.
struct AlertCall {
   std::string s1, s2, s3, b1, b2;
   int c1, c2;
   int panel_pixel;   // a pixel of the blue box at the moment of the alert
};
std::vector<AlertCall> alerts;
int alert_answer = 1;

int record_alert(const char *s1, const char *s2, const char *s3, const char *b1,
                 const char *b2, int c1, int c2)
{
   alerts.push_back({s1 ? s1 : "(null)", s2 ? s2 : "(null)", s3 ? s3 : "(null)",
                     b1 ? b1 : "(null)", b2 ? b2 : "(null)", c1, c2,
                     rgb_at(screen, 20 + 5 + 1, 4 + 2 + 1)});
   return alert_answer;
}

std::vector<int> heard;
int listener_proc(int msg, DIALOG *d, int c)
{
   heard.push_back(msg);
   return D_O_K;
}

TEST_F(PanelTest, AWinIsAnnouncedBroadcastAndClosesTheDialog)
{
   struct Case { const char *name; int winner; const char *winner_name; int button, play_again; } cases[] = {
      {"first seat, Ok", 0, "Ann", 1, 0},
      {"first seat, Play Again", 0, "Ann", 2, 1},
      {"computer seat, Ok", 1, "CPU", 1, 0},
      {"computer seat, Play Again", 1, "CPU", 2, 1},
   };
   for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      std::snprintf(player[1].name, sizeof player[1].name, "CPU");
      player[1].type = PLAYER_CPU;
      player[0].mines = player[1].mines = 3;
      player[c.winner].mines = WIN_MINES;
      play_again = 1 - c.play_again;
      DIALOG dialog[] = {
         {d_decoration_proc, 20, 4, 60, 120, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
         {d_mine_field_proc, 110, 4, 192, 192, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
         {d_player_turns_proc, 20, 4, 60, 120, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
         {listener_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
         {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
      };
      active_dialog = dialog;
      alerts.clear();
      heard.clear();
      alert_answer = c.button;
      game_alert = record_alert;
      clear_to_color(scr(), colour(BACKGROUND));

      EXPECT_EQ(d_player_turns_proc(MSG_IDLE, &dialog[2], 0), D_CLOSE);

      ASSERT_EQ(alerts.size(), 1u);
      const AlertCall &a = alerts[0];
      EXPECT_EQ(a.s1, "");
      EXPECT_EQ(a.s2, std::string(c.winner_name) + " wins!");
      EXPECT_EQ(a.s3, "");
      EXPECT_EQ(a.b1, "&Ok");
      EXPECT_EQ(a.b2, "&Play Again");
      EXPECT_EQ(a.c1, 'o');
      EXPECT_EQ(a.c2, 'p');
      EXPECT_EQ(a.panel_pixel, BLUE_BOX) << "the final score is drawn before the announcement";
      EXPECT_EQ(play_again, c.play_again);
      EXPECT_EQ(heard, std::vector<int>{MSG_GAME_OVER});
   }
}

TEST_F(PanelTest, NoAnnouncementBelow26)
{
   player[0].mines = WIN_MINES - 1;
   player[1].mines = WIN_MINES - 1;
   alerts.clear();
   game_alert = record_alert;
   EXPECT_EQ(d_player_turns_proc(MSG_IDLE, &panel_, 0), D_O_K);
   EXPECT_TRUE(alerts.empty());
}

}  // namespace
