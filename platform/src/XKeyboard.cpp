#include "platform/XKeyboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "xclient/XSelectionAnswer.h"
#include "xclient/Clock.h"
#include "platform/XPing.h"
#include "xclient/XWait.h"
#include "xclient/XWindowProcess.h"

namespace platform {

using xclient::nowMs;
using xclient::waitOnDisplay;
using xclient::XWindowProcess;

namespace {

// How long a program that answers pings may take to answer: it answers once it
// has handled what came before, which on a busy machine takes a while.
const double kAnswerMs = 30000;
// A program that cannot answer (its window offers no ping, or it let one go
// unanswered) handles its keys one after another, each within this of the one
// before or of its arrival: nothing tells when it did, and one that reads its
// events at all takes a key within a few scheduler turns, even on a busy machine.
const double kUnansweredMs = 250;
// Spare keys one process holds at most, so that others on the display find some.
const size_t kMostKeys = 8;
// The display-wide claim on a spare key: a selection of this name and the key's
// code, owned while a process's binding is on it.
const char kKeyClaimPrefix[] = "_KT_KEYBOARD_KEY_";
// The display-wide backlog of the programs that receive posted keys: a root window
// property of (window, X server time) pairs, the time by which the window's program
// has handled every key posted to it so far, as the model above has it.
const char kBacklogName[] = "_KT_KEYBOARD_BACKLOG";
// Likewise the spare keys given back at an exit before the programs that received
// their last presses had handled them, by key code: no process binds one before
// its time (the character would arrive as another; given back, it arrives as none).
const char kGivenBackName[] = "_KT_KEYBOARD_GIVEN_BACK";
const int kPendingItems = 3;
// A program that cannot answer reads the key map for the first key it is sent,
// which takes longer: it has handled that key within this.
const double kFirstKeyMs = 1000;
// Round trips that tell how this process's clock stands to the server's; the
// quickest counts.
const int kClockSamples = 3;
// Rounds a time in ms to the server's whole ms (a cast truncates).
const double kHalf = 0.5;
// At exit, how long the programs that cannot answer have, all together, to
// handle the last keys before the spare keys go back.
const double kExitMs = 500;
// At exit, a program that answers pings is still reading its keys while it
// answers for one within this of the last answer (or of the exit)...
const double kExitReadingGapMs = 2000;
// Levels a plain key and its shifted form give.
const int kTypedLevels = 2;
const int kPollMs = 10;

// Counted by a signal handler: the program is ending, and a wait in progress ends.
volatile std::sig_atomic_t interruptions = 0;

// How a program tells that it has handled its keys.
enum class Kind {
  Own,      // a window of this process: it answers while its events are read as the keyboard waits
  Pings,    // it answers pings: its window offers them, or it has answered one
  NoPings,  // its window offers no ping, and it has answered none
  Silent,   // it let the last ping it was waited on for go unanswered
};

// A window that received key presses: what is known of its program. The record
// lasts as long as the window: X gives the id of a window that went to later ones.
struct Receiver {
  Window window = None;
  Kind kind = Kind::NoPings;
  bool gone = false;               // the window was destroyed
  unsigned long answeredUpTo = 0;  // the presses it has answered for
  double answeredAt = 0;           // its last answer (nowMs)
  // A program reads the key map when it handles its first key event and is told of
  // changes only from then on: a key bound meanwhile would give it nothing. Its
  // first press, until it has handled it.
  bool readsChanges = false;
  unsigned long firstPress = 0;
  double firstHandledBy = 0;  // by the model of a program that cannot answer (nowMs)
};
typedef std::shared_ptr<Receiver> ReceiverPtr;

// A spare key this process has claimed: the keysym it was bound to (none yet), and
// the last key press made on it, with the program that received that press.
struct Binding {
  KeySym sym = NoSymbol;
  KeyCode code = 0;
  unsigned long lastPress = 0;
  double handledBy = 0;  // by the model of a program that cannot answer (nowMs)
  ReceiverPtr receiver;
};

// A ping sent behind a press, not yet answered: its answer tells that the
// program has handled the presses up to that one.
struct Ping {
  long serial;
  ReceiverPtr receiver;
  unsigned long upTo;
  double sentAt;
};

// The X errors of the keyboard's requests are expected (a window can go at any
// moment) and noted; those of the process's other displays go to the handler
// they had.
class ErrorTrap {
public:
  explicit ErrorTrap(Display* display) : lock_(mutex_) {
    display_ = display;
    failed_ = false;
    previous_ = XSetErrorHandler(&ErrorTrap::handle);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
    display_ = nullptr;
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Whether a request made since the last call failed.
  bool failed() {
    XSync(display_, False);
    bool failed = failed_;
    failed_ = false;
    return failed;
  }

private:
  static int handle(Display* display, XErrorEvent* error) {
    if (display == display_) {
      failed_ = true;
      return 0;
    }
    return previous_ ? previous_(display, error) : 0;
  }

  static std::mutex mutex_;
  static Display* display_;
  static bool failed_;
  static XErrorHandler previous_;
  std::lock_guard<std::mutex> lock_;
};

std::mutex ErrorTrap::mutex_;
Display* ErrorTrap::display_ = nullptr;
bool ErrorTrap::failed_ = false;
XErrorHandler ErrorTrap::previous_ = nullptr;

}  // namespace

class XKeyboard::Impl {
public:
  explicit Impl(Display* display)
      : display_(display),
        root_(DefaultRootWindow(display)),
        pingAtom_(XInternAtom(display, "_NET_WM_PING", False)),
        backlogAtom_(XInternAtom(display, kBacklogName, False)),
        givenBackAtom_(XInternAtom(display, kGivenBackName, False)),
        ping_(display),
        process_(display) {
    XDisplayKeycodes(display, &minCode_, &maxCode_);
    std::vector<std::string> names;
    for (int c = minCode_; c <= maxCode_; c++) names.push_back(kKeyClaimPrefix + std::to_string(c));
    std::vector<char*> pointers;
    for (std::string& n : names) pointers.push_back(&n[0]);
    claimAtoms_.resize(names.size());
    XInternAtoms(display, pointers.data(), int(pointers.size()), False, claimAtoms_.data());
    // The claims' owner, and the clock's witness: never mapped.
    XSetWindowAttributes attributes;
    attributes.event_mask = PropertyChangeMask;
    claimer_ = XCreateWindow(display, root_, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                             CWEventMask, &attributes);
    for (int i = 0; i < kClockSamples; i++) setServerClock();
  }
  ~Impl() { XCloseDisplay(display_); }

  bool type(KeySym sym, unsigned modifiers) {
    std::lock_guard<std::mutex> lock(mutex_);
    ErrorTrap trap(display_);
    failure_.clear();
    if (sym == NoSymbol) return fail("no keysym");
    interrupted_ = false;
    readEvents();
    KeyCode code = 0;
    bool shifted = false;
    Binding* b = bindingOf(sym);
    if (!b && !scan(sym, code, shifted) && !(b = bind(sym))) return false;
    ReceiverPtr receiver = receiverNow(trap);
    unsigned long press = ++presses_;
    if (b) code = b->code;
    if (shifted) modifiers |= Shift;
    const bool stranger = receiver && !receiver->readsChanges && !receiver->firstPress;
    // A program that answers pings is waited on by its answers, by every process:
    // only its first key, while it may read the key map, goes in the backlog.
    const bool tracked = receiver && (receiver->kind != Kind::Pings || stranger);
    double handledBy = pressTracked(code, modifiers, tracked ? receiver->window : None, stranger);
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
      pingBehind(receiver);
    XSync(display_, False);
    return true;
  }

  void hold(unsigned modifiers, bool down) {
    std::lock_guard<std::mutex> lock(mutex_);
    holdModifiers(modifiers, down);
    XSync(display_, False);
  }

  // The keyboard map is the user's: every spare key goes back to nothing. The
  // programs still running that received the last presses get a while to handle
  // them first (a press waiting would lose its character): one that answers pings
  // as long as it keeps handling them, the others half a second all together;
  // this process's own windows none, as its loop no longer runs.
  void unbindAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (serverGone()) {
      bound_.clear();
      return;
    }
    ErrorTrap trap(display_);
    whileWaiting_ = nullptr;
    readEvents();
    const double start = nowMs();
    struct Awaited {
      ReceiverPtr receiver;
      unsigned long press;
      double handledBy;
    };
    std::vector<Awaited> awaited;
    std::vector<ReceiverPtr> pinged;
    for (const Binding& b : bound_) {
      const ReceiverPtr& r = b.receiver;
      if (!r || r->kind == Kind::Own || settled(*r, b.lastPress)) continue;
      awaited.push_back({r, b.lastPress, b.handledBy});
      if (std::find(pinged.begin(), pinged.end(), r) != pinged.end()) continue;
      pingBehind(r);
      pinged.push_back(r);
    }
    waitUntil(
        start + XKeyboard::kGiveBackMs,
        [&] {
          const double now = nowMs();
          for (const Awaited& a : awaited) {
            const Receiver& r = *a.receiver;
            if (settled(r, a.press)) continue;
            double until = r.kind == Kind::Pings ? std::max(start, r.answeredAt) + kExitReadingGapMs
                                                 : std::min(start + kExitMs, a.handledBy);
            if (now < until) return false;
          }
          return true;
        },
        nullptr, false);
    XGrabServer(display_);
    Pendings givenBack = readPending(givenBackAtom_);
    bool unread = false;
    for (const Binding& b : bound_) {
      KeySym none[kTypedLevels] = {NoSymbol, NoSymbol};
      if (b.sym != NoSymbol) XChangeKeyboardMapping(display_, b.code, kTypedLevels, none, 1);
      XSetSelectionOwner(display_, claimAtom(b.code), None, CurrentTime);
      const ReceiverPtr& r = b.receiver;
      if (!r || r->kind == Kind::Own || settled(*r, b.lastPress) || b.handledBy <= nowMs())
        continue;
      Pending& p = givenBack[b.code];
      p.until = std::max(p.until, b.handledBy);
      unread = true;
    }
    if (unread) writePending(givenBackAtom_, givenBack);
    XUngrabServer(display_);
    bound_.clear();
    XSync(display_, False);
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

  Binding* bindingOf(KeySym sym) {
    for (Binding& b : bound_)
      if (b.sym == sym) return &b;
    return nullptr;
  }

  bool ours(int code) const {
    for (const Binding& b : bound_)
      if (b.code == code) return true;
    return false;
  }

  Atom claimAtom(int code) const { return claimAtoms_[code - minCode_]; }

  // Whether another process holds the display-wide claim on the key.
  bool claimedElsewhere(int code) {
    Window owner = XGetSelectionOwner(display_, claimAtom(code));
    return owner != None && owner != claimer_;
  }

  // The key of the layout that gives sym unshifted or shifted (not a binding of
  // another process, which it may move); otherwise, while this process holds fewer
  // than its share, it claims the highest key that gives nothing and that no other
  // process claims (far from the keys a layout uses), which bind then finds. The
  // server is grabbed meanwhile: what another process does is seen whole or not at all.
  bool scan(KeySym sym, KeyCode& code, bool& shifted) {
    XGrabServer(display_);
    int perCode = 0;
    KeySym* map =
        XGetKeyboardMapping(display_, KeyCode(minCode_), maxCode_ - minCode_ + 1, &perCode);
    bool found = false;
    std::vector<int> spares;
    for (int c = minCode_; map && c <= maxCode_ && !found; c++) {
      const KeySym* syms = map + (c - minCode_) * perCode;
      bool empty = true;
      for (int level = 0; level < perCode; level++) {
        if (syms[level] != NoSymbol) empty = false;
        if (level < kTypedLevels && syms[level] == sym && !ours(c) && !claimedElsewhere(c)) {
          code = KeyCode(c);
          shifted = level == 1;
          found = true;
          break;
        }
      }
      if (empty && !ours(c)) spares.push_back(c);
    }
    if (map) XFree(map);
    std::reverse(spares.begin(), spares.end());
    const Pendings givenBack = found ? Pendings() : readPending(givenBackAtom_);
    for (size_t i = 0; !found && bound_.size() < kMostKeys && i < spares.size(); i++) {
      if (givenBack.count(spares[i])) continue;
      if (XGetSelectionOwner(display_, claimAtom(spares[i])) != None) continue;
      XSetSelectionOwner(display_, claimAtom(spares[i]), claimer_, CurrentTime);
      bound_.push_back(Binding());
      bound_.back().code = KeyCode(spares[i]);
      break;
    }
    XUngrabServer(display_);
    XFlush(display_);
    return found;
  }

  // A key made to give sym: one of this process's claimed keys, the least recently
  // used once the program that received its last press has handled that press (a
  // key claimed but not bound yet first). First, every program still reading the
  // key map for its first press has done so.
  Binding* bind(KeySym sym) {
    // Waiting reads the display, which can end records.
    std::vector<ReceiverPtr> reading;
    for (const auto& known : receivers_)
      if (known.second->firstPress) reading.push_back(known.second);
    for (const ReceiverPtr& r : reading) {
      awaitHandled(r, r->firstPress, r->firstHandledBy);
      if (interrupted_) break;
      if (r->answeredUpTo >= r->firstPress) readTheMap(r->window);
      r->firstPress = 0;
      r->readsChanges = true;
    }
    Binding* b = nullptr;
    if (interrupted_) {
      fail("interrupted");
      return nullptr;
    }
    if (bound_.empty()) {
      fail("no spare key to bind it to");
      return nullptr;
    }
    b = &*std::min_element(bound_.begin(), bound_.end(), [](const Binding& l, const Binding& r) {
      return l.lastPress < r.lastPress;
    });
    if (b->receiver) awaitHandled(b->receiver, b->lastPress, b->handledBy);
    if (interrupted_) {
      fail("interrupted");
      return nullptr;
    }
    if (!bindKey(b->code, sym)) {
      fail("interrupted");
      return nullptr;
    }
    b->sym = sym;
    return b;
  }

  // The program that takes key presses now, by its window: the nearest, from the
  // focus up, that names its protocols (a top-level window of a program), else the
  // top-level window that holds the focus. Null when none, or when it went meanwhile.
  ReceiverPtr receiverNow(ErrorTrap& trap) {
    Window focus = None;
    int revert;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == PointerRoot) {
      Window rootReturn, child = None;
      int rx, ry, x, y;
      unsigned mask;
      XQueryPointer(display_, root_, &rootReturn, &child, &rx, &ry, &x, &y, &mask);
      focus = child;
    }
    Window window = None, topLevel = None;
    bool offersPing = false;
    for (Window w = focus; w != None && w != root_;) {
      Atom* atoms = nullptr;
      int count = 0;
      if (window == None && XGetWMProtocols(display_, w, &atoms, &count)) {
        window = w;
        offersPing = std::find(atoms, atoms + count, pingAtom_) != atoms + count;
      }
      if (atoms) XFree(atoms);
      Window rootReturn, parent = None;
      Window* children = nullptr;
      unsigned n = 0;
      if (!XQueryTree(display_, w, &rootReturn, &parent, &children, &n)) break;
      if (children) XFree(children);
      if (parent == root_) topLevel = w;
      w = parent;
    }
    if (window == None) window = topLevel;
    if (window == None) return nullptr;
    // The replies above came after every event sent before them: a window that
    // went before has its record ended now.
    readEvents();
    auto known = receivers_.find(window);
    if (known != receivers_.end()) return known->second;
    // Told when it goes, so that a later window with its id is another receiver.
    XSelectInput(display_, window, StructureNotifyMask);
    if (trap.failed()) return nullptr;
    ReceiverPtr r = std::make_shared<Receiver>();
    r->window = window;
    r->kind = madeHere(window) ? Kind::Own : offersPing ? Kind::Pings : Kind::NoPings;
    receivers_[window] = r;
    return r;
  }

  // Whether the window was made by this process, as the server knows its clients.
  bool madeHere(Window window) { return process_.of(window) == getpid(); }

  // Whether the program is known to have handled the press: it answered for it
  // already, or its window has gone; one of this process's windows also once
  // it is closed, as nothing of this process reads keys for it then.
  bool settled(const Receiver& r, unsigned long press) {
    if (r.gone || r.answeredUpTo >= press) return true;
    if (r.kind != Kind::Own) return false;
    XWindowAttributes attributes;
    return !XGetWindowAttributes(display_, r.window, &attributes) ||
           attributes.map_state != IsViewable;
  }

  // Waits until the program has handled the press: until it answers a ping sent
  // after it (a program handles its events in order), when it answers pings or is
  // this process reading its events while waiting; otherwise until the model of a
  // program that cannot answer has it handled, as nothing better tells.
  void awaitHandled(const ReceiverPtr& r, unsigned long press, double handledBy) {
    readEvents();
    if (settled(*r, press)) return;
    // This process answers only while it reads its events as it waits.
    bool answers = r->kind == Kind::Own ? whileWaiting_ != nullptr : r->kind == Kind::Pings;
    double deadline = answers ? nowMs() + kAnswerMs : handledBy;
    if (deadline <= nowMs()) return;
    pingBehind(r);
    bool handled = waitUntil(
        deadline, [&] { return settled(*r, press); }, whileWaiting_, true);
    if (!handled && !interrupted_ && r->kind == Kind::Pings) r->kind = Kind::Silent;
  }

  // Pings the program behind the presses made so far.
  void pingBehind(const ReceiverPtr& r) {
    pings_.push_back({ping_.post(r->window), r, presses_, nowMs()});
    listening_ = true;
  }

  // Takes what the display has received: the answers to the pings, which tell how
  // far their programs have read, and the windows that went, whose records go too.
  void readEvents() {
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (long serial = ping_.answerTo(e))
        answered(serial);
      else if (e.type == DestroyNotify)
        forget(e.xdestroywindow.window);
      else if (e.type == SelectionRequest)
        refuse(e.xselectionrequest);
    }
    const double now = nowMs();
    for (auto p = pings_.begin(); p != pings_.end();) {
      if (now - p->sentAt < kAnswerMs) {
        ++p;
        continue;
      }
      if (p->receiver->kind == Kind::Pings) p->receiver->kind = Kind::Silent;
      p = pings_.erase(p);
    }
    if (pings_.empty() && listening_) {
      ping_.stopListening();
      listening_ = false;
    }
  }

  void answered(long serial) {
    auto p = std::find_if(pings_.begin(), pings_.end(),
                          [serial](const Ping& ping) { return ping.serial == serial; });
    if (p == pings_.end()) return;
    ReceiverPtr r = p->receiver;
    unsigned long upTo = p->upTo;
    r->answeredUpTo = std::max(r->answeredUpTo, upTo);
    r->answeredAt = nowMs();
    if (r->kind != Kind::Own) r->kind = Kind::Pings;
    // A program answers in order: the pings sent to it before are answered too.
    dropPings([&](const Ping& ping) { return ping.receiver == r && ping.upTo <= upTo; });
  }

  void forget(Window window) {
    auto known = receivers_.find(window);
    if (known == receivers_.end()) return;
    ReceiverPtr r = known->second;
    r->gone = true;
    receivers_.erase(known);
    dropPings([&](const Ping& ping) { return ping.receiver == r; });
  }

  void dropPings(const std::function<bool(const Ping&)>& which) {
    pings_.erase(std::remove_if(pings_.begin(), pings_.end(), which), pings_.end());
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
          readEvents();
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

  // A claim is no selection to convert: a program that asks gets nothing.
  void refuse(const XSelectionRequestEvent& request) {
    xclient::answerSelectionRequest(display_, request, None);
  }

  // How the server's clock (its timestamps, in ms) stands to nowMs: from a
  // property change's time, halfway through the round trip that brought it; the
  // quickest round trip so far counts, and half of it is the uncertainty.
  void setServerClock() {
    const double before = nowMs();
    XChangeProperty(display_, claimer_, backlogAtom_, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
    XEvent e;
    XWindowEvent(display_, claimer_, PropertyChangeMask, &e);
    const double after = nowMs();
    const double slack = (after - before) / 2 + 1;
    if (clockSlack_ && slack >= clockSlack_) return;
    clockSlack_ = slack;
    serverOffset_ = double(e.xproperty.time) - (before + after) / 2;
  }

  uint32_t serverTime(double ms) const { return uint32_t(int64_t(ms + serverOffset_ + kHalf)); }
  double localTime(uint32_t server) const {
    const double now = nowMs();
    return now + int32_t(server - serverTime(now));
  }

  // A display-wide list in a root window property, read and written while the
  // server is grabbed: ids, each with the X server time until which it is pending
  // and, for a receiving window, until which it may still be reading the key map
  // for the first key it was sent (0: it has read it). Read, the times are nowMs
  // (either clock off by its uncertainty), and only those still to come are kept.
  struct Pending {
    double until = 0;
    double firstUntil = 0;
  };
  typedef std::map<long, Pending> Pendings;
  Pendings readPending(Atom property) {
    Pendings pending;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const double now = nowMs();
    if (XGetWindowProperty(display_, root_, property, 0, LONG_MAX, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
      const long* items = reinterpret_cast<const long*>(data);
      for (unsigned long i = 0; i + kPendingItems <= count; i += kPendingItems) {
        Pending p;
        p.until = localTime(uint32_t(items[i + 1])) + clockSlack_;
        if (items[i + 2]) p.firstUntil = localTime(uint32_t(items[i + 2])) + clockSlack_;
        if (p.firstUntil <= now) p.firstUntil = 0;
        if (p.until > now || p.firstUntil) pending[items[i]] = p;
      }
    }
    if (data) XFree(data);
    return pending;
  }
  void writePending(Atom property, const Pendings& pending) {
    std::vector<long> items;
    for (const auto& p : pending) {
      items.push_back(p.first);
      items.push_back(long(serverTime(p.second.until + clockSlack_)));
      items.push_back(p.second.firstUntil ? long(std::max<uint32_t>(
                                                1, serverTime(p.second.firstUntil + clockSlack_)))
                                          : 0);
    }
    XChangeProperty(display_, root_, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), int(items.size()));
  }

  // Presses and releases the key with the modifiers held around it, and returns
  // when the receiving window's program has handled it by the model of one that
  // cannot answer: after every key posted to it before, by any process (the
  // display-wide backlog, read and written with the press while the server is
  // grabbed), and kUnansweredMs more; kFirstKeyMs for a stranger to whom no one
  // else is typing, which may read the key map for this key.
  double pressTracked(KeyCode code, unsigned modifiers, Window receiver, bool stranger) {
    double handledBy = nowMs() + kUnansweredMs;
    Pendings backlog;
    if (receiver != None) {
      XGrabServer(display_);
      backlog = readPending(backlogAtom_);
      const bool typedTo = backlog.count(long(receiver)) != 0;
      Pending& p = backlog[long(receiver)];
      if (stranger && !typedTo) {
        handledBy = nowMs() + kFirstKeyMs;
        p.firstUntil = handledBy;
      }
      handledBy = std::max(handledBy, p.until + kUnansweredMs);
      p.until = handledBy;
    }
    holdModifiers(modifiers, true);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    holdModifiers(modifiers, false);
    if (receiver != None) {
      writePending(backlogAtom_, backlog);
      XUngrabServer(display_);
    }
    return handledBy;
  }

  // The window's program has read the key map (it answered for a key): no process
  // need wait for that any more.
  void readTheMap(Window window) {
    XGrabServer(display_);
    Pendings backlog = readPending(backlogAtom_);
    auto known = backlog.find(long(window));
    if (known != backlog.end() && known->second.firstUntil) {
      known->second.firstUntil = 0;
      writePending(backlogAtom_, backlog);
    }
    XUngrabServer(display_);
    XFlush(display_);
  }

  // Binds the key to sym once no program on the display may still be reading the
  // key map for the first key it was sent, by any process: it would miss the
  // binding. False when interrupted meanwhile.
  bool bindKey(KeyCode code, KeySym sym) {
    for (;;) {
      XGrabServer(display_);
      double reading = 0;
      for (const auto& p : readPending(backlogAtom_))
        reading = std::max(reading, p.second.firstUntil);
      if (reading <= nowMs()) {
        KeySym both[kTypedLevels] = {sym, sym};
        XChangeKeyboardMapping(display_, code, kTypedLevels, both, 1);
        XUngrabServer(display_);
        XSync(display_, False);
        return true;
      }
      XUngrabServer(display_);
      XFlush(display_);
      waitUntil(
          reading, [] { return false; }, whileWaiting_, true);
      if (interrupted_) return false;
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
  Window root_;
  Atom pingAtom_;
  Atom backlogAtom_;
  Atom givenBackAtom_;
  XPing ping_;
  XWindowProcess process_;  // which process made a window
  int minCode_ = 0, maxCode_ = 0;
  std::vector<Atom> claimAtoms_;  // a key's claim, by its code from minCode_
  Window claimer_ = None;         // owns this process's claims
  double serverOffset_ = 0;       // the server's time less nowMs
  double clockSlack_ = 0;         // how far serverOffset_ may be off
  std::vector<Binding> bound_;
  unsigned long presses_ = 0;  // key presses made
  std::map<Window, ReceiverPtr> receivers_;
  std::vector<Ping> pings_;
  bool listening_ = false;    // for the answers to pings_
  bool interrupted_ = false;  // a wait of the key being typed was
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
    if (XTestQueryExtension(d, &event, &error, &major, &minor))
      keyboard = new XKeyboard(std::unique_ptr<Impl>(new Impl(d)));
    else
      XCloseDisplay(d);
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
