/*
 * Keeps one table, indexed like the signal list, of what was ignored at start, and picks each
 * signal's action from it at installation. Noting must precede the library's own handlers, which
 * would hide an inherited SIG_IGN. At the end, the recorded signal number decides between a normal
 * exit and raising that signal again.
 */
#include "tarnowen/screens/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "tarnowen/quitting/quit_request.h"

namespace {

constexpr int QUIT_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int SIGNAL_COUNT = sizeof QUIT_SIGNALS / sizeof QUIT_SIGNALS[0];

bool inherited_ignored[SIGNAL_COUNT];
bool noted = false;

void on_quit_signal(int signal_number)
{
   request_quit(signal_number);
}

}  // namespace

void note_inherited_signals(void)
{
   for (int i = 0; i < SIGNAL_COUNT; i++) {
      struct sigaction now;
      // A failed query counts as not ignored, so that signal gets the game's handler.
      inherited_ignored[i] = sigaction(QUIT_SIGNALS[i], nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
   }
   noted = true;
}

void install_quit_signals(void)
{
   if (!noted)
      note_inherited_signals();
   struct sigaction action = {};
   action.sa_handler = on_quit_signal;
   sigemptyset(&action.sa_mask);
   // Restartable system calls the handler interrupts resume instead of failing with EINTR.
   action.sa_flags = SA_RESTART;
   struct sigaction ignore = {};
   ignore.sa_handler = SIG_IGN;
   sigemptyset(&ignore.sa_mask);
   for (int i = 0; i < SIGNAL_COUNT; i++)
      sigaction(QUIT_SIGNALS[i], inherited_ignored[i] ? &ignore : &action, nullptr);
}

void end_process(int status)
{
   const int signal_number = quit_signal();
   // Only this path runs the atexit handlers.
   if (signal_number == 0)
      std::exit(status);
   // The signal's own action, so a shell or a supervisor sees the process
   // ended by it; _exit with 128 + its number should that return.
   struct sigaction fallback = {};
   fallback.sa_handler = SIG_DFL;
   sigemptyset(&fallback.sa_mask);
   sigaction(signal_number, &fallback, nullptr);
   sigset_t just_it;
   sigemptyset(&just_it);
   sigaddset(&just_it, signal_number);
   // While blocked, the raised signal would stay pending and the process would reach _exit, for
   // SIGTERM (15) with status 143.
   sigprocmask(SIG_UNBLOCK, &just_it, nullptr);
   raise(signal_number);
   _exit(128 + signal_number);
}
