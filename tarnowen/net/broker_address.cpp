/*
 * Turns a player's typed relay address into a host and port, and prints such an address back.
 * read_broker_address trims the text, refuses slashes and inner spaces, then uses brackets and
 * colons to pick one of three forms: bracketed IPv6, bare IPv6, or a name with an optional port.
 * Each form checks its own host characters, and the port is read last, once the form is settled.
 * The checks look at characters only, so a host that passes may still not exist.
 */
#include "tarnowen/net/broker_address.h"

#include <algorithm>
#include <cctype>

char relay_broker_setting[RELAY_BROKER_SIZE];

namespace {

std::string trimmed(const std::string &text)
{
   std::size_t start = text.find_first_not_of(" \t");
   // Blank text ends here; otherwise start would be npos and substr would throw.
   if (start == std::string::npos) return std::string();
   std::size_t end = text.find_last_not_of(" \t");
   return text.substr(start, end - start + 1);
}

bool read_port(const std::string &digits, int &port)
{
   // Five digits reach at most 99999, so value cannot overflow before the range check. Leading
   // zeros count: 01883 reads as 1883, but 001883 is refused.
   if (digits.empty() || digits.size() > 5) return false;
   int value = 0;
   for (char c : digits) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      value = value * 10 + (c - '0');
   }
   if (value < 1 || value > 65535) return false;
   port = value;
   return true;
}

// A host name's or an IPv4 address's characters; anything else (spaces,
// slashes, a scheme like mqtt://) is a typing slip to be told.
bool is_host_text(const std::string &host)
{
   for (char c : host)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
   return !host.empty();
}

bool is_v6_text(const std::string &host)
{
   for (char c : host)
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.' && c != '%') return false;
   return host.find(':') != std::string::npos;
}

}  // namespace

std::string BrokerAddress::shown() const
{
   std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
   return h + ":" + std::to_string(port);
}

bool read_broker_address(const std::string &typed, BrokerAddress &out, std::string &why)
{
   std::string text = trimmed(typed);
   if (text.empty()) {
      why = "a relay needs a broker's address";
      return false;
   }
   if (text.find('/') != std::string::npos || text.find(' ') != std::string::npos) {
      why = text + " is not a broker's address";
      return false;
   }
   // Filled locally so that out keeps its old value on failure. The port stays RELAY_DEFAULT_PORT
   // when none is typed.
   BrokerAddress address;
   std::string port_text;
   bool has_port = false;
   if (text[0] == '[') {
      std::size_t close = text.find(']');
      if (close == std::string::npos) {
         why = text + " is missing its closing bracket";
         return false;
      }
      address.host = text.substr(1, close - 1);
      std::string rest = text.substr(close + 1);
      if (!rest.empty()) {
         if (rest[0] != ':') {
            why = text + " is not a broker's address";
            return false;
         }
         port_text = rest.substr(1);
         has_port = true;
      }
      if (!is_v6_text(address.host)) {
         why = address.host + " is not an IPv6 address";
         return false;
      }
   } else if (std::count(text.begin(), text.end(), ':') > 1) {
      // So 2001:db8::1:1883 is taken whole as the host; a port needs the brackets.
      address.host = text;  // a bare IPv6 address has no port
      if (!is_v6_text(address.host)) {
         why = text + " is not a broker's address";
         return false;
      }
   } else {
      std::size_t colon = text.find(':');
      // With no colon, find gives npos and substr takes the whole text.
      address.host = text.substr(0, colon);
      if (colon != std::string::npos) {
         port_text = text.substr(colon + 1);
         has_port = true;
      }
      if (!is_host_text(address.host)) {
         why = text + " is not a broker's address";
         return false;
      }
   }
   // has_port tells a bare host from one with a trailing colon: the first gets the default port,
   // the second is refused for its empty port.
   if (has_port && !read_port(port_text, address.port)) {
      why = (port_text.empty() ? std::string("an empty port") : port_text) + " is not a port number";
      return false;
   }
   out = address;
   why.clear();
   return true;
}
