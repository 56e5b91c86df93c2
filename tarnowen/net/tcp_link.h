// The TCP kind of Link, for the listener that hands out its accepted
// sockets as links (the dialling kind is made by connect_tcp).
#ifndef TARNOWEN_NET_TCP_LINK_H
#define TARNOWEN_NET_TCP_LINK_H

#include "tarnowen/net/transport.h"

#include <memory>
#include <string>

namespace net {

// An OPEN link over the connected, non-blocking socket FD, which it owns
// from now on; PEER describes the other end.
std::unique_ptr<Link> tcp_link_from_socket(int fd, const std::string &peer);

// Words for a socket address, "192.0.2.7" or "2001:db8::7".
std::string numeric_host(const void *sockaddr, unsigned length);

}  // namespace net

#endif
