// The one network game of the run, as the screens drive it: a host's or a
// guest's side, the seats and the board globals it shows itself through,
// and the clock of the platform layer.
#include "tarnowen/net/net_game.h"

#include "platform/platform.h"
#include "tarnowen/net/guest_side.h"
#include "tarnowen/net/host_side.h"
#include "tarnowen/net/messages.h"
#include "tarnowen/rules/state.h"

#include <cstring>

namespace {

// What the network game changes of the local game's seats, kept to be put
// back at the end.
struct SavedSeats {
   bool kept = false;
   PLAYER seats[2];
   int turn = 0;
};

SavedSeats saved;
std::unique_ptr<net::Side> side;
net::HostSide *host = nullptr;
net::GuestSide *guest = nullptr;
std::string local_name;
unsigned copied_view = 0;  // the guest view's version last copied

// A name as a typed one is kept; a name that cannot be shown becomes the
// seat's usual name.
std::string usable_name(const std::string &name, const char *fallback)
{
   std::string checked;
   return net::checked_name(name, checked) ? checked : std::string(fallback);
}

void set_name(PLAYER &seat, const std::string &name)
{
   std::size_t n = name.size() < PLAYER_NAME_SIZE - 1 ? name.size() : PLAYER_NAME_SIZE - 1;
   std::memcpy(seat.name, name.data(), n);
   seat.name[n] = '\0';
}

void keep_seats()
{
   if (saved.kept)
      return;
   saved.kept = true;
   saved.seats[0] = player[0];
   saved.seats[1] = player[1];
   saved.turn = turn;
}

// Both seats are people, so the computer never moves for either, and each
// seat shows its player's name.
void show_seats()
{
   if (!side)
      return;
   int local = net_game_local_seat();
   player[0].type = PLAYER_HUMAN;
   player[1].type = PLAYER_HUMAN;
   set_name(player[local], local_name);
   if (!side->other_name().empty())
      set_name(player[1 - local], side->other_name());
}

// The guest's board lives in the globals the widgets draw.
bool show_guest_view()
{
   if (!guest || guest->view_version() == copied_view)
      return false;
   copied_view = guest->view_version();
   const net::GuestView &view = guest->view();
   std::memcpy(spoofed_mf, view.cover, sizeof spoofed_mf);
   std::memcpy(mine_field, view.field, sizeof mine_field);
   turn = view.turn;
   player[0].mines = view.mines[0];
   player[1].mines = view.mines[1];
   return true;
}

void start_side(std::unique_ptr<net::Side> new_side, const std::string &name)
{
   net_game_close();
   keep_seats();
   local_name = name;
   side = std::move(new_side);
   host = dynamic_cast<net::HostSide *>(side.get());
   guest = dynamic_cast<net::GuestSide *>(side.get());
   copied_view = 0;
   show_seats();
}

}  // namespace

void net_game_host(std::unique_ptr<net::Listener> listener, const std::string &name)
{
   std::string checked = usable_name(name, "Player1");
   start_side(std::make_unique<net::HostSide>(std::move(listener), checked, net_clock_ms()), checked);
}

void net_game_join(NetDialer dial, const std::string &address, const std::string &name,
                   const std::string &resume_token)
{
   std::string checked = usable_name(name, "Player2");
   std::string token;
   if (!net::from_hex(resume_token, token) || token.size() != net::TOKEN_BYTES)
      token.clear();
   start_side(std::make_unique<net::GuestSide>(std::move(dial), address, checked, token, net_clock_ms()),
              checked);
}

bool net_game_poll(void)
{
   if (!side)
      return false;
   bool changed = side->poll(net_clock_ms());
   show_seats();
   return show_guest_view() || changed;
}

bool net_game_next_event(NetEvent &event)
{
   return side && side->next_event(event);
}

NetPhase net_game_phase(void) { return side ? side->phase() : NetPhase::OFF; }

NetRole net_game_role(void)
{
   if (host)
      return NetRole::HOST;
   if (guest)
      return NetRole::GUEST;
   return NetRole::NONE;
}

int net_game_local_seat(void) { return guest ? 1 : 0; }

std::string net_game_other_name(void) { return side ? side->other_name() : std::string(); }

std::string net_game_status(void) { return side ? side->status() : std::string(); }

int net_game_seconds_left(void) { return side ? side->seconds_left() : 0; }

std::string net_game_end_reason(void) { return side ? side->end_reason() : std::string(); }

bool net_game_may_press(void) { return side && side->may_press(); }

bool net_game_press(int row, int column)
{
   return side && side->press(row, column);
}

int net_game_winner(void) { return side ? side->winner() : -1; }

void net_game_play_again(void)
{
   if (side)
      side->play_again();
   show_guest_view();
}

bool net_game_local_wants_again(void) { return side && side->local_wants_again(); }

bool net_game_other_wants_again(void) { return side && side->other_wants_again(); }

void net_game_leave(void)
{
   if (side && side->phase() != NetPhase::ENDED)
      side->leave();
}

void net_game_close(void)
{
   net_game_leave();
   side.reset();
   host = nullptr;
   guest = nullptr;
   if (saved.kept) {
      player[0] = saved.seats[0];
      player[1] = saved.seats[1];
      turn = saved.turn;
      saved.kept = false;
   }
}

std::string net_game_resume_token(void)
{
   return guest ? net::to_hex(guest->token()) : std::string();
}
