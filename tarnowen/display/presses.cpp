// Presses counted on the library's input thread, handed to the game's.
#include "tarnowen/display/presses.h"

#include <allegro.h>
#include <pthread.h>

#include <atomic>

namespace {

// The buttons pressed since the game's thread last took them: written by
// the library's input thread, taken by the game's.
std::atomic<int> pressed_since{0};

// The game's thread only: the buttons a press holds and for how many more
// looks.
int held_buttons = 0;
int held_reads_left = 0;

pthread_t game_thread;
bool game_thread_known = false;

void count_press(int flags)
{
   note_mouse_event(flags);
}

}  // namespace

bool on_game_thread(void)
{
   return game_thread_known && pthread_equal(pthread_self(), game_thread);
}

void watch_presses(void)
{
   game_thread = pthread_self();
   game_thread_known = true;
   mouse_callback = count_press;
}

void note_mouse_event(int flags)
{
   int buttons = 0;
   if (flags & MOUSE_FLAG_LEFT_DOWN)
      buttons |= 1;
   if (flags & MOUSE_FLAG_RIGHT_DOWN)
      buttons |= 2;
   if (flags & MOUSE_FLAG_MIDDLE_DOWN)
      buttons |= 4;
   if (buttons)
      pressed_since.fetch_or(buttons);
}

int buttons_with_presses(int now)
{
   if (!on_game_thread())
      return now;
   const int pressed = pressed_since.exchange(0);
   if (pressed) {
      held_buttons = pressed;
      held_reads_left = PRESS_HELD_READS;
   }
   if (held_reads_left == 0)
      return now;
   held_reads_left--;
   return now | held_buttons;
}
