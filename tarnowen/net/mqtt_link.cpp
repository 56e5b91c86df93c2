/*
 * Carries the game's Link and Listener calls over to a relay client. The client's work is done
 * inside the calls: a link's poll or close and the listener's accept run its service, so one of
 * them has to be called regularly. A host's listener and the links it hands out share one client,
 * each link with a peer of its own; a guest has one of each. Trouble at the start comes back as an
 * object already closed or failed, not as a null pointer, and why_closed or why_failed gives the
 * reason.
 */
#include "tarnowen/net/mqtt_link.h"

#include "tarnowen/net/broker_address.h"
#include "tarnowen/net/relay_client.h"
#include "tarnowen/net/room_code.h"

namespace net {

namespace {

// The peer's closing words as the game's links say them.
std::string link_words(const std::string &why)
{
   if (why == "closed here") return "the link was closed here";
   return why;
}

// A link that is one RelayPeer of a client: the guest's own client, or
// one guest's link in the host's client, which other links share.
class RelayLink : public Link {
public:
   RelayLink(std::shared_ptr<RelayClient> client, std::shared_ptr<RelayPeer> peer, std::string describe,
             std::string room)
      : client_(std::move(client)), peer_(std::move(peer)), describe_(std::move(describe)), room_(std::move(room)),
        started_(relay_now_ms())
   {
   }

   // A link whose client could not start: closed from the first look.
   RelayLink(std::string why, std::string describe) : describe_(std::move(describe)), why_(std::move(why))
   {
      state_ = LinkState::CLOSED;
   }

   ~RelayLink() override
   {
      // Nothing is sent from here. A later service by another holder of the client publishes the
      // close, or, when this link was the last holder, the client's destructor does if the broker
      // is connected.
      if (peer_) peer_->close(relay_now_ms());
   }

   LinkState poll() override
   {
      if (!client_) return state_;
      // Served even when this link is closed, because the client may carry other links and closing
      // records that still have to go out.
      client_->service();
      if (state_ == LinkState::CLOSED) return state_;
      // The timeout stands last in this chain, so an open peer is never closed for its age. Links
      // a host accepts have open peers from the start.
      if (client_->state() == RelayClient::State::failed && !peer_->is_open()) {
         close_with(client_->why_failed());
      } else if (peer_->is_closed()) {
         close_with(link_words(peer_->why_closed()));
      } else if (peer_->is_open()) {
         state_ = LinkState::OPEN;
      } else if (relay_now_ms() - started_ > CONNECT_TIMEOUT_MS) {
         // Which wait gave out: the broker's, or the host's in a room.
         if (!client_->ever_ready())
            close_with(client_->broker_trouble().empty()
                          ? "the relay at " + client_->broker().shown() + " did not answer within " +
                               std::to_string(CONNECT_TIMEOUT_MS / 1000) + " seconds"
                          : client_->broker_trouble());
         else
            close_with("nobody is hosting room " + room_);
      }
      return state_;
   }

   void send_line(const std::string &line) override
   {
      if (state_ == LinkState::CLOSED || !peer_) return;
      // Such a line is dropped without a word to the caller, and the link stays open.
      if (line.size() > MAX_LINE || line.find('\n') != std::string::npos) return;
      peer_->send_line(line);
   }

   bool next_line(std::string &line) override { return peer_ && peer_->next_line(line); }

   void close() override
   {
      // A second close keeps the first reason.
      if (state_ == LinkState::CLOSED) return;
      if (peer_) {
         // The queued lines and the close go out in this very call.
         peer_->close(relay_now_ms());
         client_->service();
      }
      close_with("the link was closed here");
   }

   std::string why_closed() const override { return state_ == LinkState::CLOSED ? why_ : std::string(); }
   std::string describe() const override { return describe_; }

private:
   void close_with(const std::string &why)
   {
      state_ = LinkState::CLOSED;
      why_ = why;
      // A peer still waiting, as after a timeout, is ended too: the client keeps a peer until it
      // is closed and this link has let go of it.
      if (peer_ && !peer_->is_closed()) peer_->fail(why);
   }

   std::shared_ptr<RelayClient> client_;
   std::shared_ptr<RelayPeer> peer_;
   std::string describe_, room_;
   std::int64_t started_ = 0;
   LinkState state_ = LinkState::CONNECTING;
   std::string why_;
};

class RelayListener : public Listener {
public:
   RelayListener(std::shared_ptr<RelayClient> client, std::string room)
      : client_(std::move(client)), room_(std::move(room)), started_(relay_now_ms())
   {
   }
   explicit RelayListener(std::string why) : why_(std::move(why)) {}

   std::unique_ptr<Link> accept() override
   {
      // After a failure the client is no longer serviced from here, so a broker that missed the
      // timeout cannot become ready later and the failure stands.
      if (!client_ || !why_failed().empty()) return nullptr;
      client_->service();
      std::shared_ptr<RelayPeer> peer = client_->take_opened();
      if (!peer) return nullptr;
      return std::make_unique<RelayLink>(client_, peer, "a guest in room " + room_, room_);
   }

   std::string why_failed() const override
   {
      if (!why_.empty() || !client_) return why_;
      if (client_->state() == RelayClient::State::failed) return client_->why_failed();
      // Counts only until the broker is first reached. A later drop gives no reason here while the
      // client reconnects by itself.
      if (!client_->ever_ready() && relay_now_ms() - started_ > CONNECT_TIMEOUT_MS)
         return client_->broker_trouble().empty()
                   ? "the relay at " + client_->broker().shown() + " did not answer within " +
                        std::to_string(CONNECT_TIMEOUT_MS / 1000) + " seconds"
                   : client_->broker_trouble();
      return std::string();
   }

   std::string describe() const override
   {
      return "room " + room_ + (client_ ? " at the relay " + client_->broker().shown() : std::string());
   }
   int port() const override { return 0; }

private:
   std::shared_ptr<RelayClient> client_;
   std::string room_;
   std::int64_t started_ = 0;
   std::string why_;
};

// Reads the broker and the code as the command line or the screen gave
// them; false with the reason in the player's words.
bool read_relay_target(const std::string &broker_text, const std::string &code_text, BrokerAddress &broker,
                       std::string &code, std::string &why)
{
   // With both texts wrong the player reads the broker's reason, since the code is not read then.
   if (!read_broker_address(broker_text, broker, why)) return false;
   code = read_room_code(code_text, why);
   return !code.empty();
}

}  // namespace

std::unique_ptr<Listener> listen_relay(const std::string &broker_text, const std::string &code_text)
{
   BrokerAddress broker;
   std::string code, why;
   if (!read_relay_target(broker_text, code_text, broker, code, why)) return std::make_unique<RelayListener>(why);
   auto client = std::make_shared<RelayClient>(broker, code, RelayRole::host);
   return std::make_unique<RelayListener>(client, show_room_code(code));
}

std::unique_ptr<Link> connect_relay(const std::string &broker_text, const std::string &code_text)
{
   BrokerAddress broker;
   std::string code, why;
   std::string shown = show_room_code(code_text);
   if (!read_relay_target(broker_text, code_text, broker, code, why))
      return std::make_unique<RelayLink>(why, "room " + code_text);
   shown = show_room_code(code);
   auto client = std::make_shared<RelayClient>(broker, code, RelayRole::guest);
   // Has to come before the peer is made: a client whose key derivation failed has no secrets to
   // make it from.
   if (client->state() == RelayClient::State::failed)
      return std::make_unique<RelayLink>(client->why_failed(), "room " + shown);
   auto peer = std::shared_ptr<RelayPeer>(RelayPeer::guest(client->secrets(), relay_now_ms()));
   // A guest's client adds no peers by itself, so without this no record would go out for the peer
   // or reach it.
   client->add_peer(peer);
   return std::make_unique<RelayLink>(client, peer, "room " + shown + " at the relay " + broker.shown(), shown);
}

}  // namespace net
