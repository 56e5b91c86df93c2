// Reading an address as a player types it: a name or a numeric address,
// IPv6 in brackets when a port follows it.
#include "tarnowen/net/transport.h"

namespace net {

namespace {

constexpr std::size_t MAX_HOST = 253;  // the longest name the DNS allows

// The five-character cap comes before the arithmetic, so value never passes 99999 and cannot
// overflow; port is written only on success.
bool read_port(const std::string &text, int &port)
{
   if (text.empty() || text.size() > 5)
      return false;
   int value = 0;
   for (char ch : text) {
      if (ch < '0' || ch > '9')
         return false;
      value = value * 10 + (ch - '0');
   }
   if (value < 1 || value > 65535)
      return false;
   port = value;
   return true;
}

// Colons pass, since IPv6 addresses contain them. Reading bytes as unsigned puts those from 0x80
// up above the 0x7f limit, so non-ASCII names are refused.
bool is_host_text(const std::string &host)
{
   if (host.empty() || host.size() > MAX_HOST)
      return false;
   for (unsigned char ch : host)
      if (ch <= 0x20 || ch >= 0x7f || ch == '[' || ch == ']' || ch == '/' || ch == '@')
         return false;
   return true;
}

}  // namespace

// On failure why holds the message and out keeps its old contents; both fields are set only after
// every check.
bool parse_address(const std::string &text, Address &out, std::string &why)
{
   std::string host;
   std::string port_text;
   bool has_port = false;
   if (text.empty()) {
      why = "no address was given";
      return false;
   }
   if (text[0] == '[') {
      std::size_t close = text.find(']');
      if (close == std::string::npos) {
         why = text + " lacks the closing bracket of its IPv6 address";
         return false;
      }
      // For "[::1]:80" close is 4, so host becomes "::1" and rest ":80".
      host = text.substr(1, close - 1);
      std::string rest = text.substr(close + 1);
      if (!rest.empty()) {
         if (rest[0] != ':') {
            why = "a port after " + text.substr(0, close + 1) + " must follow a colon";
            return false;
         }
         port_text = rest.substr(1);
         has_port = true;
      }
   } else {
      std::size_t first = text.find(':');
      std::size_t last = text.rfind(':');
      // Exactly one colon splits host from port; "::1" has two, so it stays whole.
      if (first != std::string::npos && first == last) {
         host = text.substr(0, first);
         port_text = text.substr(first + 1);
         has_port = true;
      } else {
         host = text;  // no colon, or an IPv6 address without a port
      }
   }
   // Catches the empty hosts that "[]" and ":80" leave.
   if (!is_host_text(host)) {
      why = text + " names no host";
      return false;
   }
   int port = DEFAULT_PORT;
   // "name:" sets has_port with empty text, so it is refused rather than given the default.
   if (has_port && !read_port(port_text, port)) {
      why = "the port in " + text + " must be a number from 1 to 65535";
      return false;
   }
   out.host = host;
   out.port = port;
   return true;
}

}  // namespace net
