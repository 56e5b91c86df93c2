// A link over TCP: an asynchronous name lookup, a non-blocking connect to
// each address in turn, then lines both ways over a non-blocking socket,
// each step advanced by poll() and none of them waiting.
#include "tarnowen/net/tcp_link.h"

#include "platform/platform.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

namespace net {

namespace {

// What one pass reads at most: enough for any burst of the game, small
// enough that a flood cannot hold a pass.
constexpr std::size_t READ_PER_POLL = 16384;
// What may wait to be sent before the other side counts as not reading.
constexpr std::size_t MAX_UNSENT = 256 * 1024;

// A lookup of the library's asynchronous resolver. It must stay in memory
// until the resolver is done with it, so one that cannot be cancelled when
// its link goes is kept in the list below and freed once it has finished.
struct Lookup {
   gaicb request{};
   gaicb *list[1] = {&request};
   addrinfo hints{};
   std::string host;
   std::string port;
};

std::vector<Lookup *> &abandoned_lookups()
{
   static std::vector<Lookup *> lookups;
   return lookups;
}

void free_lookup(Lookup *lookup)
{
   if (lookup->request.ar_result)
      freeaddrinfo(lookup->request.ar_result);
   delete lookup;
}

void reap_abandoned_lookups()
{
   std::vector<Lookup *> &lookups = abandoned_lookups();
   for (std::size_t i = 0; i < lookups.size();) {
      if (gai_error(&lookups[i]->request) != EAI_INPROGRESS) {
         free_lookup(lookups[i]);
         lookups.erase(lookups.begin() + i);
      } else {
         i++;
      }
   }
}

void drop_lookup(Lookup *lookup)
{
   if (!lookup)
      return;
   if (gai_error(&lookup->request) == EAI_INPROGRESS && gai_cancel(&lookup->request) != EAI_CANCELED) {
      abandoned_lookups().push_back(lookup);
      return;
   }
   free_lookup(lookup);
}

class TcpLink : public Link {
public:
   // Dialling ADDRESS_TEXT.
   explicit TcpLink(const std::string &address_text);
   // Accepted: already connected.
   TcpLink(int fd, const std::string &peer);
   ~TcpLink() override;

   LinkState poll() override;
   void send_line(const std::string &line) override;
   bool next_line(std::string &line) override;
   void close() override;
   std::string why_closed() const override { return state_ == LinkState::CLOSED ? why_ : std::string(); }
   std::string describe() const override { return shown_; }
   bool closed_by_fault() const override { return by_fault_; }

private:
   enum class Step { LOOKUP, CONNECT, OPEN, CLOSED };

   void advance_lookup();
   void try_next_address();
   void advance_connect();
   void serve_socket();
   void flush();
   void fail(const std::string &why);
   void finish_connect_failure();

   Step step_;
   LinkState state_;
   std::string shown_;     // the address as typed, or the caller's address
   std::string why_;
   int fd_ = -1;
   long long started_ = 0;
   Lookup *lookup_ = nullptr;
   addrinfo *next_address_ = nullptr;
   bool refused_ = false;  // some address answered that nobody listens
   bool by_fault_ = false; // the other side sent what no copy sends
   int last_errno_ = 0;
   std::string unsent_;
   std::string partial_;   // received bytes after the last newline
   std::deque<std::string> lines_;
};

TcpLink::TcpLink(const std::string &address_text)
   : step_(Step::LOOKUP), state_(LinkState::CONNECTING), shown_(address_text)
{
   reap_abandoned_lookups();
   started_ = net_clock_ms();
   Address address;
   std::string why;
   if (!parse_address(address_text, address, why)) {
      fail(why);
      return;
   }
   lookup_ = new Lookup;
   lookup_->host = address.host;
   lookup_->port = std::to_string(address.port);
   lookup_->hints.ai_family = AF_UNSPEC;
   lookup_->hints.ai_socktype = SOCK_STREAM;
   // No AI_ADDRCONFIG: on a machine whose only addresses are its loopback
   // it would find nothing for "localhost"; an address of a family the
   // machine lacks fails its connect and the next one is tried.
   lookup_->hints.ai_flags = AI_NUMERICSERV;
   lookup_->request.ar_name = lookup_->host.c_str();
   lookup_->request.ar_service = lookup_->port.c_str();
   lookup_->request.ar_request = &lookup_->hints;
   if (getaddrinfo_a(GAI_NOWAIT, lookup_->list, 1, nullptr) != 0) {
      delete lookup_;
      lookup_ = nullptr;
      fail(shown_ + " cannot be looked up now");
   }
}

TcpLink::TcpLink(int fd, const std::string &peer)
   : step_(Step::OPEN), state_(LinkState::OPEN), shown_(peer), fd_(fd)
{
   int one = 1;
   setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

TcpLink::~TcpLink()
{
   if (fd_ >= 0)
      ::close(fd_);
   drop_lookup(lookup_);
}

void TcpLink::fail(const std::string &why)
{
   if (step_ == Step::CLOSED)
      return;
   step_ = Step::CLOSED;
   state_ = LinkState::CLOSED;
   why_ = why;
   if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
   }
   drop_lookup(lookup_);
   lookup_ = nullptr;
   next_address_ = nullptr;
}

LinkState TcpLink::poll()
{
   if (step_ == Step::LOOKUP || step_ == Step::CONNECT) {
      if (net_clock_ms() - started_ >= CONNECT_TIMEOUT_MS) {
         fail(shown_ + " did not answer within " + std::to_string(CONNECT_TIMEOUT_MS / 1000) + " seconds");
         return state_;
      }
   }
   if (step_ == Step::LOOKUP)
      advance_lookup();
   if (step_ == Step::CONNECT)
      advance_connect();
   if (step_ == Step::OPEN)
      serve_socket();
   return state_;
}

void TcpLink::advance_lookup()
{
   int error = gai_error(&lookup_->request);
   if (error == EAI_INPROGRESS)
      return;
   if (error != 0) {
      fail(shown_ + " cannot be found");
      return;
   }
   next_address_ = lookup_->request.ar_result;
   step_ = Step::CONNECT;
   try_next_address();
}

// Starts a connect to the next address the lookup gave; when none is left,
// the join has failed.
void TcpLink::try_next_address()
{
   if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
   }
   while (next_address_) {
      addrinfo *ai = next_address_;
      next_address_ = ai->ai_next;
      fd_ = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
      if (fd_ < 0) {
         last_errno_ = errno;
         continue;
      }
      if (connect(fd_, ai->ai_addr, ai->ai_addrlen) == 0 || errno == EINPROGRESS)
         return;
      last_errno_ = errno;
      if (errno == ECONNREFUSED)
         refused_ = true;
      ::close(fd_);
      fd_ = -1;
   }
   finish_connect_failure();
}

void TcpLink::finish_connect_failure()
{
   if (refused_)
      fail("nobody is hosting at " + shown_);
   else if (last_errno_ == ENETUNREACH || last_errno_ == EHOSTUNREACH || last_errno_ == EAFNOSUPPORT ||
            last_errno_ == EADDRNOTAVAIL)
      fail(shown_ + " cannot be reached from this machine");
   else
      fail(shown_ + " cannot be reached (" + std::strerror(last_errno_) + ")");
}

void TcpLink::advance_connect()
{
   pollfd p{fd_, POLLOUT, 0};
   if (::poll(&p, 1, 0) <= 0)
      return;
   int error = 0;
   socklen_t length = sizeof error;
   if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
      error = errno;
   if (error != 0) {
      last_errno_ = error;
      if (error == ECONNREFUSED)
         refused_ = true;
      try_next_address();
      return;
   }
   int one = 1;
   setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
   drop_lookup(lookup_);
   lookup_ = nullptr;
   next_address_ = nullptr;
   step_ = Step::OPEN;
   state_ = LinkState::OPEN;
   serve_socket();
}

void TcpLink::flush()
{
   while (!unsent_.empty()) {
      ssize_t sent = ::send(fd_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent > 0) {
         unsent_.erase(0, static_cast<std::size_t>(sent));
         continue;
      }
      if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
         return;
      fail("the link to the other copy was cut");
      return;
   }
}

void TcpLink::serve_socket()
{
   flush();
   if (step_ != Step::OPEN)
      return;
   std::size_t read_now = 0;
   char buffer[4096];
   while (read_now < READ_PER_POLL) {
      ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got == 0) {
         fail("the other copy closed the link");
         return;
      }
      if (got < 0) {
         if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return;
         fail("the link to the other copy was cut");
         return;
      }
      read_now += static_cast<std::size_t>(got);
      for (ssize_t i = 0; i < got; i++) {
         char ch = buffer[i];
         if (ch != '\n') {
            partial_ += ch;
            if (partial_.size() > MAX_LINE + 1) {  // room for a carriage return
               by_fault_ = true;
               fail("the other copy sent a line longer than " + std::to_string(MAX_LINE) + " bytes");
               return;
            }
            continue;
         }
         if (!partial_.empty() && partial_.back() == '\r')
            partial_.pop_back();
         if (partial_.size() > MAX_LINE) {
            by_fault_ = true;
            fail("the other copy sent a line longer than " + std::to_string(MAX_LINE) + " bytes");
            return;
         }
         lines_.push_back(std::move(partial_));
         partial_.clear();
      }
   }
}

void TcpLink::send_line(const std::string &line)
{
   if (step_ == Step::CLOSED || line.size() > MAX_LINE || line.find('\n') != std::string::npos)
      return;
   if (unsent_.size() + line.size() + 1 > MAX_UNSENT) {
      fail("the other copy stopped reading");
      return;
   }
   unsent_ += line;
   unsent_ += '\n';
}

bool TcpLink::next_line(std::string &line)
{
   if (lines_.empty())
      return false;
   line = std::move(lines_.front());
   lines_.pop_front();
   return true;
}

void TcpLink::close()
{
   if (step_ == Step::OPEN) {
      flush();
      // Closing a socket with unread bytes in it resets the connection,
      // which can throw away the goodbye just sent: read them first, and
      // end this direction before closing.
      shutdown(fd_, SHUT_WR);
      char buffer[4096];
      for (int i = 0; i < 16 && ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) > 0; i++) {
      }
   }
   fail("the link was closed here");
}

}  // namespace

std::unique_ptr<Link> tcp_link_from_socket(int fd, const std::string &peer)
{
   return std::make_unique<TcpLink>(fd, peer);
}

std::unique_ptr<Link> connect_tcp(const std::string &address_text)
{
   return std::make_unique<TcpLink>(address_text);
}

std::string numeric_host(const void *address, unsigned length)
{
   char host[NI_MAXHOST];
   if (getnameinfo(static_cast<const sockaddr *>(address), length, host, sizeof host, nullptr, 0,
                   NI_NUMERICHOST) != 0)
      return "an unknown address";
   std::string text = host;
   // An IPv4 caller of the dual-stack socket shows as ::ffff:a.b.c.d.
   if (text.rfind("::ffff:", 0) == 0 && text.find('.') != std::string::npos)
      text = text.substr(7);
   return text;
}

}  // namespace net
