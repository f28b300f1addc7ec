// The keyboard as whole processes use it on a real X display: a program types
// characters to another program's window or to its own, then exits; what the
// receiver read, how the typing program ended and the server's key map afterwards.
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "testing/platform/ChildProcess.h"

// Last: its macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

namespace {

// Far beyond what anything here takes, and below the 30 s that a program offering
// pings may take to answer one, so that no such wait passes unseen.
const int kWaitMs = 20000;
// A program that typed ends within half a second of returning from main; this
// leaves room for a busy machine.
const int kExitMs = 5000;
const unsigned long kUnicodeKeysymBase = 0x01000000;
const unsigned long kFirstIdeograph = 0x4e00;
// More distinct characters than the server has spare keys.
const int kManyCharacters = 40;
const int kFewCharacters = 3;
// As many bound keys as a toolkit field in the typing program held at exit.
const int kOwnFieldCharacters = 10;
// A receiver this slow to handle each key holds many unhandled when the typing
// program has typed its last.
const char kSlowMs[] = "300";
const int kSlowCharacters = 30;
// What a slow receiver has read when the program typing to it is ended.
const int kReadBeforeEnd = 2;

using kttest::ChildProcess;
using platform::nowMs;

// The test programs' client (keyClient.cpp) as a child process: lines to its
// standard input, lines from its standard output.
std::unique_ptr<ChildProcess> keyClient(const std::vector<std::string>& args,
                                        const kttest::Env& env = {}) {
  kttest::ChildSpec spec;
  spec.program = KEY_CLIENT;
  spec.args = args;
  spec.env = kttest::currentEnvironment(env);
  spec.input = true;
  return std::unique_ptr<ChildProcess>(new ChildProcess(spec));
}

// Awaits the receiving client's first line; its window's id, 0 when none came.
unsigned long ready(ChildProcess& receiver) {
  std::string line = receiver.nextOutputLine(kWaitMs);
  unsigned long window = 0;
  if (sscanf(line.c_str(), "ready %lx", &window) != 1) return 0;
  return window;
}

// The server's key map, every key's keysyms.
std::vector<KeySym> keyMap() {
  std::vector<KeySym> map;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return map;
  int minCode, maxCode, perCode = 0;
  XDisplayKeycodes(display, &minCode, &maxCode);
  int count = maxCode - minCode + 1;
  if (KeySym* syms = XGetKeyboardMapping(display, KeyCode(minCode), count, &perCode)) {
    map.assign(syms, syms + count * perCode);
    XFree(syms);
  }
  XCloseDisplay(display);
  return map;
}

// Waits until the display has no top-level window left: the programs that had
// them have gone, and the server has freed their places (it gives the lowest
// free one, and so the same window ids, to the next program that connects).
bool noTopLevels() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  double end = nowMs() + kWaitMs;
  bool none = false;
  for (;;) {
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) none = count == 0;
    if (children) XFree(children);
    double left = end - nowMs();
    if (none || left <= 0) break;
    pollfd p = {ConnectionNumber(display), POLLIN, 0};
    if (!XPending(display)) poll(&p, 1, int(left) + 1);
    XEvent dropped;
    while (XPending(display)) XNextEvent(display, &dropped);
  }
  XCloseDisplay(display);
  return none;
}

std::vector<std::string> ideographs(int count, int from = 0) {
  std::vector<std::string> syms;
  for (int i = from; i < from + count; i++) {
    char hex[32];
    snprintf(hex, sizeof hex, "%lx", kUnicodeKeysymBase | (kFirstIdeograph + i));
    syms.push_back(hex);
  }
  return syms;
}

std::vector<std::string> typeArgs(int count, bool own) {
  std::vector<std::string> args{"type", std::to_string(count), std::to_string(kFirstIdeograph)};
  if (own) args.push_back("own");
  return args;
}

// The receiver's next count lines.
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

// Counts the key map reads (GetKeyboardMapping requests) of the X clients that
// connect while it lives, through the server's RECORD extension.
class KeyMapReads {
public:
  KeyMapReads() : control_(XOpenDisplay(nullptr)), data_(XOpenDisplay(nullptr)) {
    int major, minor;
    if (!control_ || !data_ || !XRecordQueryVersion(control_, &major, &minor)) return;
    XRecordRange* range = XRecordAllocRange();
    range->core_requests.first = range->core_requests.last = X_GetKeyboardMapping;
    XRecordClientSpec clients = XRecordFutureClients;
    context_ = XRecordCreateContext(control_, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(control_, False);
    // It returns once the context is disabled.
    recorder_ = std::thread([this] {
      XRecordEnableContext(data_, context_, &KeyMapReads::intercepted, XPointer(this));
    });
    std::unique_lock<std::mutex> lock(mutex_);
    recording_.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return started_; });
  }
  ~KeyMapReads() {
    stop();
    if (data_) XCloseDisplay(data_);
    if (control_) XCloseDisplay(control_);
  }
  KeyMapReads(const KeyMapReads&) = delete;
  KeyMapReads& operator=(const KeyMapReads&) = delete;

  // Recording from now on.
  bool ok() {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
  }
  // The reads made so far; it records no more.
  int stop() {
    if (context_) {
      XRecordDisableContext(control_, context_);
      XSync(control_, False);
      recorder_.join();
      XRecordFreeContext(control_, context_);
      context_ = 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return reads_;
  }

private:
  static void intercepted(XPointer closure, XRecordInterceptData* data) {
    KeyMapReads* self = reinterpret_cast<KeyMapReads*>(closure);
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      if (data->category == XRecordStartOfData) self->started_ = true;
      if (data->category == XRecordFromClient) self->reads_++;
    }
    self->recording_.notify_all();
    XRecordFreeData(data);
  }

  Display* control_;
  Display* data_;
  XRecordContext context_ = 0;
  std::thread recorder_;
  std::mutex mutex_;
  std::condition_variable recording_;
  bool started_ = false;
  int reads_ = 0;
};

// A program that receives keys, by its protocols (keyClient.cpp).
class ReceiverProtocols : public ::testing::TestWithParam<const char*> {};

// Who received the keys of a program that exits: a program, by its protocols and
// whether it stops (and so cannot answer) first, or (no protocols) the exiting
// program's own window.
struct Receiving {
  const char* what;
  const char* protocols;
  bool hung;
};

std::ostream& operator<<(std::ostream& out, const Receiving& r) { return out << r.what; }

class ExitAfterTyping : public ::testing::TestWithParam<Receiving> {};

// A program ended by SIGTERM while it types to a slow receiver, which goes on
// reading or is stopped (and so cannot answer) first.
struct Ending {
  const char* what;
  bool receiverStops;
};

std::ostream& operator<<(std::ostream& out, const Ending& e) { return out << e.what; }

class TerminatedWhileTyping : public ::testing::TestWithParam<Ending> {};

}  // namespace

// Whatever the receiver's protocols, every character reaches it as itself and in
// order, also once the spare keys are all bound and bindings move: one that cannot
// answer a ping is not waited on as if it could.
TEST_P(ReceiverProtocols, EveryCharacterArrivesInOrder) {
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", GetParam()});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(kManyCharacters, false));
  ASSERT_TRUE(typist->pid() > 0);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  EXPECT_EQ(ideographs(kManyCharacters), lines(*receiver, kManyCharacters));
  typist->writeInput("\n");
  ASSERT_TRUE(typist->waitForExit(kWaitMs));
  EXPECT_EQ(0, typist->status());
}

INSTANTIATE_TEST_SUITE_P(XKeyboard, ReceiverProtocols, ::testing::Values("none", "noping", "ping"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// A program that typed exits at once, whatever became of the programs that received
// its keys, and gives the server's key map back as it found it.
TEST_P(ExitAfterTyping, GivesTheKeysBackPromptly) {
  const Receiving& c = GetParam();
  const int characters = c.protocols ? kFewCharacters : kOwnFieldCharacters;
  const std::vector<KeySym> before = keyMap();
  ASSERT_FALSE(before.empty());
  std::unique_ptr<ChildProcess> receiver;
  if (c.protocols) {
    receiver = keyClient({"receive", c.protocols});
    ASSERT_TRUE(receiver->pid() > 0);
    ASSERT_NE(0u, ready(*receiver));
  }
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(characters, !c.protocols));
  ASSERT_TRUE(typist->pid() > 0);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  if (receiver) {
    EXPECT_EQ(ideographs(characters), lines(*receiver, characters));
  }
  if (c.hung) receiver->signal(SIGSTOP);
  typist->writeInput("\n");
  EXPECT_TRUE(typist->waitForExit(kExitMs));
  EXPECT_EQ(0, typist->status());
  if (c.hung) receiver->signal(SIGCONT);
  EXPECT_EQ(before, keyMap());
}

INSTANTIATE_TEST_SUITE_P(XKeyboard, ExitAfterTyping,
                         ::testing::Values(Receiving{"OwnWindowLoopStopped", nullptr, false},
                                           Receiving{"NoProtocols", "none", false},
                                           Receiving{"ProtocolsWithoutPing", "noping", false},
                                           Receiving{"AnswersPings", "ping", false},
                                           Receiving{"StoppedAnswering", "ping", true}),
                         [](const ::testing::TestParamInfo<Receiving>& info) {
                           return std::string(info.param.what);
                         });

// Each new character costs one read of the key map: it tells both whether a key of
// the layout gives it and which key is spare.
TEST(XKeyboard, ReadsTheKeyMapOncePerNewCharacter) {
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "ping"});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  KeyMapReads reads;
  ASSERT_TRUE(reads.ok());
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(kFewCharacters, false));
  ASSERT_TRUE(typist->pid() > 0);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  EXPECT_EQ(ideographs(kFewCharacters), lines(*receiver, kFewCharacters));
  EXPECT_EQ(kFewCharacters, reads.stop());
  typist->writeInput("\n");
  ASSERT_TRUE(typist->waitForExit(kWaitMs));
}

// A program that ends without its exit (a watchdog ends one that is blocked) gives
// the keys back when it asks for it first.
TEST(XKeyboard, KeysGivenBackOnAnEndWithoutTheExit) {
  const std::vector<KeySym> before = keyMap();
  ASSERT_FALSE(before.empty());
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "ping"});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(kFewCharacters, false));
  ASSERT_TRUE(typist->pid() > 0);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  EXPECT_EQ(ideographs(kFewCharacters), lines(*receiver, kFewCharacters));
  EXPECT_NE(before, keyMap());
  typist->writeInput("end-now\n");
  ASSERT_TRUE(typist->waitForExit(kWaitMs));
  EXPECT_EQ(0, typist->status()) << typist->err();
  EXPECT_EQ(before, keyMap());
  receiver->writeInput("\n");
  EXPECT_TRUE(receiver->waitForExit(kWaitMs));
}

// X gives the id of a window that went to a later one: the program that gets it
// is a stranger, still to read the key map for its first key, and no key is bound
// until it has.
TEST(XKeyboard, LaterWindowWithAnEndedOnesIdIsAStranger) {
  ASSERT_TRUE(noTopLevels());
  std::unique_ptr<ChildProcess> ended = keyClient({"receive", "ping"});
  ASSERT_TRUE(ended->pid() > 0);
  unsigned long endedWindow = ready(*ended);
  ASSERT_NE(0u, endedWindow);
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(kFewCharacters, false));
  ASSERT_TRUE(typist->pid() > 0);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  EXPECT_EQ(ideographs(kFewCharacters), lines(*ended, kFewCharacters));
  ended->writeInput("\n");
  ASSERT_TRUE(ended->waitForExit(kWaitMs));
  ASSERT_TRUE(noTopLevels());

  // Slow, so that a key bound before it has read the map for its first key shows.
  std::unique_ptr<ChildProcess> later = keyClient({"receive", "ping", "--delay-ms", kSlowMs});
  ASSERT_TRUE(later->pid() > 0);
  ASSERT_EQ(endedWindow, ready(*later)) << "the later window did not get the ended one's id";
  const int more = 2;
  typist->writeInput(std::to_string(more) + " " + std::to_string(kFirstIdeograph + kFewCharacters) +
                     "\n");
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  EXPECT_EQ(ideographs(more, kFewCharacters), lines(*later, more));
  typist->writeInput("\n");
  ASSERT_TRUE(typist->waitForExit(kWaitMs));
  EXPECT_EQ(0, typist->status());
}

// A receiver that answers pings but takes its time over each key is still reading
// when the typing program exits: it gets every character as itself before the
// keys go back.
TEST(XKeyboard, SlowReceiverGetsEveryCharacterBeforeTheExit) {
  const std::vector<KeySym> before = keyMap();
  ASSERT_FALSE(before.empty());
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "ping", "--delay-ms", kSlowMs});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(kSlowCharacters, false));
  ASSERT_TRUE(typist->pid() > 0);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  typist->writeInput("\n");
  EXPECT_TRUE(typist->waitForExit(kWaitMs));
  EXPECT_EQ(0, typist->status());
  EXPECT_EQ(ideographs(kSlowCharacters), lines(*receiver, kSlowCharacters));
  EXPECT_EQ(before, keyMap());
}

// SIGTERM in the middle of typing ends the program as its exit does: promptly,
// with every key given back, and what it typed read as itself by a receiver
// that goes on reading.
TEST_P(TerminatedWhileTyping, GivesTheKeysBack) {
  const Ending& c = GetParam();
  const std::vector<KeySym> before = keyMap();
  ASSERT_FALSE(before.empty());
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "ping", "--delay-ms", kSlowMs});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(kManyCharacters, false));
  ASSERT_TRUE(typist->pid() > 0);
  // More characters than spare keys: once the receiver has handled these, the typist
  // has bound every spare key and waits on the receiver for each of the rest.
  std::vector<std::string> got = lines(*receiver, kReadBeforeEnd);
  ASSERT_EQ(ideographs(kReadBeforeEnd), got);
  if (c.receiverStops) receiver->signal(SIGSTOP);
  typist->signal(SIGTERM);
  int typed = 0;
  std::string end = typist->nextOutputLine(kWaitMs);
  EXPECT_EQ(1, sscanf(end.c_str(), "terminated %d", &typed)) << end;
  EXPECT_LT(typed, kManyCharacters);
  EXPECT_TRUE(typist->waitForExit(c.receiverStops ? kExitMs : kWaitMs));
  EXPECT_EQ(0, typist->status());
  if (c.receiverStops) {
    receiver->signal(SIGCONT);
  } else if (typed >= kReadBeforeEnd) {
    std::vector<std::string> rest = lines(*receiver, typed - kReadBeforeEnd);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(ideographs(typed), got);
  }
  EXPECT_EQ(before, keyMap());
}

INSTANTIATE_TEST_SUITE_P(XKeyboard, TerminatedWhileTyping,
                         ::testing::Values(Ending{"ReceiverReads", false},
                                           Ending{"ReceiverStops", true}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param.what);
                         });

// A display that ended under a program that typed to it holds no key of that
// program's any more: its exit has nothing to give back there and ends as usual.
TEST(XKeyboard, ExitAfterItsDisplayEndedIsPlain) {
  kttest::ChildSpec spec;
  spec.program = "/bin/sh";
  spec.args = {"-c", "exec Xvfb -displayfd 1 -nolisten tcp -screen 0 640x480x24"};
  spec.env = kttest::currentEnvironment({});
  ChildProcess server(spec);
  const std::string number = server.nextOutputLine(kWaitMs);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  std::unique_ptr<ChildProcess> typist =
      keyClient(typeArgs(kFewCharacters, true), {{"DISPLAY", ":" + number}});
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  ASSERT_TRUE(server.end(kWaitMs)) << "Xvfb did not end";
  typist->writeInput("\n");
  EXPECT_TRUE(typist->waitForExit(kExitMs));
  EXPECT_EQ(0, typist->status()) << typist->err();
}
