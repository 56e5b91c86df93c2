// The guest's side under libFuzzer, against a host that says whatever the
// input says after an honest start: each line of the input is one line from
// the host, and the guest presses a cell whenever it may. Whatever comes,
// the guest's view must stay a view the rules allow, and a game it counts
// as over must have a winner.
#include "support/fake_link.h"
#include "tarnowen/net/fair_board.h"
#include "tarnowen/net/guest_side.h"
#include "tarnowen/net/messages.h"
#include "tarnowen/rules/move_sound.h"
#include "tarnowen/rules/state.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

using namespace net;

// What the guest's side needs of the rest of the game, without the graphics
// library: the laying's clock and the sounds.
time_t (*board_clock)(time_t *) = time;
void play_move_sound(MoveSound) {}

namespace {

void check_view(const GuestSide &guest)
{
   const GuestView &v = guest.view();
   int flags[2] = {0, 0};
   for (int r = 0; r < BOARD_SIZE; r++) {
      for (int c = 0; c < BOARD_SIZE; c++) {
         int k = v.cover[r][c], f = v.field[r][c];
         if (k == COVER_HIDDEN && f != 0)
            std::abort();  // a covered cell's content is never known
         if (k == COVER_OPEN && !holds_count(f))
            std::abort();
         if (k >= COVER_FLAG_BASE) {
            if (k > COVER_FLAG_BASE + 1 || f != CELL_MINE)
               std::abort();
            flags[k - COVER_FLAG_BASE]++;
         }
      }
   }
   if (flags[0] != v.mines[0] || flags[1] != v.mines[1] || v.turn < 0 || v.turn > 1)
      std::abort();
   if (guest.phase() == NetPhase::OVER && guest.winner() < 0)
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
   static std::string layout, salt, commitment;
   if (layout.empty()) {
      lay_fair_board();
      layout = layout_text(mine_field);
      salt = random_bytes(SALT_BYTES);
      commitment = to_hex(commit_layout(salt, layout));
   }
   auto wire = std::make_shared<FakeWire>();
   GuestSide guest([wire] { return std::make_unique<FakeLink>(wire, 0); }, "fuzz", "Bob", "", 0);
   long long now = 0;
   guest.poll(now);
   wire->to[0].push_back("HELLO tarnowen 1 host - Ann");
   wire->to[0].push_back("WELCOME " + std::string(64, '7'));
   wire->to[0].push_back("GAME 1 1 " + commitment);
   wire->to[0].push_back("STATE 1 " + std::string(CELLS, SHOWN_COVERED));
   std::string input(reinterpret_cast<const char *>(data), size);
   // "@" stands for the layout and "$" for the salt, so that the fuzzer can
   // reach an honest reveal.
   std::size_t start = 0;
   while (start <= input.size() && guest.phase() != NetPhase::ENDED) {
      std::size_t end = input.find('\n', start);
      if (end == std::string::npos)
         end = input.size();
      std::string line = input.substr(start, end - start);
      start = end + 1;
      std::size_t at = line.find('@');
      if (at != std::string::npos)
         line.replace(at, 1, layout);
      std::size_t dollar = line.find('$');
      if (dollar != std::string::npos)
         line.replace(dollar, 1, to_hex(salt));
      if (line.size() <= MAX_LINE)
         wire->to[0].push_back(line);
      now += 50;
      guest.poll(now);
      check_view(guest);
      if (guest.may_press()) {
         int cell = static_cast<int>(line.size() * 31 % CELLS);
         guest.press(cell / BOARD_SIZE, cell % BOARD_SIZE);
      }
   }
   NetEvent e;
   while (guest.next_event(e)) {
   }
   return 0;
}
