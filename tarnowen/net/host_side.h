// The host's side of a network game. The host lays the board, holds the
// only mine field (the game's own globals: mine_field, spoofed_mf, turn,
// player[].mines) and makes every move with unspoof, its own and the
// guest's, after checking the guest's against the rules: the guest's turn,
// a covered cell. It tells the guest only what each move made visible, and
// reveals the layout with its salt once the game is won.
//
// The listener stays open for the whole game: a guest whose link was lost
// comes back through it with the token of its welcome, and any other caller
// is sent away without disturbing the game.
#ifndef TARNOWEN_NET_HOST_SIDE_H
#define TARNOWEN_NET_HOST_SIDE_H

#include "tarnowen/net/channel.h"
#include "tarnowen/net/side.h"

#include <memory>
#include <string>
#include <vector>

namespace net {

// Callers that have not yet said hello, kept at once; a new one beyond it
// pushes out the oldest, so no crowd of silent callers keeps a real guest
// out.
constexpr std::size_t MAX_CALLERS = 4;

class HostSide : public Side {
public:
   // LOCAL_NAME already checked. The game's seats are set by the caller.
   HostSide(std::unique_ptr<Listener> listener, const std::string &local_name, long long now);

   bool poll(long long now) override;
   bool may_press() const override;
   bool press(int row, int column) override;
   void play_again() override;
   void leave() override;
   std::string status() const override;

   int game_number() const { return game_; }
   // The guest's resume token (raw bytes), empty before a guest sat down.
   const std::string &token() const { return token_; }

private:
   bool serve_callers();
   void caller_said_hello(std::unique_ptr<Channel> caller, const Message &hello);
   bool serve_guest();
   bool guest_message(const Message &msg);
   void guest_gone();
   void start_game();
   void send_game(Channel &to);
   // The move of the seat to move on a covered cell; tells the guest.
   void make_move(int row, int column);
   void send_all(const Message &msg);

   std::unique_ptr<Listener> listener_;
   std::string local_name_;
   std::vector<std::unique_ptr<Channel>> callers_;
   std::unique_ptr<Channel> guest_;
   std::string token_;
   int game_ = 0;
   int first_ = 0;
   std::string salt_;
   std::string commitment_;
   NetPhase before_away_ = NetPhase::PLAYING;
};

}  // namespace net

#endif
