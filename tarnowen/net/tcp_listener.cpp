// The host's TCP listener: one dual-stack socket for IPv6 and IPv4 callers
// (IPv4 alone on a machine without IPv6), non-blocking, polled for callers.
#include "tarnowen/net/tcp_link.h"
#include "tarnowen/net/transport.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace net {

namespace {

// The machine's addresses a friend could call: every interface's IPv4
// address and global IPv6 address, loopback and link-local ones left out.
std::vector<std::string> reachable_addresses()
{
   // A failed query gives an empty list, which description() words as "of this machine".
   std::vector<std::string> found;
   ifaddrs *all = nullptr;
   if (getifaddrs(&all) != 0)
      return found;
   for (ifaddrs *i = all; i; i = i->ifa_next) {
      // An interface may have no address at all, so the pointer is tested before its family is
      // read.
      if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
         continue;
      if (i->ifa_addr->sa_family == AF_INET) {
         found.push_back(numeric_host(i->ifa_addr, sizeof(sockaddr_in)));
      } else if (i->ifa_addr->sa_family == AF_INET6) {
         auto *v6 = reinterpret_cast<const sockaddr_in6 *>(i->ifa_addr);
         // A link-local address means something only together with an interface of the caller's
         // own machine, so it is no use to pass on.
         if (IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) || IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr))
            continue;
         found.push_back(numeric_host(i->ifa_addr, sizeof(sockaddr_in6)));
      }
   }
   freeifaddrs(all);
   return found;
}

// Declared ahead because the constructor calls it, while its body stands below the class.
std::string description(int port);

// Opens its socket in the constructor and keeps it until destroyed. A failed start still leaves a
// usable object: fd_ stays -1, accept() gives null and port() gives 0.
class TcpListener : public Listener {
public:
   explicit TcpListener(int port);
   ~TcpListener() override;

   std::unique_ptr<Link> accept() override;
   std::string why_failed() const override { return why_; }
   std::string describe() const override { return described_; }
   int port() const override { return port_; }

private:
   bool open_socket(int family, int port);

   int fd_ = -1;
   int port_ = 0;
   std::string why_;
   std::string described_;  // looked up once: the screen asks every pass
};

TcpListener::TcpListener(int port)
{
   // Port 0 passes this test and lets the system pick a free port, which open_socket then reads
   // back into port_.
   if (port < 0 || port > 65535) {
      why_ = "the port must be from 1 to 65535";
      return;
   }
   // Without IPv6 on the machine the dual-stack socket cannot be made (or
   // bound); IPv4 alone still lets friends in.
   if (!open_socket(AF_INET6, port) && why_.empty())
      open_socket(AF_INET, port);
   if (fd_ >= 0)
      described_ = description(port_);
}

// Works on a local descriptor and hands it to fd_ only after bind and listen have succeeded; each
// earlier exit closes what it opened.
bool TcpListener::open_socket(int family, int port)
{
   int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
   if (fd < 0)
      return false;
   int one = 1, zero = 0;
   // Lets the host open the same port again soon after a game, while old connections on it are
   // still winding down.
   setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
   sockaddr_storage address{};
   socklen_t length;
   if (family == AF_INET6) {
      // Must come before bind; with the option off, IPv4 callers reach this socket too.
      setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
      auto *v6 = reinterpret_cast<sockaddr_in6 *>(&address);
      v6->sin6_family = AF_INET6;
      v6->sin6_addr = in6addr_any;
      v6->sin6_port = htons(static_cast<uint16_t>(port));
      length = sizeof *v6;
   } else {
      auto *v4 = reinterpret_cast<sockaddr_in *>(&address);
      v4->sin_family = AF_INET;
      v4->sin_addr.s_addr = htonl(INADDR_ANY);
      v4->sin_port = htons(static_cast<uint16_t>(port));
      length = sizeof *v4;
   }
   if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0) {
      // Saved at once, as close() may change errno before the reason is chosen.
      int error = errno;
      ::close(fd);
      if (error == EADDRINUSE)
         why_ = "the port is in use";
      else if (error == EACCES)
         why_ = "the port " + std::to_string(port) + " may not be used by this user";
      else if (error != EAFNOSUPPORT && error != EADDRNOTAVAIL)
         why_ = std::string("the port cannot be opened (") + std::strerror(error) + ")";
      return false;
   }
   if (listen(fd, 8) != 0) {
      why_ = std::string("the port cannot be opened (") + std::strerror(errno) + ")";
      ::close(fd);
      return false;
   }
   sockaddr_storage bound{};
   socklen_t bound_length = sizeof bound;
   getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &bound_length);
   // Ports are kept in network byte order, and the field to read depends on the family bound.
   port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&bound)->sin6_port
                                    : reinterpret_cast<sockaddr_in *>(&bound)->sin_port);
   fd_ = fd;
   return true;
}

TcpListener::~TcpListener()
{
   if (fd_ >= 0)
      ::close(fd_);
}

std::unique_ptr<Link> TcpListener::accept()
{
   if (fd_ < 0)
      return nullptr;
   sockaddr_storage peer{};
   socklen_t length = sizeof peer;
   // On Linux an accepted socket does not inherit the listener's non-blocking mode, so it is asked
   // for here, as tcp_link_from_socket requires.
   int fd = accept4(fd_, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
   if (fd < 0)
      return nullptr;  // nobody waiting, or no descriptor free: try again next pass
   // The link owns the descriptor from here on, so the listener does not close it.
   return tcp_link_from_socket(fd, numeric_host(&peer, length));
}

std::string description(int port)
{
   std::string text = "port " + std::to_string(port);
   std::vector<std::string> addresses = reachable_addresses();
   if (addresses.empty())
      return text + " of this machine";
   text += " at ";
   // The comma goes before each address but the first: "port 5000 at A, B".
   for (std::size_t i = 0; i < addresses.size(); i++)
      text += (i ? ", " : "") + addresses[i];
   return text;
}

}  // namespace

std::unique_ptr<Listener> listen_tcp(int port)
{
   // The result is never null, even when the port could not be opened; why_failed() holds the
   // reasons recorded on the way.
   return std::make_unique<TcpListener>(port);
}

}  // namespace net
