// The guest's side: the view the host shows, checked as it comes and at the
// end, the guest's own moves and the way back after a lost link.
#include "tarnowen/net/guest_side.h"

#include "tarnowen/net/fair_board.h"
#include "tarnowen/rules/move_sound.h"

#include <sodium.h>

namespace net {

namespace {

constexpr int HOST_SEAT = 0;
constexpr int GUEST_SEAT = 1;

bool same_bytes(const std::string &a, const std::string &b)
{
   // The sizes must match first, because sodium_memcmp reads a.size() bytes from both. It takes
   // the same time wherever the bytes differ.
   return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

// Only sets the state; with next_dial_ at now, the first poll does the dialling. A resume_token
// that is not empty makes the first hello ask for an old seat.
GuestSide::GuestSide(NetDialer dial, const std::string &address, const std::string &local_name,
                     const std::string &resume_token, long long now)
   : dial_(std::move(dial)), address_(address), local_name_(local_name), token_(resume_token)
{
   now_ = now;
   next_dial_ = now;
   phase_ = NetPhase::CONNECTING;
}

// Makes a fresh channel and sends the hello at once. The flags reset here belong to one link; the
// game number, commitment, view and pending move stay, so that what the host sends after a loss
// can be held against them.
void GuestSide::dial()
{
   std::unique_ptr<Link> link = dial_ ? dial_() : nullptr;
   if (!link) {
      end(address_ + " cannot be reached");
      return;
   }
   host_ = std::make_unique<Channel>(std::move(link), now_);
   // Remembers whether this hello carries a token, since the answering WELCOME is judged by it.
   asked_back_ = !token_.empty();
   welcomed_ = false;
   expect_game_ = false;
   expect_state_ = false;
   host_->send(hello_message(Role::GUEST, local_name_, token_));
}

// One pass: dial if it is time, run the channel, take the waiting messages, then apply the
// deadlines. The result gathers whether a message or a deadline changed something.
bool GuestSide::poll(long long now)
{
   now_ = now;
   if (phase_ == NetPhase::ENDED || phase_ == NetPhase::OFF)
      return false;
   bool changed = false;
   if (!host_ && now >= next_dial_)
      dial();
   if (host_) {
      host_->poll(now);
      Message msg;
      // A handler may close the channel through fault(), so both conditions are tested again
      // before each message. Going on until next() gives false also lets the channel settle why
      // its link closed.
      while (host_ && !host_->is_closed() && host_->next(msg))
         changed = host_message(msg) || changed;
      if (host_ && host_->is_closed()) {
         link_gone();
         changed = true;
      }
   }
   // Covers a host that reaches the winning flag and then sends no REVEAL. It does not run while
   // AWAY; take_state sets a new deadline on return.
   if (phase_ == NetPhase::PLAYING && winner_ >= 0 && !checked_ && now >= reveal_deadline_) {
      fault("the host did not show its board at the end");
      changed = true;
   }
   if (phase_ == NetPhase::AWAY) {
      // The phase leaves AWAY only when a STATE is accepted, so a link that is up again but has
      // not shown the board by the deadline is dropped too.
      if (now >= away_deadline_) {
         end(other() + " could not be reached again within " + std::to_string(NET_COMEBACK_SECONDS) +
             " seconds");
         host_.reset();
      }
      // Changed on each pass while away, because status() counts the seconds down.
      changed = true;
   }
   return changed;
}

// The channel says its goodbye and closes before the game ends with the same reason.
void GuestSide::fault(const std::string &why)
{
   if (host_)
      host_->fault(why);
   end(why);
}

// Enforces the order HELLO, WELCOME, GAME, STATE, and only then moves. The channel already made
// sure that a HELLO came first and only once. The result is passed on through poll.
bool GuestSide::host_message(const Message &msg)
{
   if (msg.kind == MsgKind::BYE)
      return false;  // the channel has closed; link_gone tells why
   if (msg.kind == MsgKind::HELLO) {
      if (msg.role != Role::HOST) {
         fault("the other copy is not hosting a game");
         return false;
      }
      other_name_ = msg.name;
      return true;
   }
   if (msg.kind == MsgKind::WELCOME) {
      if (welcomed_) {
         fault("the host welcomed this copy twice");
         return false;
      }
      if (asked_back_ && !same_bytes(msg.token, token_)) {
         // A seat of its own again would be another game: one that was
         // going on here is lost. A copy started again with a token the
         // host no longer knows simply joins anew.
         if (ever_welcomed_) {
            fault(other() + " no longer keeps a seat for this copy");
            return false;
         }
         asked_back_ = false;
      }
      // Kept for the next dial, which sends it to ask for this same seat.
      token_ = msg.token;
      welcomed_ = true;
      expect_game_ = true;
      if (!ever_welcomed_) {
         // Set once and never cleared, so a later welcome after a lost link does not announce
         // CONNECTED again.
         ever_welcomed_ = true;
         event(NetEventKind::CONNECTED, other_name_);
      }
      return false;
   }
   if (!welcomed_) {
      fault("the host sent a message before its welcome");
      return false;
   }
   switch (msg.kind) {
   case MsgKind::GAME:
      return take_game(msg);
   case MsgKind::STATE:
      return take_state(msg);
   case MsgKind::MOVED:
      return take_moved(msg);
   case MsgKind::REVEAL:
      return take_reveal(msg);
   case MsgKind::AGAIN:
      // A wish counts only when a game is over and no GAME or STATE is still due.
      if (phase_ != NetPhase::OVER || expect_game_ || expect_state_) {
         fault("the host asked to play again during a game");
         return false;
      }
      if (!other_again_) {
         other_again_ = true;
         event(NetEventKind::AGAIN_WISH, other() + " wants to play again");
      }
      return true;
   default:
      fault("the host sent a message only a guest may send");
      return false;
   }
}

// A GAME is accepted at two moments: right after a welcome, or after a finished game once this
// side has asked to play again. It returns false because nothing new can be seen until the STATE
// that must follow.
bool GuestSide::take_game(const Message &msg)
{
   bool after_welcome = expect_game_;
   bool next_game = !expect_game_ && !expect_state_ && phase_ == NetPhase::OVER && local_again_;
   if (!after_welcome && !next_game) {
      fault("the host started a game out of order");
      return false;
   }
   // Number 0 means no game was known yet, as on a first join. Coming back to the same game, the
   // commitment must be byte for byte the old one, or the host could swap its board during the
   // loss.
   bool same_game = after_welcome && game_ != 0 && msg.game == game_;
   if (same_game && !same_bytes(msg.commitment, commitment_)) {
      fault("the host changed its board while the link was down");
      return false;
   }
   // With game 3 known, Play Again must bring 4. After a welcome, 3 is the same game, 4 or more is
   // a newer one, and 2 is refused.
   if ((next_game && msg.game != game_ + 1) || (after_welcome && !same_game && msg.game < game_)) {
      fault("the host numbered its games out of order");
      return false;
   }
   // Only a first join or a game after Play Again must start all covered; a
   // copy coming back after being started again sees the game as it is.
   new_game_ = next_game || !asked_back_;
   // For the same game the old view is kept, because take_state compares the host's board with it;
   // winner_ and checked_ stay as well.
   if (!same_game) {
      view_ = GuestView();
      winner_ = -1;
      checked_ = false;
      pending_ = false;
      local_again_ = false;
      other_again_ = false;
   }
   game_ = msg.game;
   first_ = msg.first;
   commitment_ = msg.commitment;
   expect_game_ = false;
   expect_state_ = true;
   return false;
}

// Takes a whole board, at a game's start or after a lost link. The checks come first and view_ is
// rebuilt only after them, so a refused board leaves the old view in place.
bool GuestSide::take_state(const Message &msg)
{
   if (!expect_state_) {
      fault("the host sent its board out of order");
      return false;
   }
   expect_state_ = false;
   int flags[2] = {0, 0};
   bool covered = true;
   for (char shown : msg.view) {
      if (flag_seat(shown) >= 0)
         flags[flag_seat(shown)]++;
      if (shown != SHOWN_COVERED)
         covered = false;
   }
   // Play stops at WIN_MINES flags, so no seat can hold more and both cannot have reached it.
   if (flags[0] > WIN_MINES || flags[1] > WIN_MINES || (flags[0] >= WIN_MINES && flags[1] >= WIN_MINES)) {
      fault("the host sent a board no game can reach");
      return false;
   }
   if (new_game_ && (!covered || msg.turn != first_)) {
      fault("the host's new board was not all covered");
      return false;
   }
   // A cell still covered here may have been opened during the loss, but one already shown must be
   // the same: a known 2 that comes back as 3, or covered, is a fault.
   std::string known = view_text();
   for (int i = 0; i < CELLS; i++) {
      if (known[i] != SHOWN_COVERED && known[i] != msg.view[i]) {
         fault("the host changed what it had shown");
         return false;
      }
   }
   pending_ = false;  // the view says whether a move sent before the loss was made
   view_ = GuestView();
   for (int r = 0; r < BOARD_SIZE; r++) {
      for (int c = 0; c < BOARD_SIZE; c++) {
         char shown = msg.view[r * BOARD_SIZE + c];
         int seat = flag_seat(shown);
         if (seat >= 0) {
            view_.cover[r][c] = COVER_FLAG_BASE + seat;
            view_.field[r][c] = CELL_MINE;
         } else if (shown != SHOWN_COVERED) {
            view_.cover[r][c] = COVER_OPEN;
            view_.field[r][c] = count_value(shown - '0');
         }
      }
   }
   view_.turn = msg.turn;
   view_.mines[0] = flags[0];
   view_.mines[1] = flags[1];
   view_version_++;
   // The winner is worked out from the flags, since the last move may have been made while the
   // link was down.
   winner_ = flags[0] >= WIN_MINES ? 0 : flags[1] >= WIN_MINES ? 1 : -1;
   if (winner_ >= 0 && !checked_)
      reveal_deadline_ = now_ + REVEAL_TIMEOUT_MS;
   bool was_away = phase_ == NetPhase::AWAY;
   // A won game whose reveal was already checked goes straight back to OVER; one not yet checked
   // returns to PLAYING to wait for its REVEAL.
   phase_ = winner_ >= 0 && checked_ ? NetPhase::OVER : NetPhase::PLAYING;
   event(was_away ? NetEventKind::BACK : NetEventKind::STARTED, other_name_);
   // The host forgets a wish of Play Again made before the loss.
   if (phase_ == NetPhase::OVER && local_again_)
      host_->send(simple_message(MsgKind::AGAIN));
   return true;
}

// Checks one move against the view and then applies it. The guest's own presses come back this way
// too, so both seats' moves change the view here.
bool GuestSide::take_moved(const Message &msg)
{
   if (expect_game_ || expect_state_ || phase_ != NetPhase::PLAYING || winner_ >= 0) {
      fault("the host sent a move out of order");
      return false;
   }
   // The message is not asked who moved: the view's turn decides, and the flag's colour and the
   // pending press must fit it.
   int mover = view_.turn;
   bool ours = pending_ && msg.row == pending_row_ && msg.column == pending_column_;
   if (mover == GUEST_SEAT && !ours) {
      fault("the host showed a move for this side that it never made");
      return false;
   }
   if (mover == HOST_SEAT && pending_) {
      fault("the host moved on this side's turn");
      return false;
   }
   bool listed[BOARD_SIZE][BOARD_SIZE] = {};
   char pressed = SHOWN_COVERED;
   for (const ShownCell &cell : msg.cells) {
      if (!is_covered(cell.row, cell.column)) {
         fault("the host showed again a cell it had shown");
         return false;
      }
      listed[cell.row][cell.column] = true;
      if (cell.row == msg.row && cell.column == msg.column)
         pressed = cell.shown;
   }
   bool flagged = flag_seat(pressed) >= 0;
   if (flagged && flag_seat(pressed) != mover) {
      fault("the host flagged a mine in the wrong colour");
      return false;
   }
   // Only an empty cell spreads, so a flag or a number from 1 up must come as a list of one cell.
   if (pressed != '0' && msg.cells.size() != 1) {
      fault("the host opened more than the pressed cell");
      return false;
   }
   if (pressed == '0') {
      // A flood: the empty cells it opened and every neighbour of each, and
      // nothing else. No flag can be among them, since no empty cell
      // touches a mine.
      auto listed_empty = [&](int r, int c) {
         for (const ShownCell &cell : msg.cells)
            if (cell.row == r && cell.column == c)
               return cell.shown == '0';
         return false;
      };
      // Each listed cell is tested from both sides: an empty one must not leave a neighbour
      // unopened, and any other than the pressed one must touch a listed empty cell. If a 0 at
      // (4,4) comes without a still covered (4,5), the flood stopped short; a 3 with no listed 0
      // beside it does not belong.
      for (const ShownCell &cell : msg.cells) {
         if (!is_shown_number(cell.shown)) {
            fault("the host's flood did not add up");
            return false;
         }
         bool touches_empty = false;
         bool left_covered = false;  // an empty cell with a neighbour still covered
         for_each_neighbour(cell.row, cell.column, [&](int r, int c) {
            if (listed_empty(r, c))
               touches_empty = true;
            // A flagged neighbour counts as left covered as well, since an empty cell cannot touch
            // a mine.
            if (cell.shown == '0' && !listed[r][c] && view_.cover[r][c] != COVER_OPEN)
               left_covered = true;
         });
         if (left_covered) {
            fault("the host's flood did not add up");
            return false;
         }
         // The pressed cell is excused because it may be a lone 0 with numbers all around it.
         bool is_pressed = cell.row == msg.row && cell.column == msg.column;
         if (!is_pressed && !touches_empty) {
            fault("the host's flood did not add up");
            return false;
         }
      }
   }
   // Nothing was written to the view before this point, so a move refused above leaves it
   // untouched.
   for (const ShownCell &cell : msg.cells) {
      int seat = flag_seat(cell.shown);
      if (seat >= 0) {
         view_.cover[cell.row][cell.column] = COVER_FLAG_BASE + seat;
         view_.field[cell.row][cell.column] = CELL_MINE;
         view_.mines[seat]++;
      } else {
         view_.cover[cell.row][cell.column] = COVER_OPEN;
         view_.field[cell.row][cell.column] = count_value(cell.shown - '0');
      }
   }
   // The rule of the game: a flag keeps the turn, anything else passes it.
   if (!flagged)
      view_.turn = 1 - mover;
   if (sound_status)
      play_move_sound(flagged ? MoveSound::MINE : MoveSound::BLOCK);
   // Lets may_press() allow the next press; after a flag the turn is still this side's.
   pending_ = false;
   view_version_++;
   event(NetEventKind::MOVED);
   // Only the mover's count can have grown, because a flag in the other colour was refused above.
   // The phase stays PLAYING until the REVEAL has been checked.
   if (view_.mines[mover] >= WIN_MINES) {
      winner_ = mover;
      reveal_deadline_ = now_ + REVEAL_TIMEOUT_MS;
   }
   return true;
}

// The host's layout must fit both the commitment from the start and every cell shown since. It is
// accepted only once a winner is known, and passing it is what moves the phase to OVER.
bool GuestSide::take_reveal(const Message &msg)
{
   if (expect_game_ || expect_state_ || winner_ < 0) {
      fault("the host showed its board before the end");
      return false;
   }
   std::string why;
   if (!check_reveal(commitment_, msg.salt, msg.layout, view_text(), why)) {
      fault("the host's board did not match what it showed");
      return false;
   }
   // A REVEAL sent again, as after a reconnection, is still checked but does not announce
   // GAME_OVER twice.
   if (checked_)
      return false;
   checked_ = true;
   phase_ = NetPhase::OVER;
   event(NetEventKind::GAME_OVER);
   return true;
}

// Decides from the channel's cause whether the game ends or the guest tries to come back. Goodbyes
// and faults are final; only a link lost after a first welcome leads to redialling.
void GuestSide::link_gone()
{
   Channel &gone = *host_;
   switch (gone.cause()) {
   case CloseCause::BYE:
      switch (gone.bye_reason()) {
      case ByeReason::LEFT:
         end(other() + " left the game");
         break;
      case ByeReason::BUSY:
         // BUSY means a lost seat to a copy that had one or asked for one, and a full game to a
         // newcomer.
         end(ever_welcomed_ || asked_back_ ? other() + " no longer keeps a seat for this copy"
                                           : "that game already has two players");
         break;
      case ByeReason::VERSION:
         end("that copy of Tarnowen is a different version");
         break;
      default:
         end(other() + "'s copy closed the game");
         break;
      }
      break;
   case CloseCause::FAULT:
   case CloseCause::VERSION:
      end(gone.why());
      break;
   case CloseCause::LOCAL:
      break;
   case CloseCause::LOST:
   case CloseCause::NONE:
      if (!ever_welcomed_) {
         end(gone.why());
         break;
      }
      // The deadline is set at the first loss only, so redials that fail in turn do not extend it;
      // a new one is set once the game has come back and is lost again.
      if (phase_ != NetPhase::AWAY) {
         phase_ = NetPhase::AWAY;
         away_deadline_ = now_ + NET_COMEBACK_SECONDS * 1000LL;
         event(NetEventKind::AWAY, "Trying to reach " + other() + " again");
      }
      // Each failed attempt waits REDIAL_MS before poll dials again.
      next_dial_ = now_ + REDIAL_MS;
      break;
   }
   // Must come last, because gone refers to the channel freed here. An empty host_ is also what
   // lets poll dial again.
   host_.reset();
}

std::string GuestSide::view_text() const
{
   // The net:: is needed, since this method's own name hides the free function.
   return net::view_text(view_.field, view_.cover);
}

// pending_ allows one press at a time: after a press this stays false until a MOVED, a STATE or a
// new game clears it.
bool GuestSide::may_press() const
{
   return phase_ == NetPhase::PLAYING && welcomed_ && !expect_game_ && !expect_state_ && winner_ < 0 &&
          view_.turn == GUEST_SEAT && !pending_ && host_ && host_->is_open();
}

// Asks the host for a move without opening anything, hence false even when the press was sent. The
// cell is remembered so that take_moved can tell the answer from a move this side never made.
bool GuestSide::press(int row, int column)
{
   if (!may_press() || !is_on_board(row, column) || !is_covered(row, column))
      return false;
   host_->send(move_message(row, column));
   pending_ = true;
   pending_row_ = row;
   pending_column_ = column;
   return false;
}

void GuestSide::play_again()
{
   if (phase_ != NetPhase::OVER || local_again_)
      return;
   // take_game accepts the next game only with this set, and take_state sends the wish again after
   // a lost link.
   local_again_ = true;
   if (host_)
      host_->send(simple_message(MsgKind::AGAIN));
}

// The goodbye goes out before the channel is destroyed, as its destructor closes the link without
// one. With host_ empty, poll has no closed channel to hand to link_gone.
void GuestSide::leave()
{
   if (host_)
      host_->close(true, ByeReason::LEFT);
   host_.reset();
   end("You left the game");
}

std::string GuestSide::status() const
{
   if (phase_ == NetPhase::CONNECTING)
      return "Connecting to " + address_;
   if (phase_ == NetPhase::AWAY)
      return "Trying to reach " + other() + " again (" + std::to_string(seconds_left()) + ")";
   return shared_status();
}

}  // namespace net
