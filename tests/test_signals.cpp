// The signals that end the game: the game's own handlers only record the
// request, a signal the game was started with ignored stays ignored, an
// alert closes on the request, and the process ends as the signal asks.
// Each case runs in a child process, whose signal handling it changes.
#include <gtest/gtest.h>

#include <allegro.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/allegro_env.h"
#include "tarnowen/quitting/quit_request.h"
#include "tarnowen/screens/signals.h"
#include "tarnowen/widgets/game_widgets.h"

namespace {

// Runs body in a child and gives its wait status.
template <typename Body>
int in_child(Body body)
{
   const pid_t child = fork();
   if (child == 0) {
      const rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);   // SIGQUIT's default action dumps core
      body();
      _exit(100);
   }
   int status = 0;
   waitpid(child, &status, 0);
   return status;
}

// A stand-in for the library's handler, which the game's must replace.
void library_like_handler(int) { _exit(101); }

constexpr int QUIT_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

TEST(QuitSignals, EachOnlyAsksToQuitAndTheProcessThenEndsByIt)
{
   for (int sig : QUIT_SIGNALS) {
      SCOPED_TRACE(strsignal(sig));
      const int status = in_child([sig] {
         clear_quit_request();
         note_inherited_signals();
         signal(sig, library_like_handler);   // what install_allegro does
         install_quit_signals();
         raise(sig);
         raise(sig);                          // a second one changes nothing
         if (!quit_requested() || quit_signal() != sig)
            _exit(102);
         end_process(0);
      });
      EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_EQ(WTERMSIG(status), sig);
   }
}

TEST(QuitSignals, ASignalInheritedAsIgnoredStaysIgnored)
{
   for (int sig : QUIT_SIGNALS) {
      SCOPED_TRACE(strsignal(sig));
      const int status = in_child([sig] {
         clear_quit_request();
         signal(sig, SIG_IGN);                // a background job of a shell
         note_inherited_signals();
         signal(sig, library_like_handler);
         install_quit_signals();
         raise(sig);
         _exit(quit_requested() ? 102 : 0);
      });
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
   }
}

TEST(QuitSignals, WithoutASignalTheProcessEndsWithTheStatusGiven)
{
   for (int wanted : {0, 1}) {
      const int status = in_child([wanted] {
         clear_quit_request();
         request_quit(0);                     // the close button
         end_process(wanted);
      });
      EXPECT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), wanted);
   }
}

TEST(AlertFrame, ClosesTheBoxOnlyWhenASignalAsksToQuit)
{
   ensure_allegro(8);
   DIALOG frame = {d_alert_frame_proc, 0, 0, 100, 50, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr};
   clear_quit_request();
   EXPECT_EQ(d_alert_frame_proc(MSG_IDLE, &frame, 0) & D_CLOSE, 0);
   request_quit(0);      // the window's close button: the box waits for its answer
   EXPECT_EQ(d_alert_frame_proc(MSG_IDLE, &frame, 0) & D_CLOSE, 0);
   request_quit(SIGTERM);
   EXPECT_EQ(d_alert_frame_proc(MSG_IDLE, &frame, 0) & D_CLOSE, D_CLOSE);
   clear_quit_request();
}

}  // namespace
