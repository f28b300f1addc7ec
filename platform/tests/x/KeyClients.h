// What the keyboard's whole-process cases share: the test programs' client
// (keyClient.cpp) as a child process on a case's display, and the looks at the
// display that the cases take as another client does.
#ifndef PLATFORM_TESTS_X_KEYCLIENTS_H
#define PLATFORM_TESTS_X_KEYCLIENTS_H

#include <memory>
#include <string>
#include <vector>

#include "platform/XKeyboard.h"
#include "testing/platform/ChildProcess.h"

// Last, and so last where it is included: Xlib's macros (None, Bool, Status) would
// rename what the headers above declare.
#include "KeyMap.h"

namespace keytest {

// Far beyond what anything here takes, and below the time a program offering
// pings may take to answer one, so that no such wait passes unseen.
const int kWaitMs = 20000;
static_assert(kWaitMs < platform::keymodel::kAnswerMs, "a wait on an answer would pass unseen");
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
// The client's next count lines, within withinMs in all.
std::vector<std::string> lines(kttest::ChildProcess& client, int count, int withinMs = kWaitMs);

// A typist's arguments: count characters from the code point first plus from
// (own: to a window of its own).
std::vector<std::string> typeArgs(int count, bool own, int from = 0,
                                  unsigned long first = kFirstIdeograph);
// The keysyms a receiver writes for count ideographs from the from-th.
std::vector<std::string> ideographs(int count, int from = 0);

// The server's key map, every key's keysyms, and the keysyms a key has in it.
std::vector<KeySym> keyMap(Display* display);
int keysymsPerKey(Display* display, const std::vector<KeySym>& map);
// The keys that give nothing, by code.
std::vector<int> spareKeys(Display* display, const std::vector<KeySym>& map);
// The key that gives sym at any level; 0 when none.
int keyGiving(Display* display, const std::vector<KeySym>& map, KeySym sym);

// Waits until the window has gone from the display: its program has gone, and the
// server has freed its place (it gives the lowest free one, and so the same window
// ids, to the next program that connects).
bool gone(Display* display, Window window);
// Writes a root window property of 32-bit items, as another client may.
void writeRootProperty(Display* display, const std::string& name, const std::vector<long>& items);

}  // namespace keytest

#endif
