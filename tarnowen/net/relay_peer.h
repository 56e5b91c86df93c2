// One end of a link between two copies meeting in a relay room, over sealed
// records that the broker may lose, repeat or hold back. It knows nothing of
// the broker: records go in through receive() and out through
// take_outgoing(), so its handshake, its resending and its refusals are
// tested against a broker made of a list.
//
// A guest's link opens with an open frame, sent again each second until the
// host's welcome names it; the guest's first answer tells the host's end
// that the link is open. Data frames are numbered and sent again, whole,
// until the other end acknowledges them; a frame out of order is dropped
// and comes again. Every record from anyone but the one other end, or that
// end's record seen before, is refused and counted.
#pragma once

#include "tarnowen/net/relay_frame.h"
#include "tarnowen/net/seal.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

enum class RelayRole { host, guest };

// How a link over a relay paces itself; plain numbers so that tests can
// name the moments they step through.
constexpr std::int64_t RELAY_RESEND_MS = 1000;     // unacknowledged data, or an open, goes again
constexpr std::int64_t RELAY_LINGER_MS = 3000;     // a closing end still serves what was lost
constexpr std::int64_t RELAY_ACK_DELAY_MS = 100;   // data is acknowledged alone after this
constexpr std::size_t RELAY_MAX_UNACKED = 128;     // frames in flight before the relay counts as stuck
constexpr std::size_t RELAY_MAX_LINE = FRAME_MAX_LINES_BYTES - 1;

class RelayPeer {
public:
   enum class State {
      opening,    // a guest waiting for the host's welcome
      welcoming,  // a host that welcomed a guest and waits for its answer
      open,
      closing,    // closed here or there, still serving resends for a moment
      closed,
   };

   // A guest's end, asking the room's host for a link at `now`.
   static std::unique_ptr<RelayPeer> guest(const RoomSecrets &secrets, std::int64_t now);
   // A host's end, answering the guest whose open this is.
   static std::unique_ptr<RelayPeer> host_for(const RoomSecrets &secrets, const OpenedRecord &open,
                                              std::int64_t now);

   const SealEpoch &epoch() const { return sealer_.epoch(); }
   const SealEpoch &peer_epoch() const { return peer_; }
   State state() const { return state_; }
   bool is_open() const { return state_ == State::open; }
   bool is_closed() const { return state_ == State::closed; }
   const std::string &why_closed() const { return why_closed_; }

   // Whether a record from `sender` is this end's to take: the other end's,
   // or for a guest still opening, anyone's (the host is not known yet).
   bool takes_from(const SealEpoch &sender) const;
   // A record that opened with this end's inbound key; refused (and counted)
   // unless it is the other end's, new, well formed and addressed here.
   void receive(const OpenedRecord &record, std::int64_t now);

   // Queues a line (without its newline) for the next tick. False, with the
   // link closed, for a line too long to carry or one with a newline inside.
   bool send_line(const std::string &line);
   bool next_line(std::string &line);
   // Sends what is queued and then a close; the end lingers to resend.
   void close(std::int64_t now);
   // Ends at once with a reason (the relay stuck, too many bad records).
   void fail(const std::string &why);

   // Time passes: frames are built, resends fall due. `broker_back` says the
   // broker link has just come back, so everything in flight goes again now.
   void tick(std::int64_t now, bool broker_back = false);
   std::vector<std::string> take_outgoing();

   std::uint64_t refused() const { return refused_; }

private:
   RelayPeer(const RoomSecrets &secrets, RelayRole role);
   void emit(FrameKind kind, std::uint32_t seq, const std::string &lines);
   void take_data(const RelayFrame &frame, std::int64_t now);
   void take_ack(std::uint32_t ack, std::int64_t now);
   void check_peer_done();
   void finish(const std::string &why);

   struct InFlight {
      std::uint32_t seq;
      std::string lines;
   };

   RelayRole role_;
   Sealer sealer_;
   ReplayGuard guard_;
   SealEpoch peer_{};
   State state_;
   std::string why_closed_;

   std::string pending_lines_;               // queued by send_line, framed at the next tick
   std::deque<InFlight> in_flight_;          // sent, not yet acknowledged
   std::uint32_t next_seq_ = 1;
   std::uint32_t received_ = 0;              // last data frame taken in order
   bool ack_due_ = false;                    // an answer goes out at the next tick
   std::int64_t ack_wanted_at_ = 0;          // or by then, unless lines carry it first
   bool welcome_due_ = false;
   std::int64_t last_send_ = 0;              // of the oldest frame in flight, or of the open
   std::int64_t linger_until_ = 0;
   std::uint32_t close_after_ = 0;           // the other end's last data frame, once it closed
   bool peer_closed_ = false;
   bool close_sent_ = false;

   std::deque<std::string> lines_in_;
   std::vector<std::string> outgoing_;
   std::uint64_t refused_ = 0;
};
