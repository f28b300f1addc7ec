// The keyboard as whole processes use it on a real X display, each case on an X
// server of its own: a program types characters to another program's window or to
// its own, then exits; what the receiver read, how the typing program ended and
// the server's key map afterwards.
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/XKeyboard.h"
#include "testing/platform/ChildProcess.h"
#include "testing/platform/PrivateXServer.h"
#include "xclient/Clock.h"
#include "xclient/XWait.h"

#include "KeyboardCase.h"

// Last: its macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

namespace {

// Once it returns from main, a program that typed ends within the keyboard's
// wait on receivers that cannot answer; this leaves room for a busy machine.
const int kExitMs = 5000;
static_assert(kExitMs > platform::keymodel::kExitUnansweredMs, "no room for the exit's wait");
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
// A receiver without pings this slow falls behind a typist (or two) that takes it
// to have read a key a fixed while after it; well within the model's
// keymodel::kUnansweredMs a key, with every core busy.
const char kNoPingKeyMs[] = "100";
// The fewest characters with which such a receiver read some as others when a
// binding moved a fixed while after its press (before commit 5780318): 23 arrive
// whole, 24 do not.
const int kNoPingCharacters = 24;
// What each of two programs typing to one receiver at once types: more than its
// share of spare keys, so that bindings move. Typists that took the same spare
// keys (before commit 5780318) mixed their characters up at 3 each; the fewest
// with which two that claim their keys but keep the receiver's backlog each to
// itself lose characters is 12 (11 only at times).
const int kEachTypist = 12;
// Programs that type their share of spare keys each and are killed, one after
// another: more shares than the server has spare keys.
const int kKilledTypists = 3;
// The keyboard's record of the keys given back unread, as another client sees it.
const char kGivenBackName[] = "_KT_KEYBOARD_GIVEN_BACK";
// How far ahead of the server's clock another client writes a time: far beyond
// any wait of the keyboard's model, and of the cases' own deadlines.
const uint32_t kForgedLeadMs = 10 * 60 * 1000;
// A window id that none of a case's clients has.
const long kStrangeWindow = 1;

using kttest::ChildProcess;
using xclient::nowMs;
using namespace keytest;

class XKeyboard : public KeyboardCase {};

// The keys whose keysyms differ between the two maps, by code.
std::vector<int> changedKeys(Display* display, const std::vector<KeySym>& before,
                             const std::vector<KeySym>& after) {
  int minCode, maxCode;
  XDisplayKeycodes(display, &minCode, &maxCode);
  const size_t perCode = before.size() / size_t(maxCode - minCode + 1);
  std::vector<int> changed;
  for (size_t i = 0; i < before.size() && i < after.size(); i++)
    if (before[i] != after[i] && (changed.empty() || changed.back() != int(i / perCode) + minCode))
      changed.push_back(int(i / perCode) + minCode);
  return changed;
}

// The server's time now, from a property change on a window of the caller's; 0 when
// it does not tell.
uint32_t serverTime(Display* display) {
  XSetWindowAttributes attributes;
  attributes.event_mask = PropertyChangeMask;
  Window w = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, InputOnly,
                           CopyFromParent, CWEventMask, &attributes);
  XChangeProperty(display, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace, nullptr, 0);
  XEvent e;
  const bool told = xclient::waitForWindowEvent(display, w, PropertyNotify, nowMs() + kWaitMs, &e);
  XDestroyWindow(display, w);
  XSync(display, False);
  return told ? uint32_t(e.xproperty.time) : 0;
}

// Counts the key map reads (GetKeyboardMapping requests) of the X clients that
// connect while it lives, through the server's RECORD extension.
class KeyMapReads {
public:
  explicit KeyMapReads(const std::string& display)
      : control_(XOpenDisplay(display.c_str())), data_(XOpenDisplay(display.c_str())) {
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
  // Until the clients have read the key map so many times; false after kWaitMs.
  bool awaitReads(int reads) {
    std::unique_lock<std::mutex> lock(mutex_);
    return recording_.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                               [&] { return reads_ >= reads; });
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

// A parameterised case's name: its parameter as it prints.
template <typename T>
std::string named(const ::testing::TestParamInfo<T>& info) {
  std::ostringstream name;
  name << info.param;
  return name.str();
}

template <typename T>
class XKeyboardWith : public XKeyboard, public ::testing::WithParamInterface<T> {};

// A program that receives keys, by its protocols (keyClient.cpp).
class ReceiverProtocols : public XKeyboardWith<const char*> {};

// Who received the keys of a program that exits: a program, by its protocols and
// whether it stops (and so cannot answer) first, or (no protocols) the exiting
// program's own window.
struct Receiving {
  const char* what;
  const char* protocols;
  bool hung;
};

std::ostream& operator<<(std::ostream& out, const Receiving& r) { return out << r.what; }

class ExitAfterTyping : public XKeyboardWith<Receiving> {};

// A program ended by SIGTERM while it types to a slow receiver, which goes on
// reading or is stopped (and so cannot answer) first.
struct Ending {
  const char* what;
  bool receiverStops;
};

std::ostream& operator<<(std::ostream& out, const Ending& e) { return out << e.what; }

class TerminatedWhileTyping : public XKeyboardWith<Ending> {};

// The receiver of two programs that type at once: its protocols, and how long it
// takes over each key.
struct SharedReceiver {
  const char* what;
  const char* protocols;
  const char* keyMs;
};

std::ostream& operator<<(std::ostream& out, const SharedReceiver& r) { return out << r.what; }

class TwoTypists : public XKeyboardWith<SharedReceiver> {};

// A record of a binding on a key that gives something else: how it came there.
struct ForeignRecord {
  const char* what;
  // What another client remapped a killed typist's key to, at both levels; none:
  // another client wrote the record on a key of the layout.
  KeySym remappedTo;
};

std::ostream& operator<<(std::ostream& out, const ForeignRecord& r) { return out << r.what; }

class RecordOnAnotherKey : public XKeyboardWith<ForeignRecord> {};

// A time another client wrote far ahead into the keyboard's records.
enum class Forged { ReceiversBacklog, FirstKeyRead, KeysGivenBack };

std::ostream& operator<<(std::ostream& out, Forged f) {
  return out << (f == Forged::ReceiversBacklog ? "ReceiversBacklog"
                 : f == Forged::FirstKeyRead   ? "FirstKeyRead"
                                               : "KeysGivenBack");
}

class ForgedTime : public XKeyboardWith<Forged> {};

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
                         named<const char*>);

// A receiver that cannot tell how far it has read, and falls behind: each
// character still arrives as itself, as the keys it has yet to read keep their
// meaning until it has read them (by the model of such a receiver).
TEST_F(XKeyboard, ReceiverWithoutPingsThatFallsBehindGetsEveryCharacter) {
  std::unique_ptr<ChildProcess> receiver =
      keyClient({"receive", "noping", "--delay-ms", kNoPingKeyMs});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(kNoPingCharacters, false));
  ASSERT_TRUE(typist->pid() > 0);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs * 10));
  EXPECT_EQ(ideographs(kNoPingCharacters), lines(*receiver, kNoPingCharacters));
  typist->writeInput("\n");
  ASSERT_TRUE(typist->waitForExit(kWaitMs));
  EXPECT_EQ(0, typist->status());
}

// Two programs type to one receiver at once, sharing the display's spare keys:
// neither moves the other's bindings, and each one's characters arrive complete,
// in order and as themselves, however the two interleave.
TEST_P(TwoTypists, AtOnceEachOnesCharactersArriveInOrder) {
  const SharedReceiver& c = GetParam();
  std::unique_ptr<ChildProcess> receiver =
      keyClient({"receive", c.protocols, "--delay-ms", c.keyMs});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  const std::vector<std::string> first = ideographs(kEachTypist);
  const std::vector<std::string> second = ideographs(kEachTypist, kEachTypist);
  std::unique_ptr<ChildProcess> one = keyClient(typeArgs(kEachTypist, false));
  std::unique_ptr<ChildProcess> other = keyClient(typeArgs(kEachTypist, false, kEachTypist));
  ASSERT_TRUE(one->pid() > 0 && other->pid() > 0);
  EXPECT_EQ("typed", one->nextOutputLine(kWaitMs * 3));
  EXPECT_EQ("typed", other->nextOutputLine(kWaitMs * 3));
  std::vector<std::string> fromOne, fromOther, strangers;
  for (std::string l : lines(*receiver, 2 * kEachTypist)) {
    // The receiver's first key finds the other typist's first binding made since it
    // started, harmless while made before that key came; a key bound while it read
    // the map would arrive as nothing, which the sets below show.
    l = l.substr(0, l.find(' '));
    if (std::find(first.begin(), first.end(), l) != first.end())
      fromOne.push_back(l);
    else if (std::find(second.begin(), second.end(), l) != second.end())
      fromOther.push_back(l);
    else
      strangers.push_back(l);
  }
  EXPECT_EQ(first, fromOne);
  EXPECT_EQ(second, fromOther);
  EXPECT_EQ(std::vector<std::string>(), strangers);
  for (ChildProcess* typist : {one.get(), other.get()}) {
    typist->writeInput("\n");
    ASSERT_TRUE(typist->waitForExit(kWaitMs));
    EXPECT_EQ(0, typist->status());
  }
  EXPECT_EQ(keyMapAtStart_, keyMap());
}

INSTANTIATE_TEST_SUITE_P(XKeyboard, TwoTypists,
                         ::testing::Values(SharedReceiver{"AnswersPings", "ping", "0"},
                                           SharedReceiver{"WithoutPings", "noping", kNoPingKeyMs}),
                         named<SharedReceiver>);

// A program killed while it holds bound keys cannot give them back, and the
// server ends its claims: the next program that types takes those bindings back,
// so that programs that have gone never use the spare keys up, and every
// character still arrives as itself.
TEST_F(XKeyboard, KilledTypistsKeysAreTakenBackByTheNext) {
  const int share = platform::keymodel::kMostKeys;
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "ping"});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  for (int i = 0; i < kKilledTypists; i++) {
    std::unique_ptr<ChildProcess> killed = keyClient(typeArgs(share, false, i * share));
    ASSERT_TRUE(killed->pid() > 0);
    EXPECT_EQ("typed", killed->nextOutputLine(kWaitMs));
    EXPECT_EQ(ideographs(share, i * share), lines(*receiver, share));
    killed->signal(SIGKILL);
    ASSERT_TRUE(killed->waitForExit(kWaitMs));
  }
  EXPECT_NE(keyMapAtStart_, keyMap()) << "the killed programs left no binding";
  const int from = kKilledTypists * share;
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(kFewCharacters, false, from));
  ASSERT_TRUE(typist->pid() > 0);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  EXPECT_EQ(ideographs(kFewCharacters, from), lines(*receiver, kFewCharacters));
  typist->writeInput("\n");
  ASSERT_TRUE(typist->waitForExit(kWaitMs));
  EXPECT_EQ(0, typist->status()) << typist->err();
  EXPECT_EQ(keyMapAtStart_, keyMap());
}

// A binding left by a killed program gives the character another program then
// types, which has looked for keys before: it takes the binding over rather than
// typing on it as a key of the layout, and gives it back at its exit.
TEST_F(XKeyboard, KilledTypistsBindingIsTakenOverNotTypedOn) {
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "ping"});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  const int left = 1;  // what the killed program binds
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(1, false, left));
  ASSERT_TRUE(typist->pid() > 0);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  EXPECT_EQ(ideographs(1, left), lines(*receiver, 1));
  std::unique_ptr<ChildProcess> killed = keyClient(typeArgs(1, false));
  ASSERT_TRUE(killed->pid() > 0);
  EXPECT_EQ("typed", killed->nextOutputLine(kWaitMs));
  EXPECT_EQ(ideographs(1), lines(*receiver, 1));
  killed->signal(SIGKILL);
  ASSERT_TRUE(killed->waitForExit(kWaitMs));
  typist->writeInput("1 " + std::to_string(kFirstIdeograph) + "\n");
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  EXPECT_EQ(ideographs(1), lines(*receiver, 1));
  typist->writeInput("\n");
  ASSERT_TRUE(typist->waitForExit(kWaitMs));
  EXPECT_EQ(0, typist->status()) << typist->err();
  EXPECT_EQ(keyMapAtStart_, keyMap());
}

// A program killed while a slow receiver has yet to read its last keys: taken
// back, those give the receiver nothing or themselves, never the characters of
// the program that takes the keys over, whose own arrive whole and in order.
TEST_F(XKeyboard, KilledTypistsUnreadKeysArriveAsThemselvesOrNothing) {
  const int share = platform::keymodel::kMostKeys;
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "ping", "--delay-ms", kSlowMs});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  std::unique_ptr<ChildProcess> killed = keyClient(typeArgs(kManyCharacters, false));
  ASSERT_TRUE(killed->pid() > 0);
  std::vector<std::string> got = lines(*receiver, kReadBeforeEnd);
  ASSERT_EQ(ideographs(kReadBeforeEnd), got);
  killed->signal(SIGKILL);
  ASSERT_TRUE(killed->waitForExit(kWaitMs));
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(share, false, kManyCharacters));
  ASSERT_TRUE(typist->pid() > 0);
  const std::vector<std::string> typed = ideographs(share, kManyCharacters);
  std::vector<std::string> ofKilled, ofTypist;
  for (double end = nowMs() + kWaitMs; ofTypist.size() < typed.size() && nowMs() < end;) {
    std::string l = receiver->nextOutputLine(std::max(0, int(end - nowMs())));
    l = l.substr(0, l.find(' '));
    if (std::find(typed.begin(), typed.end(), l) != typed.end() || !ofTypist.empty())
      ofTypist.push_back(l);
    else
      ofKilled.push_back(l);
  }
  EXPECT_EQ(typed, ofTypist);
  const std::vector<std::string> killedTyped = ideographs(kManyCharacters);
  for (size_t i = 0; i < ofKilled.size(); i++) {
    const std::string& l = ofKilled[i];
    EXPECT_TRUE(l == "0" ||
                (kReadBeforeEnd + i < killedTyped.size() && l == killedTyped[kReadBeforeEnd + i]))
        << "character " << kReadBeforeEnd + i << " arrived as " << l;
  }
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  typist->writeInput("\n");
  ASSERT_TRUE(typist->waitForExit(kWaitMs));
  EXPECT_EQ(0, typist->status()) << typist->err();
  EXPECT_EQ(keyMapAtStart_, keyMap());
}

// A program that typed exits at once, whatever became of the programs that received
// its keys, and gives the server's key map back as it found it.
TEST_P(ExitAfterTyping, GivesTheKeysBackPromptly) {
  const Receiving& c = GetParam();
  const int characters = c.protocols ? kFewCharacters : kOwnFieldCharacters;
  const std::vector<KeySym>& before = keyMapAtStart_;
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
                         named<Receiving>);

// Each new character costs one read of the key map: it tells both whether a key of
// the layout gives it and which key is spare.
TEST_F(XKeyboard, ReadsTheKeyMapOncePerNewCharacter) {
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "ping"});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  KeyMapReads reads(display());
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
TEST_F(XKeyboard, KeysGivenBackOnAnEndWithoutTheExit) {
  const std::vector<KeySym>& before = keyMapAtStart_;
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
TEST_F(XKeyboard, LaterWindowWithAnEndedOnesIdIsAStranger) {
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
  ASSERT_TRUE(gone(watch_, endedWindow));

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
TEST_F(XKeyboard, SlowReceiverGetsEveryCharacterBeforeTheExit) {
  const std::vector<KeySym>& before = keyMapAtStart_;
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
  const std::vector<KeySym>& before = keyMapAtStart_;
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
                         named<Ending>);

// A display that ended under a program that typed to it holds no key of that
// program's any more: its exit has nothing to give back there and ends as usual.
TEST_F(XKeyboard, ExitAfterItsDisplayEndedIsPlain) {
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(kFewCharacters, true));
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs));
  closeWatch();
  ASSERT_TRUE(server_.stop()) << "Xvfb did not end";
  typist->writeInput("\n");
  EXPECT_TRUE(typist->waitForExit(kExitMs));
  EXPECT_EQ(0, typist->status()) << typist->err();
}

// A key the user bound since its typist was killed (a layout reloaded), or a key of
// the layout under a record another client wrote, is not taken back by the next
// typist: only a key that still gives what was bound is.
TEST_P(RecordOnAnotherKey, IsLeftAsItIs) {
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "ping"});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  if (GetParam().remappedTo != NoSymbol) {
    std::unique_ptr<ChildProcess> killed = typeTo(*receiver, 1);
    killed->signal(SIGKILL);
    ASSERT_TRUE(killed->waitForExit(kWaitMs));
    std::vector<int> bound = changedKeys(watch_, keyMapAtStart_, keyMap());
    ASSERT_EQ(1u, bound.size());
    KeySym both[] = {GetParam().remappedTo, GetParam().remappedTo};
    XChangeKeyboardMapping(watch_, bound[0], 2, both, 1);
  } else {
    const KeyCode a = XKeysymToKeycode(watch_, XK_a);
    ASSERT_NE(0, a);
    writeRootProperty(watch_, kKeyRecordPrefix + std::to_string(a), {long(XK_a), 0});
  }
  XSync(watch_, False);
  const std::vector<KeySym> before = keyMap();
  finish(*typeTo(*receiver, 1, 1));
  EXPECT_EQ(before, keyMap());
}

INSTANTIATE_TEST_SUITE_P(XKeyboard, RecordOnAnotherKey,
                         ::testing::Values(ForeignRecord{"KilledTypistsKeyRemapped", XK_F20},
                                           // A binding's shape, but not the character bound.
                                           ForeignRecord{"KilledTypistsKeyRemappedToACharacter",
                                                         XK_eacute},
                                           ForeignRecord{"OnALayoutKey", NoSymbol}),
                         named<ForeignRecord>);

// A time written far ahead into the records (a receiver's backlog, a program still
// reading the key map, keys given back unread) stalls no typist: it is none that a
// typist writes, and the characters arrive at the model's pace, as themselves.
TEST_P(ForgedTime, StallsNoTypist) {
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "noping"});
  ASSERT_TRUE(receiver->pid() > 0);
  const long window = long(ready(*receiver));
  ASSERT_NE(0, window);
  const uint32_t now = serverTime(watch_);
  ASSERT_NE(0u, now);
  const long ahead = long(uint32_t(now + kForgedLeadMs));
  switch (GetParam()) {
    case Forged::ReceiversBacklog:
      writeRootProperty(watch_, kBacklogName, {window, ahead, 0});
      break;
    case Forged::FirstKeyRead:
      writeRootProperty(watch_, kBacklogName, {kStrangeWindow, ahead, ahead});
      break;
    case Forged::KeysGivenBack: {
      std::vector<long> items;
      for (int code : spareKeys(watch_, keyMapAtStart_))
        items.insert(items.end(), {code, ahead, 0});
      writeRootProperty(watch_, kGivenBackName, items);
      break;
    }
  }
  // One more than its share, so that a binding moves once the receiver has read it.
  finish(*typeTo(*receiver, platform::keymodel::kMostKeys + 1));
  EXPECT_EQ(keyMapAtStart_, keyMap());
}

INSTANTIATE_TEST_SUITE_P(XKeyboard, ForgedTime,
                         ::testing::Values(Forged::ReceiversBacklog, Forged::FirstKeyRead,
                                           Forged::KeysGivenBack),
                         named<Forged>);

// Another client takes a live typist's claims and exits; the next typist takes
// those keys back and binds its own characters to them. The first one's later
// characters still arrive as themselves: it types on those keys no more.
TEST_F(XKeyboard, TypistWhoseClaimsAreTakenTypesOnThemNoMore) {
  const int share = platform::keymodel::kMostKeys;
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "ping"});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  std::unique_ptr<ChildProcess> robbed = typeTo(*receiver, share);

  Display* thief = XOpenDisplay(display().c_str());
  ASSERT_TRUE(thief);
  Window owner = XCreateWindow(thief, DefaultRootWindow(thief), -1, -1, 1, 1, 0, 0, InputOnly,
                               CopyFromParent, 0, nullptr);
  int minCode, maxCode, taken = 0;
  XDisplayKeycodes(thief, &minCode, &maxCode);
  for (int c = minCode; c <= maxCode; c++) {
    Atom claim = XInternAtom(thief, (kKeyRecordPrefix + std::to_string(c)).c_str(), False);
    if (XGetSelectionOwner(thief, claim) == None) continue;
    XSetSelectionOwner(thief, claim, owner, CurrentTime);
    taken++;
  }
  XCloseDisplay(thief);
  EXPECT_EQ(share, taken);
  ASSERT_TRUE(gone(watch_, owner));

  std::unique_ptr<ChildProcess> next = typeTo(*receiver, share, share);
  robbed->writeInput(std::to_string(share) + " " + std::to_string(kFirstIdeograph) + "\n");
  EXPECT_EQ("typed", robbed->nextOutputLine(kWaitMs));
  EXPECT_EQ(ideographs(share), lines(*receiver, share));
  finish(*robbed);
  finish(*next);
  EXPECT_EQ(keyMapAtStart_, keyMap());
}

// A typist that starts while the others claim every spare key waits for one to
// come free (another typist exits) rather than refusing its characters.
TEST_F(XKeyboard, TypistFindingEverySpareKeyClaimedWaitsForOne) {
  const int share = platform::keymodel::kMostKeys;
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "ping"});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  std::vector<std::unique_ptr<ChildProcess>> holders;
  int from = 0;
  for (int left = int(spareKeys(watch_, keyMapAtStart_).size()); left > 0; left -= share) {
    const int count = std::min(left, share);
    holders.push_back(typeTo(*receiver, count, from));
    from += count;
  }
  KeyMapReads reads(display());
  ASSERT_TRUE(reads.ok());
  std::unique_ptr<ChildProcess> late = keyClient(typeArgs(1, false, from));
  ASSERT_TRUE(late->pid() > 0);
  // It has looked for a key, and found none.
  ASSERT_TRUE(reads.awaitReads(1));
  holders.front()->writeInput("\n");
  EXPECT_EQ("typed", late->nextOutputLine(kWaitMs));
  EXPECT_EQ(ideographs(1, from), lines(*receiver, 1));
  ASSERT_TRUE(holders.front()->waitForExit(kWaitMs));
  EXPECT_EQ(0, holders.front()->status()) << holders.front()->err();
  holders.front() = std::move(late);
  for (std::unique_ptr<ChildProcess>& typist : holders) finish(*typist);
  EXPECT_EQ(keyMapAtStart_, keyMap());
}
