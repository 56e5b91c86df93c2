// Running a protocol program as a match player.
#include "tarnowen/engine/program_player.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Keeps one child process and talks to it over two pipes, one whole line at a time. A move request
// starts the child if none is running, sends the position, waits for "ok", then sends "go" and
// reads the move. Once the child is running, a failure at any of these steps ends it and resets
// the process id to -1, which is what makes the next request start a new one. Bytes read beyond
// one line are kept for the next answer.
ProgramPlayer::ProgramPlayer(std::string command, int answer_ms)
   : command_(std::move(command)), answer_ms_(answer_ms)
{
   // A program that ends while we write to it must not end the runner.
   std::signal(SIGPIPE, SIG_IGN);
}

ProgramPlayer::~ProgramPlayer() { stop(); }

bool ProgramPlayer::start(std::string *fault)
{
   // The pipes are named from the program's side: it reads from `in` and writes to `out`.
   int in[2], out[2];
   if (pipe(in) != 0 || pipe(out) != 0) {
      *fault = std::string("cannot make a pipe: ") + std::strerror(errno);
      return false;
   }
   const pid_t pid = fork();
   if (pid < 0) {
      *fault = std::string("cannot start the program: ") + std::strerror(errno);
      return false;
   }
   if (pid == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char *>(nullptr));
      // Reached only if execl fails. _exit leaves out the exit handlers and buffered output copied
      // from the runner, which exit would run and write a second time.
      _exit(127);
   }
   close(in[0]);
   // While the runner held this writing end open, read could not report the end of the program's
   // output.
   close(out[1]);
   // Programs started later must not inherit these ends, or they would hold this program's pipes
   // open.
   fcntl(in[1], F_SETFD, FD_CLOEXEC);
   fcntl(out[0], F_SETFD, FD_CLOEXEC);
   fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK);
   pid_ = pid;
   to_program_ = in[1];
   from_program_ = out[0];
   // Text left from an earlier process would be taken for this one's answer.
   pending_.clear();
   return true;
}

// Works before any start and when called twice, since each handle is tested first and set to -1
// after.
void ProgramPlayer::stop()
{
   if (to_program_ >= 0)
      close(to_program_);
   if (from_program_ >= 0)
      close(from_program_);
   to_program_ = from_program_ = -1;
   if (pid_ > 0) {
      kill(pid_, SIGKILL);
      // Collects the ended child, which would otherwise stay behind as a zombie.
      waitpid(pid_, nullptr, 0);
   }
   pid_ = -1;
}

bool ProgramPlayer::send(const std::string &line, std::string *fault)
{
   const std::string text = line + "\n";
   std::size_t sent = 0;
   while (sent < text.size()) {
      // A write may take only part of the line, so the loop goes on from what was sent.
      const ssize_t n = write(to_program_, text.data() + sent, text.size() - sent);
      if (n < 0 && errno == EINTR)
         continue;
      if (n <= 0) {
         *fault = "the program took no more input";
         return false;
      }
      sent += static_cast<std::size_t>(n);
   }
   return true;
}

bool ProgramPlayer::answer(std::string *line, std::string *fault)
{
   using Clock = std::chrono::steady_clock;
   // Set once for the whole answer, so a program that sends bytes without a line end gains no
   // time.
   const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(answer_ms_);
   for (;;) {
      // Looks at the kept text before waiting, as one read may bring several lines.
      const std::size_t end = pending_.find('\n');
      if (end != std::string::npos) {
         *line = pending_.substr(0, end);
         pending_.erase(0, end + 1);
         if (!line->empty() && line->back() == '\r')
            line->pop_back();
         return true;
      }
      const long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // The cast drops fractions, so less than a whole millisecond left already counts as too
      // late.
      if (left <= 0) {
         *fault = "no answer within " + (answer_ms_ % 1000 == 0 ? std::to_string(answer_ms_ / 1000) + " s"
                                                                  : std::to_string(answer_ms_) + " ms");
         return false;
      }
      pollfd wait = {from_program_, POLLIN, 0};
      const int ready = poll(&wait, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR)
         continue;
      if (ready <= 0)
         continue;
      char buffer[4096];
      const ssize_t n = read(from_program_, buffer, sizeof buffer);
      if (n < 0 && (errno == EAGAIN || errno == EINTR))
         continue;
      // Zero means the output was closed; a last line without its line end is not taken as an
      // answer.
      if (n <= 0) {
         *fault = "the program ended";
         return false;
      }
      pending_.append(buffer, static_cast<std::size_t>(n));
   }
}

// Each of the two answers gets the full time limit. The numbers are passed on without a check that
// they lie on the board or name a covered cell.
bool ProgramPlayer::choose(const Position &position, int *column, int *row, std::string *fault)
{
   if (pid_ < 0 && !start(fault))
      return false;
   std::string reply;
   bool ok = send("position " + position_text(position), fault) && answer(&reply, fault);
   if (ok && reply != "ok") {
      *fault = "answered the position with \"" + reply + "\"";
      ok = false;
   }
   ok = ok && send("go", fault) && answer(&reply, fault);
   int c = -1, r = -1;
   char tail = 0;
   // The extra %c catches anything after the row: "move 3 4" converts two fields, "move 3 4 x"
   // three and "move 3" one, and only two is accepted.
   if (ok && std::sscanf(reply.c_str(), "move %d %d%c", &c, &r, &tail) != 2) {
      *fault = "answered go with \"" + reply + "\"";
      ok = false;
   }
   if (!ok) {
      stop();  // whatever it was doing, the next game starts it afresh
      return false;
   }
   *column = c;
   *row = r;
   return true;
}
