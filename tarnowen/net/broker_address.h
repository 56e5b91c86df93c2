// Where the relay's broker is, as a player types it: `host`, `host:port`,
// an IPv6 address in brackets (`[2001:db8::1]:1883`) or bare. Port 8883 is
// MQTT's port for TLS, so a broker there is always spoken to over TLS,
// verified against the system's certificates.
#pragma once

#include <string>

constexpr int RELAY_DEFAULT_PORT = 1883;
constexpr int RELAY_TLS_PORT = 8883;

// The broker of the Network screen's "Through a relay" row, as typed; the
// settings table reads it at start and saves it at Quit ("relay").
constexpr int RELAY_BROKER_SIZE = 128;
extern char relay_broker_setting[RELAY_BROKER_SIZE];

struct BrokerAddress {
   std::string host;  // a name or a numeric address, without brackets
   int port = RELAY_DEFAULT_PORT;
   bool tls() const { return port == RELAY_TLS_PORT; }
   // As a player reads it: `host:port`, an IPv6 address in brackets.
   std::string shown() const;
};

// False with the reason ("a relay needs a broker's address", "PORT is not a
// port number") for anything that is not an address.
bool read_broker_address(const std::string &typed, BrokerAddress &out, std::string &why);
