// How the bytes of a network game travel: a Link carries whole text lines
// between the two copies, a Listener hands the host each copy that calls.
// The game and its messages only ever see these two classes, so the direct
// TCP link below and a relay through a message broker plug in the same way.
//
// Nothing here blocks and nothing starts a thread: every call returns at
// once, and the waiting the network needs (a name lookup, a connect, bytes
// on their way) is done by calling poll() once a pass of the dialog loop.
#ifndef TARNOWEN_NET_TRANSPORT_H
#define TARNOWEN_NET_TRANSPORT_H

#include <cstddef>
#include <memory>
#include <string>

namespace net {

// The longest line a Link hands on or sends, terminator not counted. A
// peer that sends a longer one is cut off with a reason; the longest line
// of the game itself (a move that opens the whole board) is well below it.
constexpr std::size_t MAX_LINE = 1024;

// The port a host listens on unless the player chooses another, and the
// port a join uses when the address names none.
constexpr int DEFAULT_PORT = 2626;

// How long a connect may take before the join gives up.
constexpr int CONNECT_TIMEOUT_MS = 10000;

enum class LinkState {
   CONNECTING,  // a lookup or a connect is under way; lines sent now wait
   OPEN,        // lines go both ways
   CLOSED,      // for good; why_closed() says why
};

// One connection to the other copy, carrying lines of text. A line is the
// bytes up to a newline; the Link adds the newline when sending and strips
// it (and a carriage return before it) when receiving. The Link knows
// nothing of what the lines mean.
class Link {
public:
   virtual ~Link() = default;

   // Does the I/O that can be done now without waiting: moves queued lines
   // out, reads what has arrived and splits it into lines, advances a
   // lookup or a connect. Call it once a pass; it never blocks.
   virtual LinkState poll() = 0;

   // Queues one line (without its newline) to be sent by the following
   // polls, in order. A line longer than MAX_LINE or holding a newline is a
   // fault of the caller and is not sent. Sending on a closed link does
   // nothing.
   virtual void send_line(const std::string &line) = 0;

   // Takes the oldest whole line received, without its newline, and gives
   // true; false when no whole line is waiting. Never more than MAX_LINE
   // bytes: a peer that goes past that without a newline closes the link
   // ("it sent a line longer than N bytes"). Lines received before the
   // link closed may still be taken after it.
   virtual bool next_line(std::string &line) = 0;

   // Ends the link now. Lines already queued are given one last try
   // without waiting (so a goodbye sent just before usually arrives); the
   // state becomes CLOSED with the reason "the link was closed here".
   virtual void close() = 0;

   // Why the link is CLOSED, in words for the player: "nobody is hosting
   // at ADDRESS", "ADDRESS cannot be found", "ADDRESS did not answer within
   // 10 seconds", "the other copy closed the link", ... Empty while it is
   // not closed.
   virtual std::string why_closed() const = 0;

   // Who is at the other end, for the screens: the address as typed for a
   // join, the caller's address for a link a Listener accepted.
   virtual std::string describe() const = 0;

   // True when the link closed because the other side broke its rules (a
   // line too long, a flood the transport itself refuses) rather than
   // because it went away: the game then ends instead of waiting for the
   // other to come back.
   virtual bool closed_by_fault() const { return false; }
};

// The host's side: takes the calls of other copies.
class Listener {
public:
   virtual ~Listener() = default;

   // A newly connected peer (its Link already OPEN), or null when nobody
   // new has called since the last look. Polled once a pass; never blocks.
   // A failed listener always gives null.
   virtual std::unique_ptr<Link> accept() = 0;

   // Empty while the listener works; otherwise why it cannot take calls,
   // in the player's words ("the port is in use", "the port must be from 1
   // to 65535", ...).
   virtual std::string why_failed() const = 0;

   // What the waiting screen tells the player to pass to a friend: for TCP
   // "port N" and the machine's addresses a friend could use
   // ("port 2626 at 192.168.1.20, fd00::1c").
   virtual std::string describe() const = 0;

   // The port it listens on (0 for a transport without ports, such as a
   // relay).
   virtual int port() const = 0;
};

// A host and port read from what a player typed: "host", "host:port",
// "1.2.3.4", "1.2.3.4:port", "::1", "[::1]", "[v6]:port". A missing port is
// DEFAULT_PORT.
struct Address {
   std::string host;  // name or numeric address, without brackets
   int port = DEFAULT_PORT;
};

// Reads ADDRESS as above. On failure gives false and writes why, in words
// for the player or for standard error ("the port in ADDRESS must be a
// number from 1 to 65535", "ADDRESS names no host", ...).
bool parse_address(const std::string &text, Address &out, std::string &why);

// Listens for TCP calls on every address of the machine, IPv6 and IPv4
// (one dual-stack socket, or an IPv4 one alone when the machine has no
// IPv6). Always gives a Listener; check why_failed() before waiting on it.
// Port 0 asks the system for a free port (port() then tells which).
std::unique_ptr<Listener> listen_tcp(int port);

// Starts a TCP connection to ADDRESS (read by parse_address). Always gives
// a Link, in CONNECTING until the lookup (asynchronous, getaddrinfo_a) and
// the non-blocking connect are done: then OPEN, or CLOSED with the reason
// in the player's words. Gives up after CONNECT_TIMEOUT_MS. Each address
// the name has is tried in turn.
std::unique_ptr<Link> connect_tcp(const std::string &address_text);

}  // namespace net

#endif
