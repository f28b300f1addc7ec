// An X server of a test's own, for what must not meet the other tests on the
// shared display: its end under a program, or the clipboard.
#ifndef WYXPERMISSIONSCREATOR_TESTS_PRIVATEXSERVER_H
#define WYXPERMISSIONSCREATOR_TESTS_PRIVATEXSERVER_H

#include <memory>
#include <string>

#include "testing/platform/ChildProcess.h"

namespace wyxtest {

// On a display number it picks itself and reports once it listens; ended (and
// awaited) by stop or with the object, which leaves no socket or lock.
class PrivateXServer {
public:
  PrivateXServer();
  ~PrivateXServer() { stop(); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":N", or empty when the server did not start.
  std::string display() const { return display_; }

  void stop();

private:
  std::unique_ptr<kttest::ChildProcess> server_;
  std::string display_;
};

}  // namespace wyxtest

#endif
