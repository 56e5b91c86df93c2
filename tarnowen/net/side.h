// What the host's side and the guest's side of a network game share: the
// phase, the events for the screens, the other's name, the end and Play
// Again. Each side is an object, so a test can run a host and a guest in
// one process over a link of its own; the network game of the screens
// (net_game.h) holds one of them.
#ifndef TARNOWEN_NET_SIDE_H
#define TARNOWEN_NET_SIDE_H

#include "tarnowen/net/net_game.h"

#include <deque>
#include <string>

namespace net {

class Side {
public:
   virtual ~Side() = default;

   // The work of a pass at the clock's NOW (milliseconds). Gives true when
   // something the screen shows changed.
   virtual bool poll(long long now) = 0;
   virtual bool may_press() const = 0;
   // A local press; true when the board changed at once.
   virtual bool press(int row, int column) = 0;
   virtual void play_again() = 0;
   // Says goodbye and closes every link.
   virtual void leave() = 0;
   virtual std::string status() const = 0;

   NetPhase phase() const { return phase_; }
   const std::string &other_name() const { return other_name_; }
   const std::string &end_reason() const { return end_reason_; }
   int winner() const { return winner_; }
   bool local_wants_again() const { return local_again_; }
   bool other_wants_again() const { return other_again_; }
   // Whole seconds left for the other to come back while AWAY.
   int seconds_left() const;

   bool next_event(NetEvent &event);

protected:
   void event(NetEventKind kind, const std::string &text = std::string());
   // The end for good: the phase becomes ENDED with REASON, told once.
   void end(const std::string &reason);
   // "Waiting for NAME to come back (N)", "Waiting for NAME", ...: the
   // lines both sides show alike.
   std::string shared_status() const;
   // The other's name, or words for it before its hello.
   std::string other() const;

   NetPhase phase_ = NetPhase::OFF;
   std::string other_name_;
   std::string end_reason_;
   int winner_ = -1;
   bool local_again_ = false;
   bool other_again_ = false;
   long long now_ = 0;
   long long away_deadline_ = 0;  // while AWAY: when the wait is over
   std::deque<NetEvent> events_;
};

}  // namespace net

#endif
