#include "platform/XKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "XErrorTrap.h"
#include "XKeyClaims.h"
#include "XKeyReceivers.h"
#include "XPendingList.h"
#include "XServerClock.h"
#include "xclient/Clock.h"
#include "xclient/XSelectionAnswer.h"
#include "xclient/XWait.h"

namespace platform {

using xclient::nowMs;
using xclient::waitOnDisplay;
typedef XKeyClaims::Binding Binding;

namespace {

// The display-wide backlog of the programs that receive posted keys: by window,
// the time by which its program has handled every key posted to it so far, as
// the model of a program that cannot answer has it.
const char kBacklogName[] = "_KT_KEYBOARD_BACKLOG";
// Likewise the spare keys given back before the programs that received their
// last presses had handled them, by key code: no process binds one before its
// time (the character would arrive as another; given back, it arrives as none).
const char kGivenBackName[] = "_KT_KEYBOARD_GIVEN_BACK";
// The property the clock changes on the claimer to read the server's time.
const char kClockName[] = "_KT_KEYBOARD_CLOCK";
const int kPollMs = 10;
// How often a process that holds no key looks for one come free while it waits:
// a claim that ends, as its process does, tells no other process.
const int kFreeKeyLookMs = 100;

// Counted by a signal handler: the program is ending, and a wait in progress ends.
volatile std::sig_atomic_t interruptions = 0;

// The claims' owner, and the clock's witness: never mapped.
Window makeClaimer(Display* display) {
  XSetWindowAttributes attributes;
  attributes.event_mask = PropertyChangeMask;
  return XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, InputOnly,
                       CopyFromParent, CWEventMask, &attributes);
}

}  // namespace

class XKeyboard::Impl {
public:
  explicit Impl(Display* display)
      : display_(display),
        claimer_(makeClaimer(display)),
        clock_(display, claimer_, XInternAtom(display, kClockName, False)),
        backlog_(display, XInternAtom(display, kBacklogName, False), clock_,
                 XPendingList::Ids::Windows),
        givenBack_(display, XInternAtom(display, kGivenBackName, False), clock_,
                   XPendingList::Ids::Other),
        claims_(display, claimer_, givenBack_),
        receivers_(display, [display](const XSelectionRequestEvent& request) {
          // A claim is no selection to convert: a program that asks gets nothing.
          xclient::answerSelectionRequest(display, request, None);
        }) {}
  ~Impl() { XCloseDisplay(display_); }

  // Whether the server answered the clock: one that does not is none to type to.
  bool answers() const { return clock_.sampled(); }

  bool type(KeySym sym, unsigned modifiers) {
    std::lock_guard<std::mutex> lock(mutex_);
    XErrorTrap trap(display_);
    failure_.clear();
    if (sym == NoSymbol) return fail("no keysym");
    interrupted_ = false;
    receivers_.readEvents();
    // Another client may take a claim: its key is then no longer this process's to
    // press (it may come to give another's character), and sym is bound anew.
    for (int tries = 0; tries <= XKeyboard::kMostKeys; tries++) {
      KeyCode code = 0;
      bool shifted = false;
      Binding* b = keyFor(sym, code, shifted, trap);
      if (!b && !code) return false;
      if (pressOn(b, code, shifted, modifiers, trap)) return true;
      claims_.forget(*b);
    }
    return fail("its keys' claims were taken");
  }

  void hold(unsigned modifiers, bool down) {
    std::lock_guard<std::mutex> lock(mutex_);
    holdModifiers(modifiers, down);
    XSync(display_, False);
  }

  // The keyboard map is the user's: every spare key goes back to nothing, once the
  // programs that received the last presses have had a while to handle them.
  void unbindAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (serverGone()) {
      claims_.bindings().clear();
      return;
    }
    XErrorTrap trap(display_);
    whileWaiting_ = nullptr;
    awaitLastPresses();
    giveAllBack();
  }

  WhileWaiting setWhileWaiting(WhileWaiting run) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::swap(run, whileWaiting_);
    return run;
  }

  const char* failure() const { return failure_.c_str(); }

private:
  // The display has ended (its server closed the connection): its key map went
  // with it, and any request would end the process in Xlib's I/O error handler.
  bool serverGone() const {
    pollfd p = {ConnectionNumber(display_), POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    if (p.revents & (POLLHUP | POLLERR)) return true;
    char byte;
    return recv(p.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  }

  bool fail(const std::string& why) {
    failure_ = why;
    return false;
  }

  // Waits for the programs still running that received the last presses to handle
  // them (a press waiting would lose its character): one that answers pings as long
  // as it keeps handling them, the others kExitUnansweredMs all together; this
  // process's own windows not at all, as its loop no longer runs.
  void awaitLastPresses() {
    receivers_.readEvents();
    const double start = nowMs();
    struct Awaited {
      ReceiverPtr receiver;
      unsigned long press;
      double handledBy;
    };
    std::vector<Awaited> awaited;
    std::vector<ReceiverPtr> pinged;
    for (const Binding& b : claims_.bindings()) {
      const ReceiverPtr& r = b.receiver;
      if (!r || r->kind == Kind::Own || receivers_.settled(*r, b.lastPress)) continue;
      awaited.push_back({r, b.lastPress, b.handledBy});
      if (std::find(pinged.begin(), pinged.end(), r) != pinged.end()) continue;
      receivers_.pingBehind(r, presses_);
      pinged.push_back(r);
    }
    waitUntil(
        start + XKeyboard::kGiveBackMs,
        [&] {
          const double now = nowMs();
          for (const Awaited& a : awaited) {
            const Receiver& r = *a.receiver;
            if (receivers_.settled(r, a.press)) continue;
            double until = r.kind == Kind::Pings
                               ? std::max(start, r.answeredAt) + XKeyboard::kExitReadingGapMs
                               : std::min(start + XKeyboard::kExitUnansweredMs, a.handledBy);
            if (now < until) return false;
          }
          return true;
        },
        nullptr, false);
  }

  // Gives every key this process still claims back; one whose last press may still
  // be unread is noted, so that no process binds it before its time.
  void giveAllBack() {
    std::vector<Binding>& bound = claims_.bindings();
    XGrabServer(display_);
    XPendingList::Entries givenBack = givenBack_.read();
    bool unread = false;
    for (const Binding& b : bound) {
      // A claim another client took is not this process's key to change.
      if (!claims_.holds(b)) continue;
      claims_.giveBack(b);
      const ReceiverPtr& r = b.receiver;
      if (!r || r->kind == Kind::Own || receivers_.settled(*r, b.lastPress) ||
          b.handledBy <= nowMs())
        continue;
      XPendingList::Entry& e = givenBack[b.code];
      e.until = std::max(e.until, b.handledBy);
      unread = true;
    }
    if (unread) givenBack_.write(givenBack);
    XUngrabServer(display_);
    bound.clear();
    XSync(display_, False);
  }

  // A key that gives sym: a binding of this process's (returned), else a key of the
  // layout (code, shifted), else a key bound anew. When every spare key is another
  // process's, and this one holds none, it waits up to kGiveBackMs (within which a
  // process that exits gives its keys back) for one to come free. Null and no code
  // when none can.
  Binding* keyFor(KeySym sym, KeyCode& code, bool& shifted, XErrorTrap& trap) {
    if (Binding* b = claims_.of(sym)) return b;
    if (findKey(sym, code, shifted, trap)) return nullptr;
    if (!XKeyClaims::bindable(sym)) {
      fail("no key of the layout gives it, and it is no character to bind");
      return nullptr;
    }
    Binding* b = bind(sym);
    if (b || interrupted_ || !claims_.bindings().empty()) return b;
    double nextLook = nowMs() + kFreeKeyLookMs;
    bool found = false;
    waitUntil(
        nowMs() + XKeyboard::kGiveBackMs,
        [&] {
          if (nowMs() < nextLook) return false;
          nextLook = nowMs() + kFreeKeyLookMs;
          found = findKey(sym, code, shifted, trap);
          return found || !claims_.bindings().empty();
        },
        whileWaiting_, true);
    if (found) return nullptr;
    if (interrupted_) {
      fail("interrupted");
      return nullptr;
    }
    return bind(sym);
  }

  // The key of the layout that gives sym, or false; then, while this process holds
  // fewer than its share, a spare key is claimed (unbound). The server is grabbed
  // meanwhile. Bindings of processes that have gone are taken back first, when no
  // spare key is free and when one gives sym.
  bool findKey(KeySym sym, KeyCode& code, bool& shifted, XErrorTrap& trap) {
    XGrabServer(display_);
    if (!swept_) {
      sweep(trap);
      swept_ = true;
    }
    const XKeyClaims::Look look = claims_.look(sym);
    const bool claimed = look.found || claims_.claimSpare(look.spares);
    // Keys held by processes that have gone are spare keys too.
    if (!claimed || look.orphanSeen) sweep(trap);
    // Sent with the next request: every wait sends what is queued first.
    XUngrabServer(display_);
    if (!look.found) return false;
    code = look.code;
    shifted = look.shifted;
    return true;
  }

  // Presses the key (b's, or the layout's code) for the focused program and notes it
  // as the model has it. False, pressing nothing, when b's claim was taken.
  bool pressOn(Binding* b, KeyCode code, bool shifted, unsigned modifiers, XErrorTrap& trap) {
    ReceiverPtr receiver = receivers_.focused(trap);
    if (b) code = b->code;
    if (shifted) modifiers |= Shift;
    const bool stranger = receiver && !receiver->readsChanges && !receiver->firstPress;
    // A program that answers pings is waited on by its answers, by every process:
    // only its first key, while it may read the key map, goes in the backlog.
    const bool tracked = receiver && (receiver->kind != Kind::Pings || stranger);
    double handledBy = 0;
    if (!pressTracked(code, modifiers, b, receiver ? receiver->window : None, tracked, stranger,
                      handledBy))
      return false;
    unsigned long press = ++presses_;
    if (b) {
      b->lastPress = press;
      b->handledBy = handledBy;
      b->receiver = receiver;
    }
    if (stranger) {
      receiver->firstPress = press;
      receiver->firstHandledBy = handledBy;
    }
    // Its answer tells how far the program has read, as it reads.
    if (receiver && (receiver->kind == Kind::Pings || receiver->kind == Kind::Silent))
      receivers_.pingBehind(receiver, presses_);
    XSync(display_, False);
    return true;
  }

  // With the server grabbed: takes back the bindings of processes that have gone.
  // Each key is this process's (up to its share) until the program that received
  // its last press has handled it, as with a key of its own; the rest are given
  // back, by the model of such a program or, when it may answer pings, for as
  // long as an exit waits on one.
  void sweep(XErrorTrap& trap) {
    std::vector<XKeyClaims::Orphan> orphans = claims_.orphans();
    if (orphans.empty()) return;
    const double now = nowMs();
    const XPendingList::Entries backlog = backlog_.read();
    XPendingList::Entries givenBack = givenBack_.read();
    bool unread = false;
    std::vector<ReceiverPtr> pinged;
    for (const XKeyClaims::Orphan& o : orphans) {
      ReceiverPtr r = o.receiver != None ? receivers_.of(o.receiver, trap) : nullptr;
      auto known = r ? backlog.find(long(r->window)) : backlog.end();
      const bool answers = r && (r->kind == Kind::Pings || r->kind == Kind::Own);
      double handledBy = known != backlog.end() ? known->second.until : now;
      if (claims_.bindings().size() < size_t(XKeyboard::kMostKeys)) {
        claims_.adopt(o.code, ++presses_, handledBy, r);
        if (answers && std::find(pinged.begin(), pinged.end(), r) == pinged.end())
          pinged.push_back(r);
        continue;
      }
      if (answers) handledBy = std::max(handledBy, now + XKeyboard::kGiveBackMs);
      if (!r || handledBy <= now) continue;
      XPendingList::Entry& e = givenBack[o.code];
      e.until = std::max(e.until, handledBy);
      unread = true;
    }
    if (unread) givenBack_.write(givenBack);
    // Its answer tells that it has handled every press on the keys taken over.
    for (const ReceiverPtr& r : pinged) receivers_.pingBehind(r, presses_);
  }

  // A key made to give sym: one of this process's claimed keys, the least recently
  // used once the program that received its last press has handled that press (a
  // key claimed but not bound yet first). First, every program still reading the
  // key map for its first press has done so.
  Binding* bind(KeySym sym) {
    // Waiting reads the display, which can end records.
    std::vector<ReceiverPtr> reading;
    for (const ReceiverPtr& r : receivers_.known())
      if (r->firstPress) reading.push_back(r);
    for (const ReceiverPtr& r : reading) {
      awaitHandled(r, r->firstPress, r->firstHandledBy);
      if (interrupted_) break;
      if (r->answeredUpTo >= r->firstPress) readTheMap(r->window);
      r->firstPress = 0;
      r->readsChanges = true;
    }
    if (interrupted_) {
      fail("interrupted");
      return nullptr;
    }
    for (;;) {
      std::vector<Binding>& bound = claims_.bindings();
      if (bound.empty()) {
        fail("no spare key to bind it to");
        return nullptr;
      }
      Binding* b = &*std::min_element(
          bound.begin(), bound.end(),
          [](const Binding& l, const Binding& r) { return l.lastPress < r.lastPress; });
      if (b->receiver) awaitHandled(b->receiver, b->lastPress, b->handledBy);
      const Bound made = interrupted_ ? Bound::Interrupted : bindKey(*b, sym);
      if (made == Bound::Made) return b;
      if (made == Bound::Interrupted) {
        fail("interrupted");
        return nullptr;
      }
      claims_.forget(*b);
    }
  }

  // Waits until the program has handled the press: until it answers a ping sent
  // after it (a program handles its events in order), when it answers pings or is
  // this process reading its events while waiting; otherwise until the model of a
  // program that cannot answer has it handled, as nothing better tells.
  void awaitHandled(const ReceiverPtr& r, unsigned long press, double handledBy) {
    receivers_.readEvents();
    if (receivers_.settled(*r, press)) return;
    // This process answers only while it reads its events as it waits.
    bool answers = r->kind == Kind::Own ? whileWaiting_ != nullptr : r->kind == Kind::Pings;
    // The record as it stands: it may say sooner than when it was read.
    if (!answers) {
      const XPendingList::Entries backlog = backlog_.read();
      auto known = backlog.find(long(r->window));
      if (known != backlog.end()) handledBy = std::min(handledBy, known->second.until);
    }
    double deadline = answers ? nowMs() + XKeyboard::kAnswerMs : handledBy;
    if (deadline <= nowMs()) return;
    receivers_.pingBehind(r, presses_);
    bool handled = waitUntil(
        deadline, [&] { return receivers_.settled(*r, press); }, whileWaiting_, true);
    if (!handled && !interrupted_ && r->kind == Kind::Pings) r->kind = Kind::Silent;
  }

  // Reads the display's events until done holds or the deadline (nowMs) passes,
  // calling run between reads; when interruptible, it stops (and notes it) once
  // interrupted. Whether done holds.
  bool waitUntil(double deadline, const std::function<bool()>& done, WhileWaiting run,
                 bool interruptible) {
    const std::sig_atomic_t before = interruptions;
    bool held = false;
    waitOnDisplay(
        display_, deadline,
        [&] {
          receivers_.readEvents();
          if ((held = done())) return true;
          if (interruptible && interruptions != before) {
            interrupted_ = true;
            return true;
          }
          if (run && nowMs() < deadline) run();
          return false;
        },
        kPollMs);
    return held;
  }

  // Presses and releases the key with the modifiers held around it, for the window
  // to (None: unknown), and sets handledBy to when its program has handled it by the
  // model of one that cannot answer: when tracked, after every key posted to it
  // before, by any process (the display-wide backlog, read and written with the
  // press while the server is grabbed), and kUnansweredMs more, never beyond
  // kAnswerMs; kFirstKeyMs for a stranger to whom no one else is typing, which may
  // read the key map for this key. A press on a binding is made only while this
  // process still holds its claim, in the same grab: false, pressing nothing, when
  // it does not.
  bool pressTracked(KeyCode code, unsigned modifiers, Binding* b, Window to, bool tracked,
                    bool stranger, double& handledBy) {
    const double now = nowMs();
    handledBy = now + XKeyboard::kUnansweredMs;
    const bool grab = b || tracked;
    if (grab) XGrabServer(display_);
    if (b && !claims_.holds(*b)) {
      XUngrabServer(display_);
      return false;
    }
    if (b && to != None) claims_.pressedFor(*b, to);
    XPendingList::Entries backlog;
    if (tracked) {
      backlog = backlog_.read();
      const bool typedTo = backlog.count(long(to)) != 0;
      if (!typedTo) backlog_.mark(to);
      XPendingList::Entry& e = backlog[long(to)];
      if (stranger && !typedTo) {
        handledBy = now + XKeyboard::kFirstKeyMs;
        e.firstUntil = handledBy;
      }
      handledBy = std::min(std::max(handledBy, e.until + XKeyboard::kUnansweredMs),
                           now + XKeyboard::kAnswerMs);
      e.until = handledBy;
    }
    holdModifiers(modifiers, true);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    holdModifiers(modifiers, false);
    if (tracked) backlog_.write(backlog);
    if (grab) XUngrabServer(display_);
    return true;
  }

  // The window's program has read the key map (it answered for a key): no process
  // need wait for that any more.
  void readTheMap(Window window) {
    XGrabServer(display_);
    XPendingList::Entries backlog = backlog_.read();
    auto known = backlog.find(long(window));
    if (known != backlog.end() && known->second.firstUntil) {
      known->second.firstUntil = 0;
      backlog_.write(backlog);
    }
    XUngrabServer(display_);
    XFlush(display_);
  }

  // Binds the key to sym once no program on the display may still be reading the
  // key map for the first key it was sent, by any process: it would miss the
  // binding. Not when this process's claim on the key was taken meanwhile.
  enum class Bound { Made, Lost, Interrupted };
  Bound bindKey(Binding& b, KeySym sym) {
    for (;;) {
      XGrabServer(display_);
      if (!claims_.holds(b)) {
        XUngrabServer(display_);
        return Bound::Lost;
      }
      double reading = 0;
      for (const auto& e : backlog_.read()) reading = std::max(reading, e.second.firstUntil);
      if (reading <= nowMs()) {
        // The press that follows comes after it, as the server takes requests in order.
        claims_.bound(b, sym);
        XUngrabServer(display_);
        return Bound::Made;
      }
      XUngrabServer(display_);
      XFlush(display_);
      waitUntil(
          reading, [] { return false; }, whileWaiting_, true);
      if (interrupted_) return Bound::Interrupted;
    }
  }

  void holdModifiers(unsigned modifiers, bool down) {
    const struct {
      Modifier modifier;
      KeySym sym;
    } kKeys[] = {{Control, XK_Control_L}, {Alt, XK_Alt_L}, {Shift, XK_Shift_L}};
    for (const auto& k : kKeys) {
      if (!(modifiers & k.modifier)) continue;
      KeyCode code = XKeysymToKeycode(display_, k.sym);
      if (code) XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    }
  }

  std::mutex mutex_;
  Display* display_;
  Window claimer_;  // owns this process's claims
  XServerClock clock_;
  XPendingList backlog_;
  XPendingList givenBack_;
  XKeyClaims claims_;
  XKeyReceivers receivers_;
  unsigned long presses_ = 0;  // key presses made
  bool swept_ = false;         // bindings of processes that have gone taken back once
  bool interrupted_ = false;   // a wait of the key being typed was
  WhileWaiting whileWaiting_ = nullptr;
  std::string failure_;
};

XKeyboard::XKeyboard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XKeyboard::~XKeyboard() = default;

namespace {

struct Keyboards {
  std::mutex mutex;
  std::map<std::string, XKeyboard*> byDisplay;
  std::once_flag givenBack;
};

// Never destroyed: the exit handler still needs them.
Keyboards& keyboards() {
  static Keyboards* k = new Keyboards;
  return *k;
}

}  // namespace

XKeyboard* XKeyboard::open(const char* display) {
  Keyboards& all = keyboards();
  std::lock_guard<std::mutex> lock(all.mutex);
  const char* name = display ? display : getenv("DISPLAY");
  std::string key = name ? name : "";
  auto found = all.byDisplay.find(key);
  if (found != all.byDisplay.end()) return found->second;
  XKeyboard* keyboard = nullptr;
  if (Display* d = XOpenDisplay(display)) {
    int event, error, major, minor;
    if (XTestQueryExtension(d, &event, &error, &major, &minor)) {
      std::unique_ptr<Impl> impl(new Impl(d));
      if (impl->answers()) keyboard = new XKeyboard(std::move(impl));
    } else {
      XCloseDisplay(d);
    }
  }
  if (all.byDisplay.empty()) atexit(giveKeysBack);
  all.byDisplay[key] = keyboard;
  return keyboard;
}

void XKeyboard::giveKeysBack() {
  Keyboards& all = keyboards();
  std::call_once(all.givenBack, [&all] {
    std::lock_guard<std::mutex> lock(all.mutex);
    for (auto& k : all.byDisplay)
      if (k.second) k.second->impl_->unbindAll();
  });
}

void XKeyboard::interrupt() { interruptions = interruptions + 1; }

bool XKeyboard::type(unsigned long keysym, unsigned modifiers) {
  return impl_->type(keysym, modifiers);
}

const char* XKeyboard::failure() const { return impl_->failure(); }

void XKeyboard::hold(unsigned modifiers, bool down) { impl_->hold(modifiers, down); }

XKeyboard::WhileWaiting XKeyboard::setWhileWaiting(WhileWaiting run) {
  return impl_->setWhileWaiting(run);
}

}  // namespace platform
