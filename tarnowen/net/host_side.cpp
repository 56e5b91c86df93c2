// The host's side: the board, the checks of the guest's moves, what the
// guest is shown, the welcome and the coming back.
#include "tarnowen/net/host_side.h"

#include "tarnowen/net/fair_board.h"
#include "tarnowen/rules/rules.h"
#include "tarnowen/rules/state.h"

#include <sodium.h>

namespace net {

namespace {

// Seats as the game's globals number them: TURN, the index into player[] and the first field of
// GAME all use these values.
constexpr int HOST_SEAT = 0;
constexpr int GUEST_SEAT = 1;

// Reads spoofed_mf with no check of its own, so both must already be on the board: press checks
// them, and parse_fields does it for the guest's MOVE.
bool is_covered(int row, int column) { return spoofed_mf[row][column] == COVER_HIDDEN; }

}  // namespace

HostSide::HostSide(std::unique_ptr<Listener> listener, const std::string &local_name, long long now)
   : listener_(std::move(listener)), local_name_(local_name)
{
   now_ = now;
   phase_ = NetPhase::WAITING;
}

// Returns whether something worth drawing again has happened. A listener that fails ends the game
// only while the seat is still empty; with a guest seated the game goes on over the link it has.
bool HostSide::poll(long long now)
{
   now_ = now;
   if (phase_ == NetPhase::ENDED || phase_ == NetPhase::OFF)
      return false;
   if (phase_ == NetPhase::WAITING && !listener_->why_failed().empty()) {
      end(listener_->why_failed());
      return true;
   }
   // Callers come first, so a guest who returns in the very pass where the deadline falls is
   // seated before the AWAY check below.
   bool changed = serve_callers();
   // The call stands left of the || so that it runs even when CHANGED is already true.
   changed = serve_guest() || changed;
   if (phase_ == NetPhase::AWAY) {
      if (now >= away_deadline_) {
         end(other() + " did not come back within " + std::to_string(NET_COMEBACK_SECONDS) + " seconds");
         return true;
      }
      changed = true;  // the countdown on the screen
   }
   return changed;
}

bool HostSide::serve_callers()
{
   // A few new callers a pass at most, so a crowd of connections cannot
   // hold up a pass; the rest wait in the listener's queue.
   for (std::size_t taken = 0; taken < MAX_CALLERS; taken++) {
      std::unique_ptr<Link> link = listener_->accept();
      if (!link)
         break;
      // The oldest silent caller gives up its place, which destroys its channel.
      if (callers_.size() >= MAX_CALLERS)
         callers_.erase(callers_.begin());
      auto caller = std::make_unique<Channel>(std::move(link), now_);
      // The host says hello without waiting for the caller's, with an empty token, since only a
      // guest may carry one.
      caller->send(hello_message(Role::HOST, local_name_, std::string()));
      callers_.push_back(std::move(caller));
   }
   bool changed = false;
   // The index moves on only past a caller that stays; after an erase the next caller already
   // stands at i.
   for (std::size_t i = 0; i < callers_.size();) {
      Channel &caller = *callers_[i];
      caller.poll(now_);
      Message msg;
      bool said_hello = caller.next(msg);
      if (said_hello && msg.kind == MsgKind::HELLO) {
         // Taken out of the list before it is handled, because caller_said_hello becomes its owner
         // and either seats it or lets it go.
         std::unique_ptr<Channel> taken = std::move(callers_[i]);
         callers_.erase(callers_.begin() + i);
         caller_said_hello(std::move(taken), msg);
         changed = true;
         continue;
      }
      if (caller.is_closed()) {
         // A copy of another version is a person who wanted to play: say
         // so. Anything else that is not a guest's hello goes unremarked.
         if (caller.cause() == CloseCause::VERSION) {
            event(NetEventKind::NOTICE, "A copy of Tarnowen of a different version called and was turned away");
            changed = true;
         }
         callers_.erase(callers_.begin() + i);
         continue;
      }
      i++;
   }
   return changed;
}

// Decides what a caller with a proper hello becomes: the first guest, the seat's guest come back,
// or one turned away. A caller that is not moved into guest_ is destroyed on return.
void HostSide::caller_said_hello(std::unique_ptr<Channel> caller, const Message &hello)
{
   if (hello.role != Role::GUEST) {
      caller->fault("the caller is not a guest");
      return;
   }
   // Waiting, the seat is free: any guest takes it, also one that kept a
   // token of an earlier game (of a host since started again), which
   // counts for nothing here.
   if (phase_ == NetPhase::WAITING) {
      guest_ = std::move(caller);
      other_name_ = hello.name;
      // The token goes out in WELCOME before start_game sends GAME and STATE, so the guest can
      // prove who it is should the link break at any point of the game.
      token_ = random_bytes(TOKEN_BYTES);
      Message welcome;
      welcome.kind = MsgKind::WELCOME;
      welcome.token = token_;
      guest_->send(welcome);
      event(NetEventKind::CONNECTED, other_name_);
      start_game();
      return;
   }
   // The sizes are compared first because sodium_memcmp reads token_.size() bytes from both
   // strings. Its time does not depend on where they differ.
   bool comes_back = !token_.empty() && hello.token.size() == token_.size() &&
                     sodium_memcmp(hello.token.data(), token_.data(), token_.size()) == 0;
   if (!comes_back) {
      caller->close(true, ByeReason::BUSY);
      return;
   }
   // The seat's own guest, back: the new link replaces the old one even if
   // that one has not yet been noticed gone.
   if (guest_)
      guest_->close(false);
   guest_ = std::move(caller);
   other_name_ = hello.name;
   // The same token is sent again, not a new one, so the guest can come back as often as it needs
   // to.
   Message welcome;
   welcome.kind = MsgKind::WELCOME;
   welcome.token = token_;
   guest_->send(welcome);
   send_game(*guest_);
   // Back to PLAYING or OVER, whichever held when the link was lost. If the old link had not been
   // noticed gone, the phase never changed.
   if (phase_ == NetPhase::AWAY)
      phase_ = before_away_;
   // A wish of Play Again from before the loss is made again by the guest.
   other_again_ = false;
   // Our own wish may have been lost with the old link, so it is sent again after the game's
   // state.
   if (phase_ == NetPhase::OVER && local_again_)
      guest_->send(simple_message(MsgKind::AGAIN));
   event(NetEventKind::BACK, other_name_);
}

bool HostSide::serve_guest()
{
   if (!guest_)
      return false;
   guest_->poll(now_);
   bool changed = false;
   Message msg;
   // What has already arrived is read before is_closed is asked, so a move that came in just
   // before the loss still counts. guest_ is tested on each turn of the loop.
   while (guest_ && guest_->next(msg))
      changed = guest_message(msg) || changed;
   if (guest_ && guest_->is_closed()) {
      guest_gone();
      changed = true;
   }
   return changed;
}

// Applies the rules that need the state of the game; ranges were already checked by parse_message.
// Returns whether the screen has something new.
bool HostSide::guest_message(const Message &msg)
{
   switch (msg.kind) {
   case MsgKind::MOVE:
      if (phase_ != NetPhase::PLAYING || turn != GUEST_SEAT) {
         guest_->fault(other() + "'s copy moved out of turn");
         return false;
      }
      if (!is_covered(msg.row, msg.column)) {
         guest_->fault(other() + "'s copy moved on a cell that is not covered");
         return false;
      }
      make_move(msg.row, msg.column);
      return true;
   case MsgKind::AGAIN:
      if (phase_ != NetPhase::OVER) {
         guest_->fault(other() + "'s copy asked to play again during a game");
         return false;
      }
      // A repeated AGAIN raises no second event. Whichever side wishes second starts the game:
      // here when ours came first, in play_again when the guest's did.
      if (!other_again_) {
         other_again_ = true;
         event(NetEventKind::AGAIN_WISH, other() + " wants to play again");
      }
      if (local_again_)
         start_game();
      return true;
   case MsgKind::BYE:
      return false;  // the channel has closed; guest_gone tells why
   default:
      guest_->fault(other() + "'s copy sent a message only a host may send");
      return false;
   }
}

// Turns the way the channel closed into the end of the game or a wait for the guest. The channel
// is dropped last, since GONE refers to it until then.
void HostSide::guest_gone()
{
   Channel &gone = *guest_;
   switch (gone.cause()) {
   case CloseCause::BYE:
      end(gone.bye_reason() == ByeReason::LEFT ? other() + " left the game"
                                               : other() + "'s copy closed the game");
      break;
   case CloseCause::FAULT:
   case CloseCause::VERSION:
      end(gone.why());
      break;
   case CloseCause::LOCAL:
      break;
   case CloseCause::LOST:
   case CloseCause::NONE:
      if (phase_ != NetPhase::AWAY) {
         // Kept only on the first loss, so that AWAY itself can never be the phase returned to.
         // The guest has NET_COMEBACK_SECONDS from now; the seconds become milliseconds to match
         // now_.
         before_away_ = phase_;
         phase_ = NetPhase::AWAY;
         away_deadline_ = now_ + NET_COMEBACK_SECONDS * 1000LL;
         event(NetEventKind::AWAY, "Waiting for " + other() + " to come back");
      }
      break;
   }
   guest_.reset();
}

// Needs the order it has: the board is laid before it is committed to, and winner_ is cleared
// before send_game, which would otherwise add a REVEAL of the new board.
void HostSide::start_game()
{
   game_++;
   // The host moves first in the first game, and the first move alternates
   // from one game to the next.
   first_ = (game_ - 1) % 2 == 0 ? HOST_SEAT : GUEST_SEAT;
   turn = first_;
   lay_fair_board();
   salt_ = random_bytes(SALT_BYTES);
   commitment_ = commit_layout(salt_, layout_text(mine_field));
   winner_ = -1;
   local_again_ = false;
   other_again_ = false;
   phase_ = NetPhase::PLAYING;
   if (guest_)
      send_game(*guest_);
   event(NetEventKind::STARTED);
}

// Brings a guest fully up to date, at a new game or after a return: GAME, then STATE, then REVEAL
// if the game is already won.
void HostSide::send_game(Channel &to)
{
   Message game;
   game.kind = MsgKind::GAME;
   game.game = game_;
   game.first = first_;
   game.commitment = commitment_;
   to.send(game);
   Message state;
   state.kind = MsgKind::STATE;
   state.turn = turn;
   state.view = view_text(mine_field, spoofed_mf);
   to.send(state);
   if (winner_ >= 0) {
      Message reveal;
      reveal.kind = MsgKind::REVEAL;
      reveal.salt = salt_;
      reveal.layout = layout_text(mine_field);
      to.send(reveal);
   }
}

// Makes a checked move of either seat and finds what it showed by comparing the cover before and
// after, so a press that opens many cells needs no list from unspoof.
void HostSide::make_move(int row, int column)
{
   int before[BOARD_SIZE][BOARD_SIZE];
   for (int r = 0; r < BOARD_SIZE; r++)
      for (int c = 0; c < BOARD_SIZE; c++)
         before[r][c] = spoofed_mf[r][c];
   unspoof(row, column);
   Message moved;
   moved.kind = MsgKind::MOVED;
   moved.row = row;
   moved.column = column;
   // Written after the move, row by row, so cell (r, c) stands at r * BOARD_SIZE + c. Only cells
   // whose cover changed are sent.
   std::string view = view_text(mine_field, spoofed_mf);
   for (int r = 0; r < BOARD_SIZE; r++)
      for (int c = 0; c < BOARD_SIZE; c++)
         if (before[r][c] != spoofed_mf[r][c])
            moved.cells.push_back({r, c, view[r * BOARD_SIZE + c]});
   // MOVED goes out before any REVEAL, so the guest has the winning move when the layout arrives.
   send_all(moved);
   event(NetEventKind::MOVED);
   for (int seat = 0; seat < 2; seat++) {
      if (!has_won(player[seat]))
         continue;
      winner_ = seat;
      phase_ = NetPhase::OVER;
      Message reveal;
      reveal.kind = MsgKind::REVEAL;
      reveal.salt = salt_;
      reveal.layout = layout_text(mine_field);
      send_all(reveal);
      event(NetEventKind::GAME_OVER);
      break;
   }
}

void HostSide::send_all(const Message &msg)
{
   if (guest_)
      guest_->send(msg);
}

bool HostSide::may_press() const
{
   return phase_ == NetPhase::PLAYING && turn == HOST_SEAT;
}

bool HostSide::press(int row, int column)
{
   // The range is tested before is_covered, which would index the board with it.
   if (!may_press() || row < 0 || row >= BOARD_SIZE || column < 0 || column >= BOARD_SIZE ||
       !is_covered(row, column))
      return false;
   make_move(row, column);
   return true;
}

void HostSide::play_again()
{
   if (phase_ != NetPhase::OVER || local_again_)
      return;
   local_again_ = true;
   // No AGAIN is needed when the guest asked first: the GAME that start_game sends is the answer.
   if (other_again_) {
      start_game();
      return;
   }
   send_all(simple_message(MsgKind::AGAIN));
}

// Callers still without a seat are told the host is busy, the guest that the host left.
void HostSide::leave()
{
   for (auto &caller : callers_)
      caller->close(true, ByeReason::BUSY);
   callers_.clear();
   if (guest_)
      guest_->close(true, ByeReason::LEFT);
   guest_.reset();
   end("You left the game");
}

std::string HostSide::status() const
{
   if (phase_ == NetPhase::WAITING)
      return "Waiting for a player on " + listener_->describe();
   return shared_status();
}

}  // namespace net
