// Network play through a relay: both copies connect out to an MQTT broker
// and meet in a room named by a code, so neither needs a port that takes
// calls. Everything the two copies say is sealed with keys derived from the
// code (seal.h), so the broker carries records it can neither read nor
// forge. The game sees the same Link and Listener as over TCP.
#ifndef TARNOWEN_NET_MQTT_LINK_H
#define TARNOWEN_NET_MQTT_LINK_H

#include "tarnowen/net/transport.h"

#include <memory>
#include <string>

namespace net {

// Hosts room CODE (canonical, from read_room_code) at the broker BROKER
// (`host[:port]`, port 1883 unless given; 8883 means TLS). The Listener
// hands out each guest whose link opens; describe() names the room and the
// broker. It fails (why_failed) when the broker cannot be reached within
// CONNECT_TIMEOUT_MS of the start, or refuses the game; once reached, a
// broker that drops the link is called again and again.
std::unique_ptr<Listener> listen_relay(const std::string &broker, const std::string &code);

// Joins room CODE at BROKER. CONNECTING until the host's welcome; CLOSED
// with "nobody is hosting room CODE" when none comes within
// CONNECT_TIMEOUT_MS, or with what was wrong with the broker.
std::unique_ptr<Link> connect_relay(const std::string &broker, const std::string &code);

}  // namespace net

#endif
