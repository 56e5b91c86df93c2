// The library's own cost of waiting, for tools/bench_idle_floor.py: a window
// of the game's size, the library's modules as the game installs them, the
// game's millisecond clock and the caret's blink timer, and a dialog of one
// plain background run by the game's dialog loop, with its rest between
// passes. Nothing is drawn after the first pass; what this costs a waiting
// screen of the game cannot go below. Ends on Esc or after SECONDS (the
// first argument, 60 by default).
#include <allegro.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<int> clock_ms{0};
volatile int blink = 0;

void count_ms(void) { clock_ms++; }
void blink_caret(void) { blink ^= 1; }

int leave(void) { return D_CLOSE; }

// As the game's dialog loop rests between its passes.
constexpr int PASS_REST_MS = 10;

}  // namespace

int main(int argc, char **argv)
{
   const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
   if (allegro_init() != 0 || install_keyboard() != 0 || install_mouse() < 0 || install_timer() != 0)
      return 1;
   set_window_title("Tarnowen idle floor");
   if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 320, 200, 0, 0) != 0)
      return 1;
   install_int_ex(count_ms, MSEC_TO_TIMER(1));
   install_int(blink_caret, 500);
   show_mouse(screen);
   DIALOG dialog[] = {
      {d_clear_proc, 0, 0, 320, 200, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
      {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 27, 0, 0, 0, reinterpret_cast<void *>(leave), nullptr, nullptr},
      {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   };
   DIALOG_PLAYER *p = init_dialog(dialog, -1);
   while (clock_ms < seconds * 1000 && update_dialog(p))
      rest(PASS_REST_MS);
   shutdown_dialog(p);
   return 0;
}
END_OF_MAIN()
