// Links in memory for the network game's tests: a pair of ends that carry
// lines to each other at once, and a test's hand on each end to cut it,
// close it, make it silent or read what was sent.
#ifndef TARNOWEN_TESTS_FAKE_LINK_H
#define TARNOWEN_TESTS_FAKE_LINK_H

#include "tarnowen/net/transport.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What both ends of a pair share.
struct FakeWire {
   std::deque<std::string> to[2];  // lines on their way to end 0 and end 1
   bool closed[2] = {false, false};  // end i closed (a goodbye's FIN) or was cut
   bool cut = false;                 // the wire is gone without a word
   bool connecting = false;          // the ends are not yet OPEN
   bool too_long[2] = {false, false};  // end i was sent a line past the limit
   std::vector<std::string> sent[2];  // every line end i sent, for checks
   // With a clock, every line takes delay_ms on its way.
   const long long *clock = nullptr;
   long long delay_ms = 0;
   std::deque<std::pair<long long, std::string>> in_flight[2];  // to end i, with when it arrives
};

class FakeLink : public net::Link {
public:
   FakeLink(std::shared_ptr<FakeWire> wire, int end, std::string shown = "fake")
      : wire_(std::move(wire)), end_(end), shown_(std::move(shown)) {}

   net::LinkState poll() override
   {
      if (state_ == net::LinkState::CLOSED)
         return state_;
      if (wire_->too_long[end_]) {
         by_fault_ = true;
         shut("the other copy sent a line longer than 1024 bytes");
      } else if (wire_->cut) {
         shut("the link to the other copy was cut");
      } else if (wire_->closed[1 - end_] && wire_->to[end_].empty() && wire_->in_flight[end_].empty()) {
         shut("the other copy closed the link");
      } else if (!wire_->connecting) {
         state_ = net::LinkState::OPEN;
      }
      return state_;
   }
   void send_line(const std::string &line) override
   {
      if (state_ == net::LinkState::CLOSED || wire_->cut || line.size() > net::MAX_LINE)
         return;
      wire_->sent[end_].push_back(line);
      if (wire_->clock)
         wire_->in_flight[1 - end_].push_back({*wire_->clock + wire_->delay_ms, line});
      else
         wire_->to[1 - end_].push_back(line);
   }
   bool next_line(std::string &line) override
   {
      auto &flying = wire_->in_flight[end_];
      while (wire_->clock && !flying.empty() && flying.front().first <= *wire_->clock) {
         wire_->to[end_].push_back(flying.front().second);
         flying.pop_front();
      }
      if (state_ == net::LinkState::CONNECTING || wire_->to[end_].empty() || wire_->cut)
         return false;
      line = wire_->to[end_].front();
      wire_->to[end_].pop_front();
      return true;
   }
   void close() override
   {
      wire_->closed[end_] = true;
      shut("the link was closed here");
   }
   std::string why_closed() const override { return why_; }
   std::string describe() const override { return shown_; }
   bool closed_by_fault() const override { return by_fault_; }

private:
   void shut(const std::string &why)
   {
      if (state_ == net::LinkState::CLOSED)
         return;
      state_ = net::LinkState::CLOSED;
      why_ = why;
   }

   std::shared_ptr<FakeWire> wire_;
   int end_;
   std::string shown_;
   net::LinkState state_ = net::LinkState::CONNECTING;
   std::string why_;
   bool by_fault_ = false;
};

// A listener whose callers a test hands in.
class FakeListener : public net::Listener {
public:
   std::deque<std::unique_ptr<net::Link>> callers;
   std::string failure;

   std::unique_ptr<net::Link> accept() override
   {
      if (callers.empty() || !failure.empty())
         return nullptr;
      std::unique_ptr<net::Link> link = std::move(callers.front());
      callers.pop_front();
      return link;
   }
   std::string why_failed() const override { return failure; }
   std::string describe() const override { return "port 2626 at 192.0.2.1"; }
   int port() const override { return 2626; }
};

#endif
