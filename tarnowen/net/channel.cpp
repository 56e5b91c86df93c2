// The rules every link to the other copy keeps, whatever the game says.
#include "tarnowen/net/channel.h"

#include "tarnowen/net/net_game.h"

namespace net {

Channel::Channel(std::unique_ptr<Link> link, long long now)
   : link_(std::move(link)), now_(now), last_received_(now), last_sent_(now), window_start_(now)
{
}

Channel::~Channel()
{
   if (link_)
      link_->close();
}

bool Channel::is_open() const
{
   return cause_ == CloseCause::NONE && link_ && opened_at_ >= 0;
}

std::string Channel::describe() const
{
   return link_ ? link_->describe() : std::string();
}

// The first cause wins: a close() that follows a fault changes neither the cause nor its words.
void Channel::close_as(CloseCause cause, const std::string &why)
{
   if (cause_ != CloseCause::NONE)
      return;
   cause_ = cause;
   why_ = why;
   link_->close();
}

void Channel::poll(long long now)
{
   now_ = now;
   if (cause_ != CloseCause::NONE)
      return;
   LinkState state = link_->poll();
   link_state_ = state;
   // The first pass that finds the link open restarts the clocks, so time spent connecting counts
   // neither as silence nor towards the hello's deadline.
   if (state == LinkState::OPEN && opened_at_ < 0) {
      opened_at_ = now;
      last_received_ = now;
      last_sent_ = now;
   }
   if (state == LinkState::CLOSED) {
      // Lines that came before the close (a goodbye above all) are still
      // read by next(); the cause is settled there once none is left.
      return;
   }
   if (state != LinkState::OPEN)
      return;
   if (!hello_received_ && now - opened_at_ >= NET_HELLO_TIMEOUT_MS) {
      close_as(CloseCause::LOST, "the other side did not say hello as a copy of Tarnowen");
      return;
   }
   // Before the hello its own deadline counts; after it, silence.
   if (hello_received_ && now - last_received_ >= NET_SILENCE_MS) {
      close_as(CloseCause::LOST, "the other copy went silent");
      return;
   }
   // send() moves last_sent_ for any message, so a PING goes out only after HEARTBEAT_MS of quiet,
   // not at a fixed beat.
   if (now - last_sent_ >= HEARTBEAT_MS)
      send(simple_message(MsgKind::PING));
}

// Loops past PINGs until a message can be handed on, the lines run out or a rule is broken. A link
// that closed by itself gets its cause here, so a caller must go on until false to see is_closed()
// turn true.
bool Channel::next(Message &msg)
{
   while (cause_ == CloseCause::NONE) {
      std::string line;
      if (!link_->next_line(line)) {
         if (link_state_ == LinkState::CLOSED)
            close_as(link_->closed_by_fault() ? CloseCause::FAULT : CloseCause::LOST, link_->why_closed());
         return false;
      }
      last_received_ = now_;
      // A new window begins with the first line at least 1000 ms after the last one's start. Its
      // 200th line still passes and the 201st is a fault; PINGs count too, since the count comes
      // before the parsing.
      if (now_ - window_start_ >= 1000) {
         window_start_ = now_;
         lines_in_window_ = 0;
      }
      if (++lines_in_window_ > MAX_LINES_PER_SECOND) {
         fault("the other copy sent too many messages at once");
         return false;
      }
      std::string why;
      Message parsed;
      if (!parse_message(line, parsed, why)) {
         fault(why);
         return false;
      }
      // Taken before the hello rule, so a goodbye that comes in place of a hello still gives its
      // reason.
      if (parsed.kind == MsgKind::BYE) {
         bye_reason_ = parsed.reason;
         close_as(CloseCause::BYE, "the other copy said goodbye");
         msg = parsed;
         return true;
      }
      if (!hello_received_ && parsed.kind != MsgKind::HELLO) {
         fault("the other copy did not start with a hello");
         return false;
      }
      if (parsed.kind == MsgKind::HELLO) {
         if (hello_received_) {
            fault("the other copy said hello twice");
            return false;
         }
         hello_received_ = true;
         if (parsed.version != PROTOCOL_VERSION) {
            // The BYE must go first: once close_as has set a cause, send() drops what it is given.
            send(bye_message(ByeReason::VERSION));
            close_as(CloseCause::VERSION, "that copy of Tarnowen is a different version");
            return false;
         }
      }
      if (parsed.kind == MsgKind::PING)
         continue;
      msg = std::move(parsed);
      return true;
   }
   return false;
}

void Channel::send(const Message &msg)
{
   if (cause_ != CloseCause::NONE)
      return;
   link_->send_line(format_message(msg));
   // now_ is the time of the last poll, not of this call.
   last_sent_ = now_;
}

void Channel::fault(const std::string &why)
{
   send(bye_message(ByeReason::FAULT));
   close_as(CloseCause::FAULT, why);
}

void Channel::close(bool bye, ByeReason reason)
{
   if (bye)
      send(bye_message(reason));
   close_as(CloseCause::LOCAL, "the link was closed here");
}

}  // namespace net
