// An X server of the test's own for one client's connection set-up: it reads
// the client's setup request and answers as a script says, whole, in parts,
// slowly, never, or not at all.
#ifndef TESTING_XCLIENT_FAKEXSERVER_H
#define TESTING_XCLIENT_FAKEXSERVER_H

#include <future>
#include <string>
#include <vector>

#include "testing/xclient/SpareDisplay.h"
#include "xclient/StoppableThread.h"

namespace kttest {

class FakeXServer {
public:
  // Bytes sent after a pause, as a slow server or link sends them.
  struct Step {
    int pauseMs;
    std::string bytes;
  };
  struct Script {
    bool readRequest = true;  // false: closed at once, as a resetting server does
    std::vector<Step> steps;
    bool hold = false;  // after the steps: keep the connection open (else close it)
  };
  // What the client asked with: its authorisation's name and data.
  struct Request {
    bool complete = false;
    std::string authName, authData;
  };

  FakeXServer(SpareDisplaySocket::Transport transport, const Script& script);
  ~FakeXServer();
  FakeXServer(const FakeXServer&) = delete;
  FakeXServer& operator=(const FakeXServer&) = delete;

  // ":N" or "localhost:N"; empty when it does not listen.
  std::string display() const { return socket_.display(); }
  // The first client's request, once read (incomplete when none came within
  // timeoutMs or it was not read).
  Request request(int timeoutMs);

  // An answer to the setup: success or failure, with extraUnits 4-byte units
  // after its 8-byte head, in this host's byte order.
  static std::string answer(bool success, int extraUnits);

private:
  void serve(const Script& script);
  bool readAll(int fd, void* into, size_t size);

  SpareDisplaySocket socket_;
  std::promise<Request> request_;
  std::future<Request> requested_;
  xclient::StoppableThread thread_;
};

}  // namespace kttest

#endif
