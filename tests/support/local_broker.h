// A real MQTT broker for the relay's tests: `mosquitto` started on a free
// loopback port with a configuration in a temporary folder, stopped and
// started again on the same port when a test takes the broker away.
#ifndef TESTS_SUPPORT_LOCAL_BROKER_H
#define TESTS_SUPPORT_LOCAL_BROKER_H

#include <string>
#include <sys/types.h>

class LocalBroker {
public:
   // Starts the broker on a free port (or on PORT when given); check
   // running() before using it, why() says what failed.
   explicit LocalBroker(int port = 0);
   ~LocalBroker();
   LocalBroker(const LocalBroker &) = delete;
   LocalBroker &operator=(const LocalBroker &) = delete;

   bool running() const { return pid_ > 0; }
   const std::string &why() const { return why_; }
   int port() const { return port_; }
   std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

   void stop();
   bool start();

private:
   int port_ = 0;
   pid_t pid_ = -1;
   std::string folder_, why_;
};

// Whether something on this machine takes TCP calls on 127.0.0.1:PORT.
bool port_answers(int port);
// A loopback port that nothing listens on now.
int free_loopback_port();

#endif
