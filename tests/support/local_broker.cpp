/*
 * Runs mosquitto as a child process for tests that need a real broker. The constructor settles the
 * port, writes the configuration into a fresh folder and calls start, which forks and then polls
 * the port until it answers. pid_ stays above 0 from a successful fork until the child is reaped,
 * and both start and stop test it. Port and folder outlast a stop, so a restarted broker keeps its
 * address.
 */
#include "local_broker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

int free_loopback_port()
{
   int fd = socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in a{};
   a.sin_family = AF_INET;
   a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   // Port 0 lets the kernel choose a free port, which getsockname reads back; the result is 0 if
   // either call fails.
   a.sin_port = 0;
   socklen_t len = sizeof a;
   int port = 0;
   if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
       getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
      port = ntohs(a.sin_port);
   close(fd);
   return port;
}

bool port_answers(int port)
{
   int fd = socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in a{};
   a.sin_family = AF_INET;
   a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   a.sin_port = htons(static_cast<uint16_t>(port));
   bool answered = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
   close(fd);
   return answered;
}

LocalBroker::LocalBroker(int port) : port_(port ? port : free_loopback_port())
{
   char folder[] = "/tmp/tarnowen-broker-XXXXXX";
   if (!mkdtemp(folder)) {
      why_ = "no temporary folder";
      return;
   }
   folder_ = folder;
   std::ofstream conf(folder_ + "/mosquitto.conf");
   conf << "listener " << port_ << " 127.0.0.1\n"
        << "allow_anonymous true\n"
        << "persistence false\n"
        << "log_dest file " << folder_ << "/mosquitto.log\n"
        << "user root\n";
   conf.close();
   start();
}

LocalBroker::~LocalBroker()
{
   // The broker has to be gone before its files are removed, and rmdir takes only an empty folder.
   stop();
   if (!folder_.empty()) {
      std::remove((folder_ + "/mosquitto.conf").c_str());
      std::remove((folder_ + "/mosquitto.log").c_str());
      rmdir(folder_.c_str());
   }
}

bool LocalBroker::start()
{
   if (pid_ > 0) return true;
   std::string conf = folder_ + "/mosquitto.conf";
   pid_t pid = fork();
   if (pid == 0) {
      // Debian puts the broker in /usr/sbin, which a user's PATH may lack.
      execl("/usr/sbin/mosquitto", "mosquitto", "-c", conf.c_str(), static_cast<char *>(nullptr));
      execlp("mosquitto", "mosquitto", "-c", conf.c_str(), static_cast<char *>(nullptr));
      // Reached only when both exec calls failed; _exit ends the child without running exit
      // handlers copied from the parent.
      _exit(127);
   }
   if (pid < 0) {
      why_ = "cannot start mosquitto";
      return false;
   }
   pid_ = pid;
   // Ready once it takes calls; a loaded machine may take a while.
   for (int i = 0; i < 200; i++) {
      if (port_answers(port_)) return true;
      int status;
      // A child that has exited, with status 127 too, is reaped here, which ends the wait before
      // its 200 tries of 25 ms (5 seconds of sleep) run out.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
         pid_ = -1;
         why_ = "mosquitto ended at once (is it installed?)";
         return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
   }
   why_ = "mosquitto did not take calls on port " + std::to_string(port_);
   stop();
   return false;
}

void LocalBroker::stop()
{
   if (pid_ <= 0) return;
   kill(pid_, SIGKILL);
   int status;
   waitpid(pid_, &status, 0);
   pid_ = -1;
}
