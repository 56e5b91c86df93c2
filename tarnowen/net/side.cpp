// The phase, events and texts both sides of a network game share.
#include "tarnowen/net/side.h"

namespace net {

int Side::seconds_left() const
{
   if (phase_ != NetPhase::AWAY)
      return 0;
   long long left = away_deadline_ - now_;
   if (left <= 0)
      return 0;
   // Rounds up, so 1 ms left shows as 1 and 2001 ms as 3; 0 appears only once the deadline has
   // come.
   return static_cast<int>((left + 999) / 1000);
}

bool Side::next_event(NetEvent &event)
{
   if (events_.empty())
      return false;
   event = std::move(events_.front());
   events_.pop_front();
   return true;
}

void Side::event(NetEventKind kind, const std::string &text)
{
   events_.push_back({kind, text});
}

void Side::end(const std::string &reason)
{
   // The first reason stands: a later call neither replaces it nor queues a second ENDED event.
   if (phase_ == NetPhase::ENDED)
      return;
   phase_ = NetPhase::ENDED;
   end_reason_ = reason;
   event(NetEventKind::ENDED, reason);
}

std::string Side::other() const
{
   return other_name_.empty() ? std::string("the other player") : other_name_;
}

std::string Side::shared_status() const
{
   if (phase_ == NetPhase::AWAY)
      return "Waiting for " + other() + " to come back (" + std::to_string(seconds_left()) + ")";
   // Once both want to play again, neither this line nor the next applies, and the status falls
   // through to the empty string.
   if (phase_ == NetPhase::OVER && local_again_ && !other_again_)
      return "Waiting for " + other();
   if (phase_ == NetPhase::OVER && other_again_ && !local_again_)
      return other() + " wants to play again";
   if (phase_ == NetPhase::ENDED)
      return end_reason_;
   return std::string();
}

}  // namespace net
