// The keyboard's whole-process cases: each on an X server of its own, with the
// test programs' client (KeyClients.h) as typist or receiver.
#ifndef PLATFORM_TESTS_X_KEYBOARDCASE_H
#define PLATFORM_TESTS_X_KEYBOARDCASE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/platform/ChildProcess.h"
#include "testing/platform/PrivateXServer.h"

// Last: Xlib's macros (None, Bool, Status) would rename what the headers above declare.
#include "KeyClients.h"

namespace keytest {

// A case on an X server of its own: nothing that another case left (a window, a
// bound key, a program still reading) meets it, and window ids start afresh. The
// case's own look at the display goes through one connection, made at the start,
// which also keeps the server from resetting its key map between clients.
class KeyboardCase : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override { closeWatch(); }
  // Before the display is ended under a case.
  void closeWatch();
  std::string display() const { return server_.display(); }
  std::unique_ptr<kttest::ChildProcess> keyClient(const std::vector<std::string>& args) {
    return keytest::keyClient(display(), args);
  }
  std::vector<KeySym> keyMap() { return keytest::keyMap(watch_); }
  // A program that types count characters (from from) to the receiver, which reads
  // them as themselves; it waits for more.
  std::unique_ptr<kttest::ChildProcess> typeTo(kttest::ChildProcess& receiver, int count,
                                               int from = 0);
  // Ends such a program as its user does; it ends with status (0: it refused no
  // character).
  static void finish(kttest::ChildProcess& typist, int status = 0);

  kttest::PrivateXServer server_;
  Display* watch_ = nullptr;
  std::vector<KeySym> keyMapAtStart_;
};

}  // namespace keytest

#endif
