#include "KeyboardCase.h"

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
  if (sscanf(line.c_str(), "ready %lx", &window) != 1) return 0;
  return window;
}

std::vector<KeySym> keyMap(Display* display) {
  int minCode, perCode;
  return keyMap(display, minCode, perCode);
}

bool gone(Display* display, Window window) {
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  const bool none = xclient::waitOnDisplay(display, nowMs() + kWaitMs, [&] {
    XEvent dropped;
    while (XPending(display)) XNextEvent(display, &dropped);
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned count = 0;
    bool absent = false;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count))
      absent = std::find(children, children + count, window) == children + count;
    if (children) XFree(children);
    return absent;
  });
  XSelectInput(display, root, NoEventMask);
  return none;
}

void writeRootProperty(Display* display, const std::string& name, const std::vector<long>& items) {
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, name.c_str(), False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()), int(items.size()));
  XSync(display, False);
}

std::vector<std::string> ideographs(int count, int from) {
  std::vector<std::string> syms;
  for (int i = from; i < from + count; i++) {
    char hex[32];
    snprintf(hex, sizeof hex, "%lx", kUnicodeKeysymBase | (kFirstIdeograph + i));
    syms.push_back(hex);
  }
  return syms;
}

std::vector<std::string> typeArgs(int count, bool own, int from) {
  std::vector<std::string> args{"type", std::to_string(count),
                                std::to_string(kFirstIdeograph + from)};
  if (own) args.push_back("own");
  return args;
}

std::vector<std::string> lines(ChildProcess& client, int count) {
  std::vector<std::string> read;
  double end = nowMs() + kWaitMs;
  for (int i = 0; i < count; i++) {
    std::string l = client.nextOutputLine(std::max(0, int(end - nowMs())));
    if (l.empty()) break;
    read.push_back(l);
  }
  return read;
}

void KeyboardCase::SetUp() {
  ASSERT_FALSE(display().empty()) << "Xvfb did not start";
  watch_ = XOpenDisplay(display().c_str());
  ASSERT_TRUE(watch_) << "no connection to " << display();
  keyMapAtStart_ = keyMap();
  ASSERT_FALSE(keyMapAtStart_.empty());
}

void KeyboardCase::closeWatch() {
  if (watch_) XCloseDisplay(watch_);
  watch_ = nullptr;
}

std::unique_ptr<ChildProcess> KeyboardCase::typeTo(ChildProcess& receiver, int count, int from) {
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(count, false, from));
  EXPECT_TRUE(typist->pid() > 0);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  EXPECT_EQ(ideographs(count, from), lines(receiver, count));
  return typist;
}

void KeyboardCase::finish(ChildProcess& typist) {
  typist.writeInput("\n");
  ASSERT_TRUE(typist.waitForExit(kWaitMs));
  EXPECT_EQ(0, typist.status()) << typist.err();
}

}  // namespace keytest
