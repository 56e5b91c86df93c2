// The message reader under libFuzzer: any bytes, split into lines, are read
// as messages. A line read must write back to a line that reads the same,
// and the same lines through a channel must close it or hand on messages,
// never anything else.
#include "support/fake_link.h"
#include "tarnowen/net/channel.h"
#include "tarnowen/net/messages.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace net;

namespace {

void check_round_trip(const std::string &line)
{
   Message msg;
   std::string why;
   if (!parse_message(line, msg, why)) {
      if (why.empty())
         std::abort();  // every refusal has a reason
      return;
   }
   std::string written = format_message(msg);
   if (written.size() > MAX_LINE)
      std::abort();
   Message again;
   if (!parse_message(written, again, why) || format_message(again) != written)
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   std::string input(reinterpret_cast<const char *>(data), size);
   auto wire = std::make_shared<FakeWire>();
   Channel channel(std::make_unique<FakeLink>(wire, 0), 0);
   std::size_t start = 0;
   long long now = 0;
   while (start <= input.size()) {
      std::size_t end = input.find('\n', start);
      if (end == std::string::npos)
         end = input.size();
      std::string line = input.substr(start, end - start);
      start = end + 1;
      check_round_trip(line);
      if (line.size() <= MAX_LINE)
         wire->to[0].push_back(line);
   }
   // Through the channel, a few lines a pass, with the clock moving.
   Message msg;
   for (int pass = 0; pass < 200 && !channel.is_closed(); pass++) {
      now += 37;
      channel.poll(now);
      for (int i = 0; i < 5 && channel.next(msg); i++)
         if (msg.kind == MsgKind::PING)
            std::abort();  // heartbeats are never handed on
   }
   if (channel.is_closed() && channel.cause() != CloseCause::BYE && channel.why().empty())
      std::abort();
   return 0;
}
