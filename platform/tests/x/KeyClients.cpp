/*
 * Runs the key client as a child process and examines the X display for the keyboard tests. One
 * group of functions starts a client, reads its lines and builds arguments and expected keysyms;
 * the other reads the key map and the window tree. The key map functions work on one flat vector
 * with the same number of keysyms for each key, so the map must come from the display passed with
 * it.
 */
#include "KeyClients.h"

#include <algorithm>
#include <cstdio>

#include "xclient/Clock.h"
#include "xclient/XWait.h"

// Last: its macros would rename what the headers above declare.
#include <X11/Xatom.h>

namespace keytest {

using kttest::ChildProcess;
using xclient::nowMs;

std::unique_ptr<ChildProcess> keyClient(const std::string& display,
                                        const std::vector<std::string>& args) {
  kttest::ChildSpec spec;
  spec.program = KEY_CLIENT;
  spec.args = args;
  spec.env = kttest::currentEnvironment({{"DISPLAY", display}});
  spec.input = true;
  return std::unique_ptr<ChildProcess>(new ChildProcess(spec));
}

unsigned long ready(ChildProcess& receiver) {
  std::string line = receiver.nextOutputLine(kWaitMs);
  unsigned long window = 0;
  // The id is read as hexadecimal. A timeout and a line of another form both give 0.
  if (sscanf(line.c_str(), "ready %lx", &window) != 1) return 0;
  return window;
}

std::vector<std::string> lines(ChildProcess& client, int count, int withinMs) {
  std::vector<std::string> read;
  // One deadline covers all the lines: if the first takes 15000 of 20000 ms, 5000 are left for the
  // rest. After a timeout the result is shorter than count, so callers compare the whole vector.
  const double end = nowMs() + withinMs;
  for (int i = 0; i < count; i++) {
    std::string l = client.nextOutputLine(std::max(0, int(end - nowMs())));
    if (l.empty()) break;
    read.push_back(l);
  }
  return read;
}

std::vector<std::string> typeArgs(int count, bool own, int from, unsigned long first) {
  // The code point goes out in decimal: from 64 with first 0x4e00 gives 19968 + 64 = 20032.
  std::vector<std::string> args{"type", std::to_string(count), std::to_string(first + from)};
  if (own) args.push_back("own");
  return args;
}

std::vector<std::string> ideographs(int count, int from) {
  std::vector<std::string> syms;
  for (int i = from; i < from + count; i++) {
    char hex[32];
    // Index 1 gives 0x01000000 | 0x4e01, written as 1004e01 without prefix or leading zero.
    snprintf(hex, sizeof hex, "%lx", kUnicodeKeysymBase | (kFirstIdeograph + i));
    syms.push_back(hex);
  }
  return syms;
}

std::vector<KeySym> keyMap(Display* display) {
  int minCode, perCode;
  return keyMap(display, minCode, perCode);
}

int keysymsPerKey(Display* display, const std::vector<KeySym>& map) {
  int minCode, maxCode;
  XDisplayKeycodes(display, &minCode, &maxCode);
  // For codes 8 to 255, a map of 1736 keysyms has 1736 / 248 = 7 for each key.
  return int(map.size()) / (maxCode - minCode + 1);
}

std::vector<int> spareKeys(Display* display, const std::vector<KeySym>& map) {
  int minCode, maxCode;
  XDisplayKeycodes(display, &minCode, &maxCode);
  const long perCode = keysymsPerKey(display, map);
  std::vector<int> spares;
  for (int c = minCode; c <= maxCode; c++) {
    auto from = map.begin() + (c - minCode) * perCode;
    if (std::all_of(from, from + perCode, [](KeySym s) { return s == NoSymbol; }))
      spares.push_back(c);
  }
  return spares;
}

int keyGiving(Display* display, const std::vector<KeySym>& map, KeySym sym) {
  int minCode, maxCode;
  XDisplayKeycodes(display, &minCode, &maxCode);
  auto at = std::find(map.begin(), map.end(), sym);
  if (at == map.end()) return 0;
  // With 7 keysyms a key and codes from 8, index 750 is key 8 + 750 / 7 = 115. A missing keysym
  // has returned above, so an empty map never reaches this division.
  return minCode + int(at - map.begin()) / keysymsPerKey(display, map);
}

bool gone(Display* display, Window window) {
  Window root = DefaultRootWindow(display);
  // Selected before the first look at the tree, so that a window destroyed just after that look
  // still sends an event.
  XSelectInput(display, root, SubstructureNotifyMask);
  const bool none = xclient::waitOnDisplay(display, nowMs() + kWaitMs, [&] {
    // The events merely signal a change; the tree gives the answer. This discards whatever is
    // queued on the connection, so a caller must not be waiting for other events on it.
    XEvent dropped;
    while (XPending(display)) XNextEvent(display, &dropped);
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned count = 0;
    bool absent = false;
    // A failed query leaves absent false, so it does not count as the window having gone.
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count))
      absent = std::find(children, children + count, window) == children + count;
    if (children) XFree(children);
    return absent;
  });
  XSelectInput(display, root, NoEventMask);
  return none;
}

void writeRootProperty(Display* display, const std::string& name, const std::vector<long>& items) {
  // Xlib takes 32-bit items as an array of long, even where long has 64 bits, hence the vector's
  // type.
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, name.c_str(), False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()), int(items.size()));
  // Waits until the server has processed the change, so a client started afterwards finds the
  // property.
  XSync(display, False);
}

}  // namespace keytest
