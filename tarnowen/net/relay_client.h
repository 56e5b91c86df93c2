// One copy's connection to a relay's broker for one room: the client
// library driven from the dialog loop (a look at the socket with no wait
// each pass, no thread of its own), an asynchronous connect after an
// asynchronous name lookup, reconnects when the broker drops the link, and
// every record from the broker checked before anything else sees it.
//
// The broker is not trusted: a record larger than a sealed record can be is
// dropped unopened, records beyond a rate are dropped unopened, and a record
// that does not open with the room's key is counted; many of those in a row
// close the room's links with a message.
//
// A host's client carries every link of its room (each a RelayPeer) and
// answers guests' opens; a guest's client carries its one link.
#pragma once

#include "tarnowen/net/broker_address.h"
#include "tarnowen/net/relay_peer.h"
#include "tarnowen/net/seal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct mosquitto;
struct mosquitto_message;
struct RelayLookup;

// How the client treats its broker; plain numbers so the tests can name them.
constexpr int RELAY_KEEPALIVE_S = 5;                 // the library pings when idle this long
constexpr std::int64_t RELAY_RECONNECT_FIRST_MS = 250;
constexpr std::int64_t RELAY_RECONNECT_MAX_MS = 2000;
constexpr int RELAY_MAX_RECORDS_PER_SECOND = 200;    // from the broker; the rest are dropped unopened
constexpr int RELAY_MAX_BAD_IN_A_ROW = 50;           // records that do not open, before the links close
constexpr std::size_t RELAY_MAX_WELCOMING = 4;       // guests a host answers at once before one opens
constexpr std::int64_t RELAY_WELCOME_WAIT_MS = 10000;
constexpr std::int64_t RELAY_FLUSH_MS = 200;         // what a closing copy waits to hand over its last records

// The steady clock in milliseconds, which every relay timer reads.
std::int64_t relay_now_ms();

// The secrets of the room with this canonical code. The last room's are
// kept, so a guest that goes back to its room does not pay the password
// hash again; null with the reason when they cannot be derived.
std::shared_ptr<const RoomSecrets> relay_room_secrets(const std::string &code, std::string &why);

class RelayClient {
public:
   enum class State {
      resolving,     // looking the broker's name up
      connecting,    // waiting for the broker's answer to our connect
      subscribing,   // connected, waiting for the room's topic
      ready,
      reconnecting,  // the broker dropped us; the next try is due
      failed,        // cannot go on: why_failed() says why
   };

   // Derives the room's secrets from its canonical code (a fraction of a
   // second: the password hash) and starts looking the broker up.
   RelayClient(const BrokerAddress &broker, const std::string &code, RelayRole role);
   ~RelayClient();
   RelayClient(const RelayClient &) = delete;
   RelayClient &operator=(const RelayClient &) = delete;

   // One pass: the library's socket looked at with no wait, records routed
   // to the links, the links' records handed to the broker, reconnects.
   void service();

   State state() const { return state_; }
   bool ever_ready() const { return ever_ready_; }
   const std::string &why_failed() const { return why_failed_; }
   // What last went wrong with the broker ("nothing answers at ..."), for a
   // guest that gives up; empty when the broker was reached.
   const std::string &broker_trouble() const { return broker_trouble_; }
   const BrokerAddress &broker() const { return broker_; }
   const RoomSecrets &secrets() const { return *secrets_; }

   // Links carried by this client: a guest adds its one link, a host's
   // client adds one for each guest that opens.
   void add_peer(std::shared_ptr<RelayPeer> peer);
   // A host's newly opened link, once each; null when there is none.
   std::shared_ptr<RelayPeer> take_opened();
   // Closes every link with the reason (the client failed, too many bad
   // records).
   void fail_links(const std::string &why);

   // What crossed the broker, for the figures.
   struct Counts {
      std::uint64_t records_out = 0, bytes_out = 0, records_in = 0, bytes_in = 0;
      std::uint64_t not_opened = 0, over_rate = 0, oversized = 0, reconnects = 0;
   };
   const Counts &counts() const { return counts_; }

private:
   static void on_connect(struct mosquitto *, void *self, int rc);
   static void on_subscribe(struct mosquitto *, void *self, int mid, int count, const int *granted);
   static void on_disconnect(struct mosquitto *, void *self, int rc);
   static void on_message(struct mosquitto *, void *self, const struct mosquitto_message *message);
   static void on_publish(struct mosquitto *, void *self, int mid);

   void start_lookup();
   void poll_lookup();
   void connect_now();
   void lost(const std::string &trouble);
   void take_record(const std::string &record);
   void publish_outgoing(bool broker_back);
   void acknowledge_quickly();
   void fail(const std::string &why);
   RelayWay inbound() const { return role_ == RelayRole::host ? RelayWay::to_host : RelayWay::to_guest; }
   RelayWay outbound() const { return role_ == RelayRole::host ? RelayWay::to_guest : RelayWay::to_host; }

   BrokerAddress broker_;
   RelayRole role_;
   std::shared_ptr<const RoomSecrets> secrets_;
   struct mosquitto *mosq_ = nullptr;
   State state_ = State::resolving;
   bool ever_ready_ = false;
   bool broker_back_ = false;
   std::string why_failed_, broker_trouble_;

   RelayLookup *lookup_ = nullptr;  // the name lookup under way, owned
   std::vector<std::string> addresses_;  // numeric, from the lookup
   std::size_t next_address_ = 0;
   std::int64_t reconnect_at_ = 0;
   std::int64_t reconnect_delay_ = RELAY_RECONNECT_FIRST_MS;

   struct Carried {
      std::shared_ptr<RelayPeer> peer;
      std::int64_t since;  // when it was added: a host's welcome waits only so long
      bool told;           // a host's link, once opened, is handed out once
   };
   std::vector<Carried> peers_;

   std::int64_t now_ = 0;
   std::int64_t rate_second_ = 0;
   int rate_count_ = 0;
   int bad_in_a_row_ = 0;
   int unacknowledged_ = 0;  // our publishes the broker has not acknowledged
   Counts counts_;
};
