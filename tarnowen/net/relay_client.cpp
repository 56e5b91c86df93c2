#include "tarnowen/net/relay_client.h"

#include <mosquitto.h>
#include <netdb.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

std::int64_t relay_now_ms()
{
   using namespace std::chrono;
   return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// The library is started once for the program and never stopped: its
// clean-up only frees what the process ending frees anyway.
bool library_started()
{
   static int started = mosquitto_lib_init();
   return started == MOSQ_ERR_SUCCESS;
}

}  // namespace

// The lookup's request in one block with the name and hints it points at.
struct RelayLookup {
   gaicb request;
   addrinfo hints;
   std::string name;
};

namespace {

// A lookup still running when its client goes cannot be freed under the
// resolver's feet; it is kept here, reachable, until the program ends.
std::vector<std::unique_ptr<RelayLookup>> &abandoned_lookups()
{
   static auto *lookups = new std::vector<std::unique_ptr<RelayLookup>>;
   return *lookups;
}

// The system's certificates, as Debian's ca-certificates lays them out.
constexpr char SYSTEM_CA_PATH[] = "/etc/ssl/certs";

std::string connack_words(int rc)
{
   switch (rc) {
      case 1: return "it speaks another version of MQTT";
      case 2: return "it refused our client name";
      case 3: return "it is not taking clients";
      case 4: return "it wants a user name and password";
      case 5: return "we are not allowed in";
      default: return "it refused the connection";
   }
}

}  // namespace

std::shared_ptr<const RoomSecrets> relay_room_secrets(const std::string &code, std::string &why)
{
   static std::string last_code;
   static std::shared_ptr<const RoomSecrets> last;
   if (last && last_code == code) return last;
   auto secrets = std::make_shared<RoomSecrets>();
   if (!derive_room_secrets(code, *secrets, why)) return nullptr;
   last_code = code;
   last = secrets;
   return last;
}

RelayClient::RelayClient(const BrokerAddress &broker, const std::string &code, RelayRole role)
   : broker_(broker), role_(role)
{
   now_ = relay_now_ms();
   std::string why;
   secrets_ = relay_room_secrets(code, why);
   if (!secrets_) {
      fail(why);
      return;
   }
   if (!library_started()) {
      fail("the MQTT library did not start");
      return;
   }
   mosq_ = mosquitto_new(nullptr, true, this);
   if (!mosq_) {
      fail("the MQTT library could not make a client");
      return;
   }
   mosquitto_connect_callback_set(mosq_, on_connect);
   mosquitto_subscribe_callback_set(mosq_, on_subscribe);
   mosquitto_disconnect_callback_set(mosq_, on_disconnect);
   mosquitto_message_callback_set(mosq_, on_message);
   mosquitto_publish_callback_set(mosq_, on_publish);
   mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
   if (broker_.tls()) {
      // Verified against the system's certificates, the broker's name
      // checked: a broker on the TLS port that cannot prove itself is not
      // spoken to at all, never in plain text instead.
      if (mosquitto_tls_set(mosq_, nullptr, SYSTEM_CA_PATH, nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS ||
          mosquitto_tls_opts_set(mosq_, 1, nullptr, nullptr) != MOSQ_ERR_SUCCESS ||
          mosquitto_tls_insecure_set(mosq_, false) != MOSQ_ERR_SUCCESS) {
         fail("the system's certificates for TLS cannot be read");
         return;
      }
   }
   start_lookup();
}

RelayClient::~RelayClient()
{
   if (lookup_) {
      RelayLookup *block = lookup_;
      lookup_ = nullptr;
      if (gai_cancel(&block->request) == EAI_NOTCANCELED)
         abandoned_lookups().emplace_back(block);
      else {
         if (block->request.ar_result) freeaddrinfo(block->request.ar_result);
         delete block;
      }
   }
   if (!mosq_) return;
   if (state_ == State::ready) {
      // The last lines (a goodbye) and the closes go out before the client
      // does, waiting only a moment for the broker to take them.
      for (Carried &c : peers_) c.peer->close(relay_now_ms());
      now_ = relay_now_ms();
      publish_outgoing(false);
      std::int64_t until = relay_now_ms() + RELAY_FLUSH_MS;
      while (relay_now_ms() < until && (unacknowledged_ > 0 || mosquitto_want_write(mosq_)))
         if (mosquitto_loop(mosq_, 10, 1) != MOSQ_ERR_SUCCESS) break;
      mosquitto_disconnect(mosq_);
      mosquitto_loop(mosq_, 0, 1);
   }
   mosquitto_destroy(mosq_);
}

void RelayClient::fail(const std::string &why)
{
   if (state_ == State::failed) return;
   state_ = State::failed;
   why_failed_ = why;
   fail_links(why);
}

void RelayClient::fail_links(const std::string &why)
{
   for (Carried &c : peers_) c.peer->fail(why);
   if (state_ == State::ready) publish_outgoing(false);
}

void RelayClient::add_peer(std::shared_ptr<RelayPeer> peer)
{
   peers_.push_back({std::move(peer), now_, false});
}

std::shared_ptr<RelayPeer> RelayClient::take_opened()
{
   for (Carried &c : peers_)
      if (!c.told && c.peer->is_open()) {
         c.told = true;
         return c.peer;
      }
   return nullptr;
}

void RelayClient::start_lookup()
{
   auto block = std::make_unique<RelayLookup>();
   block->name = broker_.host;
   std::memset(&block->hints, 0, sizeof block->hints);
   block->hints.ai_family = AF_UNSPEC;
   block->hints.ai_socktype = SOCK_STREAM;
   std::memset(&block->request, 0, sizeof block->request);
   block->request.ar_name = block->name.c_str();
   block->request.ar_request = &block->hints;
   gaicb *list[] = {&block->request};
   if (getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr) != 0) {
      fail("the name " + broker_.host + " cannot be looked up");
      return;
   }
   lookup_ = block.release();
   state_ = State::resolving;
}

void RelayClient::poll_lookup()
{
   RelayLookup *block = lookup_;
   int rc = gai_error(&block->request);
   if (rc == EAI_INPROGRESS) return;
   addrinfo *result = block->request.ar_result;
   addresses_.clear();
   for (addrinfo *a = result; a; a = a->ai_next) {
      char text[INET6_ADDRSTRLEN] = "";
      const void *where = a->ai_family == AF_INET6
                             ? static_cast<const void *>(&reinterpret_cast<sockaddr_in6 *>(a->ai_addr)->sin6_addr)
                             : static_cast<const void *>(&reinterpret_cast<sockaddr_in *>(a->ai_addr)->sin_addr);
      if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) && inet_ntop(a->ai_family, where, text, sizeof text))
         addresses_.push_back(text);
   }
   if (result) freeaddrinfo(result);
   delete lookup_;
   lookup_ = nullptr;
   if (rc != 0 || addresses_.empty()) {
      fail("the relay " + broker_.host + " cannot be found");
      return;
   }
   connect_now();
}

void RelayClient::connect_now()
{
   // Over TLS the library needs the broker's name, which its certificate
   // must carry; over plain MQTT the address just looked up is used, so no
   // lookup of the library's own holds the dialog loop.
   const std::string &host = broker_.tls() ? broker_.host : addresses_[next_address_ % addresses_.size()];
   next_address_++;
   int rc = mosquitto_connect_async(mosq_, host.c_str(), broker_.port, RELAY_KEEPALIVE_S);
   int err = errno;
   if (rc == MOSQ_ERR_SUCCESS) {
      state_ = State::connecting;
      return;
   }
   lost(rc == MOSQ_ERR_ERRNO && err == ECONNREFUSED ? "nothing answers at " + broker_.shown()
        : rc == MOSQ_ERR_ERRNO                      ? broker_.shown() + " cannot be reached: " + std::strerror(err)
                                                    : broker_.shown() + " cannot be reached: " + mosquitto_strerror(rc));
}

void RelayClient::lost(const std::string &trouble)
{
   if (state_ == State::failed) return;
   if (!trouble.empty()) broker_trouble_ = trouble;
   if (state_ == State::ready) counts_.reconnects++;
   state_ = State::reconnecting;
   reconnect_at_ = now_ + reconnect_delay_;
   reconnect_delay_ = std::min(reconnect_delay_ * 2, RELAY_RECONNECT_MAX_MS);
   unacknowledged_ = 0;
}

void RelayClient::on_connect(struct mosquitto *mosq, void *self_ptr, int rc)
{
   auto *self = static_cast<RelayClient *>(self_ptr);
   if (rc != 0) {
      // A broker that refuses us will refuse us again: no retries.
      self->fail("the relay at " + self->broker_.shown() + " refused the game: " + connack_words(rc));
      return;
   }
   self->broker_trouble_.clear();
   self->state_ = State::subscribing;
   if (mosquitto_subscribe(mosq, nullptr, self->secrets_->topic(self->inbound()).c_str(), 1) != MOSQ_ERR_SUCCESS)
      self->lost("the relay at " + self->broker_.shown() + " did not take our subscription");
}

void RelayClient::on_subscribe(struct mosquitto *, void *self_ptr, int, int count, const int *granted)
{
   auto *self = static_cast<RelayClient *>(self_ptr);
   if (count < 1 || granted[0] > 2) {
      self->fail("the relay at " + self->broker_.shown() + " does not let us into the room's topic");
      return;
   }
   self->state_ = State::ready;
   self->ever_ready_ = true;
   self->broker_back_ = true;
   self->reconnect_delay_ = RELAY_RECONNECT_FIRST_MS;
}

void RelayClient::on_disconnect(struct mosquitto *, void *self_ptr, int rc)
{
   auto *self = static_cast<RelayClient *>(self_ptr);
   if (rc == 0 || self->state_ == State::failed) return;  // we asked for it
   self->lost(self->ever_ready_ ? "the relay at " + self->broker_.shown() + " dropped the link"
                                : "nothing answers at " + self->broker_.shown());
}

void RelayClient::on_publish(struct mosquitto *, void *self_ptr, int)
{
   auto *self = static_cast<RelayClient *>(self_ptr);
   if (self->unacknowledged_ > 0) self->unacknowledged_--;
}

void RelayClient::on_message(struct mosquitto *, void *self_ptr, const struct mosquitto_message *message)
{
   auto *self = static_cast<RelayClient *>(self_ptr);
   if (!message->topic || self->secrets_->topic(self->inbound()) != message->topic) return;
   if (message->payloadlen < 0 || message->payloadlen > SEAL_MAX_RECORD) {
      self->counts_.oversized++;
      self->bad_in_a_row_++;
      return;
   }
   std::int64_t second = self->now_ / 1000;
   if (second != self->rate_second_) {
      self->rate_second_ = second;
      self->rate_count_ = 0;
   }
   if (++self->rate_count_ > RELAY_MAX_RECORDS_PER_SECOND) {
      self->counts_.over_rate++;
      return;
   }
   self->take_record(std::string(static_cast<const char *>(message->payload), message->payloadlen));
}

void RelayClient::take_record(const std::string &record)
{
   counts_.records_in++;
   counts_.bytes_in += record.size();
   OpenedRecord opened;
   if (!open_sealed(*secrets_, inbound(), record, opened)) {
      counts_.not_opened++;
      if (++bad_in_a_row_ >= RELAY_MAX_BAD_IN_A_ROW) {
         bad_in_a_row_ = 0;
         fail_links("the relay passed " + std::to_string(RELAY_MAX_BAD_IN_A_ROW) +
                    " messages in a row that were not sealed for this room");
      }
      return;
   }
   bad_in_a_row_ = 0;
   for (Carried &c : peers_)
      if (!c.peer->is_closed() && c.peer->takes_from(opened.sender)) {
         c.peer->receive(opened, now_);
         return;
      }
   if (role_ != RelayRole::host) return;
   // A guest's open: answered while few others wait for theirs, so a
   // stranger replaying opens cannot crowd the room.
   RelayFrame frame;
   std::string why;
   if (!read_relay_frame(opened.plain, frame, why) || frame.kind != FrameKind::open) return;
   std::size_t welcoming = 0;
   for (Carried &c : peers_)
      if (c.peer->state() == RelayPeer::State::welcoming) welcoming++;
   if (welcoming >= RELAY_MAX_WELCOMING) return;
   add_peer(RelayPeer::host_for(*secrets_, opened, now_));
}

void RelayClient::publish_outgoing(bool broker_back)
{
   const std::string &topic = secrets_->topic(outbound());
   for (Carried &c : peers_) {
      c.peer->tick(now_, broker_back);
      for (const std::string &record : c.peer->take_outgoing()) {
         // While the broker is away records are dropped: whatever matters is
         // sent again once it is back.
         if (state_ != State::ready) continue;
         int rc = mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(record.size()), record.data(), 1,
                                    false);
         if (rc != MOSQ_ERR_SUCCESS) continue;
         unacknowledged_++;
         counts_.records_out++;
         counts_.bytes_out += record.size();
      }
   }
}

// A broker that keeps Nagle's algorithm on (mosquitto's default) holds a
// small record back until its last one is acknowledged, and the kernel
// delays that acknowledgement by up to 40 ms: a move would wait for it.
// Quick acknowledgements are asked for again each pass, since the kernel
// drops back to delaying them on its own.
void RelayClient::acknowledge_quickly()
{
   int fd = mosquitto_socket(mosq_);
   if (fd < 0) return;
   int on = 1;
   setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

void RelayClient::service()
{
   now_ = relay_now_ms();
   if (state_ == State::failed) return;
   if (state_ == State::resolving) {
      poll_lookup();
      if (state_ != State::connecting) return;
   }
   if (state_ == State::reconnecting && now_ >= reconnect_at_) connect_now();
   if (state_ == State::connecting || state_ == State::subscribing || state_ == State::ready) {
      int rc = mosquitto_loop(mosq_, 0, 1);
      acknowledge_quickly();
      if (rc != MOSQ_ERR_SUCCESS && state_ != State::reconnecting && state_ != State::failed) {
         if (rc == MOSQ_ERR_TLS)
            fail("the relay at " + broker_.shown() + " could not prove who it is over TLS");
         else
            lost(ever_ready_ ? "the relay at " + broker_.shown() + " dropped the link"
                             : "nothing answers at " + broker_.shown());
      }
   }
   if (state_ == State::failed) return;

   bool back = broker_back_ && state_ == State::ready;
   if (back) broker_back_ = false;
   publish_outgoing(back);

   // A host's welcome that no guest answered goes; so does a link that has
   // closed and that no game holds any more.
   for (std::size_t i = 0; i < peers_.size();) {
      Carried &c = peers_[i];
      bool stale_welcome = c.peer->state() == RelayPeer::State::welcoming && now_ - c.since > RELAY_WELCOME_WAIT_MS;
      if (stale_welcome) c.peer->fail("the guest never answered");
      if (c.peer->is_closed() && (c.peer.use_count() == 1 || stale_welcome))
         peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
      else
         i++;
   }
}
