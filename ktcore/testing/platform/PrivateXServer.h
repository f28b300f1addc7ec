// An X server of a test's own, for what must not meet the other cases on the
// test binary's display: its end under a program, the clipboard, or a case that
// needs a display with nothing of another case's left on it.
#ifndef TESTING_PLATFORM_PRIVATEXSERVER_H
#define TESTING_PLATFORM_PRIVATEXSERVER_H

#include <memory>
#include <string>

#include "testing/platform/ChildProcess.h"

namespace kttest {

// On a display number it picks itself and reports once it listens; ended (and
// awaited) by stop or with the object, which leaves no socket or lock, frozen
// or not.
class PrivateXServer {
public:
  // Tcp: also on the TCP port of its number, as "localhost:N" reaches it.
  enum Listen { Local, Tcp };
  explicit PrivateXServer(Listen listen = Local);
  ~PrivateXServer() { stop(); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":N", or empty when the server did not start.
  std::string display() const { return display_; }

  // Stops the server's process (SIGSTOP), as a stalled link to it does: its
  // clients wait for answers that do not come. A test's own connection goes
  // before: Xlib would wait on it forever, or end the test when it is lost.
  void freeze();

  // True when it ended by itself on being asked; a frozen server ends without
  // answering anything more.
  bool stop();

private:
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
  bool frozen_ = false;
};

}  // namespace kttest

#endif
