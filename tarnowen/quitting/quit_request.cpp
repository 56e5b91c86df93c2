// The request to quit from outside the dialog loop, kept in atomics.
#include "tarnowen/quitting/quit_request.h"

#include <atomic>

namespace {

// Lock-free atomics are the only shared state a signal handler may touch.
std::atomic<int> requested{0};
std::atomic<int> signal_asked{0};
static_assert(std::atomic<int>::is_always_lock_free, "signal-safe flag");

}  // namespace

void request_quit(int signal_number)
{
   if (signal_number != 0) {
      int none = 0;
      signal_asked.compare_exchange_strong(none, signal_number);
   }
   requested.store(1);
}

bool quit_requested(void)
{
   return requested.load() != 0;
}

int quit_signal(void)
{
   return signal_asked.load();
}

void clear_quit_request(void)
{
   requested.store(0);
   signal_asked.store(0);
}
