// One link to the other copy as the game speaks over it: messages in and
// out instead of lines, and the rules every link keeps whatever is said on
// it. The first message must be a HELLO of this game and version, and it
// must come within NET_HELLO_TIMEOUT_MS; no second one may follow; a side
// that says nothing for NET_SILENCE_MS is gone; more than
// MAX_LINES_PER_SECOND lines in a second is a flood. Heartbeats (PING) are
// sent when this side has said nothing for HEARTBEAT_MS and are never
// handed on. Any fault sends a BYE saying so and closes the link, and the
// reason stays in words for the player.
#ifndef TARNOWEN_NET_CHANNEL_H
#define TARNOWEN_NET_CHANNEL_H

#include "tarnowen/net/messages.h"
#include "tarnowen/net/transport.h"

#include <memory>
#include <string>

namespace net {

constexpr int HEARTBEAT_MS = 2000;
constexpr int MAX_LINES_PER_SECOND = 200;

// Why a channel closed.
enum class CloseCause {
   NONE,     // still open (or connecting)
   LOST,     // the link closed or went silent without a goodbye
   BYE,      // the other said goodbye; bye_reason() says why
   FAULT,    // the other broke the rules (this side sent BYE fault)
   VERSION,  // the other speaks another version (this side sent BYE version)
   LOCAL,    // this side closed it
};

class Channel {
public:
   // NOW is the clock in milliseconds when the link was made.
   Channel(std::unique_ptr<Link> link, long long now);
   ~Channel();

   // The link's I/O and the clock's rules: silence, the hello's deadline,
   // heartbeats. Call once a pass before taking messages.
   void poll(long long now);

   // The next message received, checked as far as a line alone can be;
   // false when none is waiting (or the channel closed). PING is taken here
   // and never given; a BYE is given and closes the channel.
   bool next(Message &msg);

   void send(const Message &msg);

   // The game found the other at fault: says BYE fault, closes, and keeps
   // WHY as the reason.
   void fault(const std::string &why);

   // Closes from this side, with a goodbye for REASON first when BYE is
   // true.
   void close(bool bye, ByeReason reason = ByeReason::LEFT);

   bool is_closed() const { return cause_ != CloseCause::NONE; }
   bool is_open() const;  // the link is OPEN and the channel not closed
   CloseCause cause() const { return cause_; }
   ByeReason bye_reason() const { return bye_reason_; }
   // Why it closed, in words: the link's own reason, the fault found, ...
   const std::string &why() const { return why_; }
   bool hello_received() const { return hello_received_; }
   std::string describe() const;

private:
   void close_as(CloseCause cause, const std::string &why);

   std::unique_ptr<Link> link_;
   LinkState link_state_ = LinkState::CONNECTING;  // as the last poll found it
   CloseCause cause_ = CloseCause::NONE;
   ByeReason bye_reason_ = ByeReason::LEFT;
   std::string why_;
   long long now_;
   long long opened_at_ = -1;     // when the link became OPEN
   long long last_received_;
   long long last_sent_;
   long long window_start_;       // the second the flood count covers
   int lines_in_window_ = 0;
   bool hello_received_ = false;
};

}  // namespace net

#endif
