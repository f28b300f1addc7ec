// What the keyboard's whole-process cases share: an X server of the case's own,
// the test programs' client (keyClient.cpp) as typist or receiver, and looks at
// the display as another client takes them.
#ifndef PLATFORM_TESTS_X_KEYBOARDCASE_H
#define PLATFORM_TESTS_X_KEYBOARDCASE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/XKeyboard.h"
#include "testing/platform/ChildProcess.h"
#include "testing/platform/PrivateXServer.h"

// Last: Xlib's macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

#include "KeyMap.h"

namespace keytest {

// Far beyond what anything here takes, and below the time a program offering
// pings may take to answer one, so that no such wait passes unseen.
const int kWaitMs = 20000;
static_assert(kWaitMs < platform::XKeyboard::kAnswerMs, "a wait on an answer would pass unseen");
const unsigned long kUnicodeKeysymBase = 0x01000000;
const unsigned long kFirstIdeograph = 0x4e00;
// The keyboard's records on the root window, as another client sees them.
const char kKeyRecordPrefix[] = "_KT_KEYBOARD_KEY_";
const char kBacklogName[] = "_KT_KEYBOARD_BACKLOG";

// The test programs' client on the display as a child process: lines to its
// standard input, lines from its standard output.
std::unique_ptr<kttest::ChildProcess> keyClient(const std::string& display,
                                                const std::vector<std::string>& args);
// Awaits the receiving client's first line; its window's id, 0 when none came.
unsigned long ready(kttest::ChildProcess& receiver);
// The server's key map, every key's keysyms.
std::vector<KeySym> keyMap(Display* display);
// Waits until the window has gone from the display: its program has gone, and the
// server has freed its place (it gives the lowest free one, and so the same window
// ids, to the next program that connects).
bool gone(Display* display, Window window);
// Writes a root window property of 32-bit items, as another client may.
void writeRootProperty(Display* display, const std::string& name, const std::vector<long>& items);
// The receiver's lines for count ideographs from the first plus from.
std::vector<std::string> ideographs(int count, int from = 0);
// A typist's arguments for those ideographs (own: to a window of its own).
std::vector<std::string> typeArgs(int count, bool own, int from = 0);
// The client's next count lines.
std::vector<std::string> lines(kttest::ChildProcess& client, int count);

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
  // Ends such a program as its user does; it refused no character.
  static void finish(kttest::ChildProcess& typist);

  kttest::PrivateXServer server_;
  Display* watch_ = nullptr;
  std::vector<KeySym> keyMapAtStart_;
};

}  // namespace keytest

#endif
