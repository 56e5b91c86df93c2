// The game screen's own widgets: the board, the score panel that watches the
// game and ends it, and the panel's background picture.
#include "tarnowen/widgets/game_widgets.h"

#include <algorithm>
#include <cstdio>

#include "agup/agup.h"
#include "platform/platform.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/display/display.h"
#include "tarnowen/engine/computer_seat.h"
#include "tarnowen/quitting/quit_request.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/settings/tally.h"

namespace {

constexpr int NUMBER_COLOR = 16;   // palette index of the numbers on open cells
constexpr int PANEL_COLOR = 255;   // palette index of every text on the panel
constexpr int TRANSPARENT = -1;    // text background that leaves the pixels below

BITMAP *water_tile() { return game_tiles[0]; }
BITMAP *block_tile() { return game_tiles[1]; }

int cell_pitch_x(const DIALOG *d) { return d->w / BOARD_SIZE; }
int cell_pitch_y(const DIALOG *d) { return d->h / BOARD_SIZE; }
int cell_left(const DIALOG *d, int column) { return d->x + column * cell_pitch_x(d); }
int cell_top(const DIALOG *d, int row) { return d->y + row * cell_pitch_y(d); }

void draw_cell(const DIALOG *d, int row, int column)
{
   const int px = cell_left(d, column);
   const int py = cell_top(d, row);
   const int value = mine_field[row][column];
   const int cover = spoofed_mf[row][column];

   if (cover == COVER_HIDDEN) {
      draw_sprite(gui_get_screen(), water_tile(), px, py);
      return;
   }

   // A flag goes straight over what the cell showed while covered, so its
   // transparent parts keep the water (or the cleared background) visible.
   // A cell without a mine shows the block; with none around it shows only
   // the bare block, without a number.
   if (holds_count(value))
      draw_sprite(gui_get_screen(), block_tile(), px, py);
   else if (value == CELL_MINE)
      draw_sprite(gui_get_screen(), flags_bmps[cover - COVER_FLAG_BASE], px, py);

   if (!shows_number(value))
      return;
   // Centred by the width of one space: with the built-in font a digit is
   // exactly that wide, and a shown number is always a single digit.
   const int tx = px + water_tile()->w / 2 - text_length(default_font, " ") / 2;
   const int ty = py + water_tile()->h / 2 - text_height(default_font) / 2;
   textprintf_ex(gui_get_screen(), default_font, tx, ty, NUMBER_COLOR, TRANSPARENT, "%d", mines_around(value));
}

void draw_board(const DIALOG *d)
{
   for (int row = 0; row < BOARD_SIZE; row++)
      for (int column = 0; column < BOARD_SIZE; column++)
         draw_cell(d, row, column);
}

// The left and top edges lie outside a cell's hit box and the right and
// bottom edges inside it, so with a water tile one pitch wide neighbouring
// cells never share a pixel.
bool cell_is_hit(const DIALOG *d, int row, int column)
{
   const int px = cell_left(d, column);
   const int py = cell_top(d, row);
   const int x = gui_mouse_x();
   const int y = gui_mouse_y();
   return x > px && y > py && x <= px + water_tile()->w && y <= py + water_tile()->h;
}

void person_move(DIALOG *d)
{
   if (player[turn].type != PLAYER_HUMAN)
      return;
   // In a network game a press while the other side is to move is nothing.
   if (board_network && !board_network->may_press())
      return;
   // Every cell is tested, not just the first hit: with a water tile larger
   // than the pitch, one press could land on two cells.
   for (int row = 0; row < BOARD_SIZE; row++) {
      for (int column = 0; column < BOARD_SIZE; column++) {
         if (!cell_is_hit(d, row, column))
            continue;
         // A network game makes the move where the board is kept (here
         // for the host, at the host for the guest).
         if (board_network)
            board_network->press(row, column);
         else if (unspoof(row, column))
            cpu_restart_after_person_flag();
         d->flags |= D_DIRTY;
      }
   }
}

// Keeps what is drawn inside one rectangle of the bitmap, within the clip
// the dialog already set, until it goes out of scope: a seat's texts stay
// in their box, however long the name, so nothing reaches the board.
class ClipTo {
public:
   ClipTo(BITMAP *b, int left, int top, int right, int bottom) : b_(b)
   {
      get_clip_rect(b_, &x1_, &y1_, &x2_, &y2_);
      was_on_ = get_clip_state(b_);
      if (!was_on_) {
         x1_ = y1_ = 0;
         x2_ = b_->w - 1;
         y2_ = b_->h - 1;
      }
      set_clip_rect(b_, std::max(left, x1_), std::max(top, y1_), std::min(right, x2_), std::min(bottom, y2_));
      set_clip_state(b_, TRUE);
   }
   ~ClipTo()
   {
      set_clip_rect(b_, x1_, y1_, x2_, y2_);
      set_clip_state(b_, was_on_);
   }
   ClipTo(const ClipTo &) = delete;
   ClipTo &operator=(const ClipTo &) = delete;

private:
   BITMAP *b_;
   int x1_, y1_, x2_, y2_, was_on_;
};

void draw_panel(const DIALOG *d)
{
   BITMAP *blue = turnbox[0];
   BITMAP *red = turnbox[1];
   const int bh = blue->h;
   const int cx = d->x + blue->w / 2 + 6;
   const int x = d->x;
   const int y = d->y;

   draw_sprite(gui_get_screen(), blue, x + 5, y + 2);
   draw_sprite(gui_get_screen(), red, x + 5, y + bh + 12);

   // Both seats have the same lines; the second seat's stand bh + 11 lower,
   // which takes the two boxes to be of one size.
   struct Line { int offset; const char *format; int value; };
   for (int p = 0; p < 2; p++) {
      const int top = p == 0 ? y : y + bh + 11;
      const BITMAP *box = turnbox[p];
      const int box_top = p == 0 ? y + 2 : y + bh + 12;
      ClipTo in_box(gui_get_screen(), x + 5, box_top, x + 5 + box->w - 1, box_top + box->h - 1);
      const Line lines[] = {
         {28, "Wins: %d", read_tally(player[p].name, "points")},
         {36, "Loses: %d", read_tally(player[p].name, "loses")},
         {47, "Mines: %d", player[p].mines},
      };
      textprintf_centre_ex(gui_get_screen(), font, cx, top + 7, PANEL_COLOR, TRANSPARENT,
                           "%s", player[p].name);
      for (const Line &line : lines)
         textprintf_centre_ex(gui_get_screen(), font, cx, top + line.offset, PANEL_COLOR, TRANSPARENT,
                              line.format, line.value);
      if (turn == p)
         textprintf_centre_ex(gui_get_screen(), font, cx, top + 17, PANEL_COLOR, TRANSPARENT,
                              "is playing");
   }

   // The count of mines left sits in the gap between the boxes, over the
   // decoration that the panel does not redraw. It keeps the library's own
   // text mode: when that is opaque, the spaces around the number wipe out
   // the last digit of a previous, wider count.
   textprintf_centre_ex(gui_get_screen(), default_font, cx, y + bh + 3, PANEL_COLOR, _textmode,
                        " %d ", MINE_COUNT - get_unspoofed_bombs());
}

// Shows the winner, asks whether to play again and tells the board and the
// decoration to close with the panel.
void announce_winner(DIALOG *d, const PLAYER &winner)
{
   scare_mouse();
   object_message(d, MSG_DRAW, 0);
   unscare_mouse();

   char message[PLAYER_NAME_SIZE + 16];
   std::snprintf(message, sizeof message, "%s wins!", winner.name);
   play_again = 0;
   const int answer = board_network ? board_network->answer_win(message)
                                    : display_alert("", message, "", "&Ok", "&Play Again", 'o', 'p');
   if (answer == 2)
      play_again = 1;
   broadcast_dialog_message(MSG_GAME_OVER, 0);
}

int watch_game(DIALOG *d)
{
   const int flagged = get_unspoofed_bombs();
   if (flagged != d->d1) {
      d->d1 = flagged;
      d->flags |= D_DIRTY;
   }
   if (turn != d->d2) {
      d->d2 = turn;
      d->flags |= D_DIRTY;
   }
   for (const PLAYER &p : player) {
      if (has_won(p)) {
         announce_winner(d, p);
         return D_CLOSE;
      }
   }
   return D_O_K;
}

}  // namespace

const BoardNetwork *board_network = nullptr;

int d_mine_field_proc(int msg, DIALOG *d, int c)
{
   switch (msg) {
   case MSG_DRAW:
      draw_board(d);
      return D_O_K;
   case MSG_LPRESS:
      person_move(d);
      return D_O_K;
   case MSG_IDLE:
      if (board_network) {
         const int changed = board_network->idle();
         d->flags |= changed & D_DIRTY;
         return changed & D_CLOSE;
      }
      if (computer_idle_move())
         d->flags |= D_DIRTY;
      return D_O_K;
   case MSG_GAME_OVER:
      return D_CLOSE;
   default:
      return D_O_K;
   }
}

int d_decoration_proc(int msg, DIALOG *d, int c)
{
   switch (msg) {
   case MSG_DRAW:
      draw_sprite(gui_get_screen(), turnbox[2], d->x, d->y);
      return D_O_K;
   case MSG_GAME_OVER:
      return D_CLOSE;
   default:
      return D_O_K;
   }
}

int d_player_turns_proc(int msg, DIALOG *d, int c)
{
   switch (msg) {
   case MSG_DRAW:
      draw_panel(d);
      // d1 and d2 remember what the panel shows. A new game's dialog draws
      // the panel with that game's state; without this, a first move that
      // brought the turn back to what the last game left in d2 would never
      // be redrawn, and the panel would name the wrong player.
      d->d1 = get_unspoofed_bombs();
      d->d2 = turn;
      return D_O_K;
   case MSG_IDLE:
      return watch_game(d);
   default:
      return D_O_K;
   }
}

int d_alert_frame_proc(int msg, DIALOG *d, int c)
{
   // A signal may come with nobody at the screen, so it closes the box; the
   // window's close button waits for the box's answer (a finished game's
   // result is then recorded before the quit).
   if (msg == MSG_IDLE && quit_requested() && quit_signal() != 0)
      return D_CLOSE;
   if (msg == MSG_IDLE && board_network)
      board_network->serve();
   return d_agup_shadow_box_proc(msg, d, c);
}
