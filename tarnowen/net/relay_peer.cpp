/*
 * Runs one end of a link as a state machine fed by receive(), which takes opened records in, and
 * tick(), which does the timed sending. Lines queued by send_line() become numbered frames at a
 * tick and are kept until an acknowledgement covers them, while arriving lines wait for
 * next_line(). Sealed records gather in one outgoing list, so the caller must keep calling tick()
 * and then take_outgoing() for anything to move, even after the link has closed.
 */
#include "tarnowen/net/relay_peer.h"

RelayPeer::RelayPeer(const RoomSecrets &secrets, RelayRole role)
   : role_(role), sealer_(secrets, role == RelayRole::host ? RelayWay::to_guest : RelayWay::to_host),
     state_(role == RelayRole::host ? State::welcoming : State::opening)
{
}

std::unique_ptr<RelayPeer> RelayPeer::guest(const RoomSecrets &secrets, std::int64_t now)
{
   std::unique_ptr<RelayPeer> peer(new RelayPeer(secrets, RelayRole::guest));
   // The first open is queued at once, so it does not wait for a tick; `last_send_` then times the
   // repeats.
   peer->emit(FrameKind::open, 0, std::string());
   peer->last_send_ = now;
   return peer;
}

std::unique_ptr<RelayPeer> RelayPeer::host_for(const RoomSecrets &secrets, const OpenedRecord &open,
                                               std::int64_t now)
{
   std::unique_ptr<RelayPeer> peer(new RelayPeer(secrets, RelayRole::host));
   peer->peer_ = open.sender;
   // The guard is tied to the guest's epoch and given the open itself, so the same record coming
   // again counts as seen. The welcome waits for the first tick.
   peer->guard_.follow(open.sender);
   peer->guard_.accept(open);
   peer->welcome_due_ = true;
   peer->last_send_ = now;
   return peer;
}

bool RelayPeer::takes_from(const SealEpoch &sender) const
{
   return state_ == State::opening || sender == peer_;
}

// Each frame carries the newest `received_`, so sending any frame also settles a waiting
// acknowledgement. Resends come through here too and are sealed anew with the current ack, not
// replayed from stored bytes.
void RelayPeer::emit(FrameKind kind, std::uint32_t seq, const std::string &lines)
{
   RelayFrame frame;
   frame.kind = kind;
   if (kind != FrameKind::open) frame.to = peer_;
   frame.seq = seq;
   frame.ack = received_;
   frame.lines = lines;
   outgoing_.push_back(sealer_.seal(write_relay_frame(frame)));
   ack_due_ = false;
   ack_wanted_at_ = 0;
}

void RelayPeer::receive(const OpenedRecord &record, std::int64_t now)
{
   if (state_ == State::closed || !takes_from(record.sender)) {
      refused_++;
      return;
   }
   RelayFrame frame;
   std::string why;
   if (!read_relay_frame(record.plain, frame, why)) {
      refused_++;
      return;
   }
   if (state_ == State::opening) {
      // Only the welcome that names this guest opens the link; a welcome of
      // an earlier link in the room names another epoch.
      if (frame.kind != FrameKind::welcome || frame.to != epoch()) {
         refused_++;
         return;
      }
      // From here on only this sender is listened to. Its epoch must be set before the next
      // emit(), which addresses frames to it.
      peer_ = record.sender;
      guard_.follow(peer_);
      guard_.accept(record);
      state_ = State::open;
      ack_due_ = true;  // the answer that opens the host's end
      return;
   }
   // An open is exempt from the address check because its `to` is all zeros.
   if (!guard_.accept(record) || (frame.kind != FrameKind::open && frame.to != epoch())) {
      refused_++;
      return;
   }
   switch (frame.kind) {
      case FrameKind::open:
         // The guest asked again before our welcome reached it.
         if (role_ == RelayRole::host) welcome_due_ = true;
         else refused_++;
         return;
      case FrameKind::welcome:
         // Our open went twice and so did the welcome: nothing new.
         if (role_ != RelayRole::guest) refused_++;
         return;
      case FrameKind::data:
      case FrameKind::ack:
      case FrameKind::close:
         break;
   }
   // A data, ack or close frame addressed to this epoch shows that the guest got the welcome.
   if (state_ == State::welcoming) state_ = State::open;
   take_ack(frame.ack, now);
   // The last acknowledgement may have just emptied the queue; with our close already sent there
   // is nothing left to serve.
   if (state_ == State::closing && close_sent_ && in_flight_.empty()) {
      finish("closed here");
      return;
   }
   if (frame.kind == FrameKind::data) take_data(frame, now);
   if (frame.kind == FrameKind::close && !peer_closed_) {
      peer_closed_ = true;
      close_after_ = frame.seq;
      // Sets a deadline, or shortens a later one, but never extends an earlier one.
      if (linger_until_ == 0 || linger_until_ > now + RELAY_LINGER_MS) linger_until_ = now + RELAY_LINGER_MS;
      ack_due_ = true;
   }
   check_peer_done();
}

void RelayPeer::take_data(const RelayFrame &frame, std::int64_t now)
{
   // Whatever came, the sender learns where we are: a repeat or a frame
   // after a gap is answered with the last one taken in order. The answer
   // waits a moment, since the game mostly answers a move with lines of
   // its own, which carry it.
   if (ack_wanted_at_ == 0) ack_wanted_at_ = now + RELAY_ACK_DELAY_MS;
   // With `received_` at 4, frame 6 is dropped and 4 is acknowledged again; the sender then
   // repeats 5 and 6.
   if (frame.seq != received_ + 1) return;
   received_ = frame.seq;
   std::size_t start = 0;
   while (start < frame.lines.size()) {
      std::size_t end = frame.lines.find('\n', start);
      lines_in_.push_back(frame.lines.substr(start, end - start));
      start = end + 1;
   }
}

void RelayPeer::take_ack(std::uint32_t ack, std::int64_t now)
{
   bool moved = false;
   // An acknowledgement covers everything up to its number: with 5, 6 and 7 in flight, an ack of 6
   // leaves only 7.
   while (!in_flight_.empty() && in_flight_.front().seq <= ack) {
      in_flight_.pop_front();
      moved = true;
   }
   // What is still in flight waits a whole while again from now.
   if (moved) last_send_ = now;
}

void RelayPeer::check_peer_done()
{
   // A close can overtake data that was lost, so the link ends only once the frame numbered in the
   // close has been taken. The final ack is queued before finish() and still goes out through
   // take_outgoing().
   if (peer_closed_ && received_ >= close_after_) {
      emit(FrameKind::ack, 0, std::string());
      finish("the other copy closed the link");
   }
}

void RelayPeer::finish(const std::string &why)
{
   if (state_ == State::closed) return;
   state_ = State::closed;
   // The first reason stands, so a link closed here keeps that reason even if the other end closes
   // too. Lines already received and records already queued are left for the caller to take.
   if (why_closed_.empty()) why_closed_ = why;
   in_flight_.clear();
   pending_lines_.clear();
}

bool RelayPeer::send_line(const std::string &line)
{
   if (state_ == State::closing || state_ == State::closed) return false;
   if (line.size() > RELAY_MAX_LINE || line.find('\n') != std::string::npos) {
      fail("a line too long for the relay was to be sent");
      return false;
   }
   pending_lines_ += line;
   pending_lines_ += '\n';
   return true;
}

bool RelayPeer::next_line(std::string &line)
{
   if (lines_in_.empty()) return false;
   line = std::move(lines_in_.front());
   lines_in_.pop_front();
   return true;
}

void RelayPeer::close(std::int64_t now)
{
   if (state_ == State::closing || state_ == State::closed) return;
   // No host is known yet, so there is nobody to send a close to.
   if (state_ == State::opening) {
      finish("closed here");
      return;
   }
   state_ = State::closing;
   why_closed_ = "closed here";
   linger_until_ = now + RELAY_LINGER_MS;
}

void RelayPeer::fail(const std::string &why)
{
   if (state_ == State::closed) return;
   if (state_ != State::opening) {
      // Unacknowledged frames are given up, and the close goes out once with no resend.
      in_flight_.clear();
      emit(FrameKind::close, next_seq_ - 1, std::string());
   }
   why_closed_ = why;
   finish(why);
}

void RelayPeer::tick(std::int64_t now, bool broker_back)
{
   if (state_ == State::closed) return;
   if (state_ == State::opening) {
      if (broker_back || now - last_send_ >= RELAY_RESEND_MS) {
         emit(FrameKind::open, 0, std::string());
         last_send_ = now;
      }
      return;
   }
   if (welcome_due_) {
      emit(FrameKind::welcome, 0, std::string());
      welcome_due_ = false;
   }
   // Lines queued before the guest answers stay in `pending_lines_` and are framed once the link
   // opens.
   if (state_ == State::welcoming) return;

   // Whole lines into frames as large as a record holds.
   bool was_idle = in_flight_.empty();
   while (!pending_lines_.empty()) {
      std::size_t take = pending_lines_.size();
      // Cuts after the last newline that fits. If a frame held 10 bytes, lines of 4 and 9 bytes
      // would go as two frames, since the cut falls after byte 4. A newline is found because
      // send_line() limits a line and its newline to one frame.
      if (take > static_cast<std::size_t>(FRAME_MAX_LINES_BYTES))
         take = pending_lines_.rfind('\n', FRAME_MAX_LINES_BYTES - 1) + 1;
      InFlight frame{next_seq_++, pending_lines_.substr(0, take)};
      pending_lines_.erase(0, take);
      emit(FrameKind::data, frame.seq, frame.lines);
      in_flight_.push_back(std::move(frame));
   }
   // The timer starts only when nothing was in flight; restarting it for each new frame would keep
   // putting off the resend of older ones.
   if (was_idle && !in_flight_.empty()) last_send_ = now;
   if (in_flight_.size() > RELAY_MAX_UNACKED) {
      fail("the relay has stopped passing messages");
      return;
   }

   bool resend = !in_flight_.empty() && (broker_back || now - last_send_ >= RELAY_RESEND_MS);
   if (resend) {
      for (const InFlight &frame : in_flight_) emit(FrameKind::data, frame.seq, frame.lines);
      last_send_ = now;
   }
   // Framing came first, so the number covers every queued line: after frames 1 to 5 the close
   // carries 5. It is repeated along with the data, as either may have been lost.
   if (state_ == State::closing && (!close_sent_ || resend)) {
      emit(FrameKind::close, next_seq_ - 1, std::string());
      close_sent_ = true;
   }
   // Any frame sent earlier in this tick has cleared both conditions, so a separate ack goes out
   // only when nothing else carried it.
   if (ack_due_ || (ack_wanted_at_ != 0 && now >= ack_wanted_at_)) emit(FrameKind::ack, 0, std::string());

   if (state_ == State::closing && in_flight_.empty() && close_sent_) finish("closed here");
   // Ends the wait for an end that has gone silent, whether or not frames are still
   // unacknowledged.
   if ((state_ == State::closing || peer_closed_) && now >= linger_until_) {
      if (peer_closed_) finish("the other copy closed the link");
      else finish("closed here");
   }
}

std::vector<std::string> RelayPeer::take_outgoing()
{
   std::vector<std::string> out;
   out.swap(outgoing_);
   return out;
}
