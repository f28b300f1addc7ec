#include "platform/XKeyboard.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/XPing.h"

namespace platform {

namespace {

// How long a program that answers pings may take to answer: it answers once it
// has handled what came before, which on a busy machine takes a while.
const double kAnswerMs = 30000;
// A program that cannot answer (its window offers no ping, or it let one go
// unanswered) is taken to have handled a key this long after it: nothing tells
// when it did, and one that reads its events at all takes a key within a few
// scheduler turns, even on a busy machine.
const double kUnansweredMs = 250;
// At exit, how long the programs that cannot answer have, all together, to
// handle the last keys before the spare keys go back.
const double kExitMs = 500;
// At exit, a program that answers pings is still reading its keys while it
// answers for one within this of the last answer (or of the exit)...
const double kExitReadingGapMs = 2000;
// ...and is waited on at most this long: the exit's bound.
const double kExitReadingMs = 10000;
// Levels a plain key and its shifted form give.
const int kTypedLevels = 2;
// The X-Resource version that tells which process made a window.
const int kClientIdsMajor = 1, kClientIdsMinor = 2;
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
  double firstPressAt = 0;
};
typedef std::shared_ptr<Receiver> ReceiverPtr;

// A spare key this process has bound: the keysym it gives, and the last key
// press made on it, with the program that received that press.
struct Binding {
  KeySym sym = NoSymbol;
  KeyCode code = 0;
  unsigned long lastPress = 0;
  double pressedAt = 0;  // nowMs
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
        ping_(display) {
    int event, error, major = 0, minor = 0;
    clientIds_ =
        XResQueryExtension(display, &event, &error) && XResQueryVersion(display, &major, &minor) &&
        (major > kClientIdsMajor || (major == kClientIdsMajor && minor >= kClientIdsMinor));
  }
  ~Impl() { XCloseDisplay(display_); }

  bool type(KeySym sym, unsigned modifiers) {
    std::lock_guard<std::mutex> lock(mutex_);
    ErrorTrap trap(display_);
    failure_.clear();
    if (sym == NoSymbol) return fail("no keysym");
    interrupted_ = false;
    readEvents();
    KeyCode code = 0, spare = 0;
    bool shifted = false;
    Binding* b = bindingOf(sym);
    if (!b && !scan(sym, code, shifted, spare) && !(b = bind(sym, spare))) return false;
    ReceiverPtr receiver = receiverNow(trap);
    unsigned long press = ++presses_;
    double now = nowMs();
    if (b) {
      code = b->code;
      b->lastPress = press;
      b->pressedAt = now;
      b->receiver = receiver;
    }
    if (receiver && !receiver->readsChanges && !receiver->firstPress) {
      receiver->firstPress = press;
      receiver->firstPressAt = now;
    }
    if (shifted) modifiers |= Shift;
    holdModifiers(modifiers, true);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    holdModifiers(modifiers, false);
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
      double pressedAt;
    };
    std::vector<Awaited> awaited;
    std::vector<ReceiverPtr> pinged;
    for (const Binding& b : bound_) {
      const ReceiverPtr& r = b.receiver;
      if (!r || r->kind == Kind::Own || settled(*r, b.lastPress)) continue;
      awaited.push_back({r, b.lastPress, b.pressedAt});
      if (std::find(pinged.begin(), pinged.end(), r) != pinged.end()) continue;
      pingBehind(r);
      pinged.push_back(r);
    }
    waitUntil(
        start + kExitReadingMs,
        [&] {
          const double now = nowMs();
          for (const Awaited& a : awaited) {
            const Receiver& r = *a.receiver;
            if (settled(r, a.press)) continue;
            double until = r.kind == Kind::Pings
                               ? std::max(start, r.answeredAt) + kExitReadingGapMs
                               : std::min(start + kExitMs, a.pressedAt + kUnansweredMs);
            if (now < until) return false;
          }
          return true;
        },
        nullptr, false);
    for (const Binding& b : bound_) {
      KeySym none[kTypedLevels] = {NoSymbol, NoSymbol};
      XChangeKeyboardMapping(display_, b.code, kTypedLevels, none, 1);
    }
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

  // The key of the layout that gives sym unshifted or shifted; or, in spare, the
  // highest key that gives nothing (far from the keys a layout uses), 0 for none.
  bool scan(KeySym sym, KeyCode& code, bool& shifted, KeyCode& spare) {
    int minCode, maxCode, perCode = 0;
    XDisplayKeycodes(display_, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(display_, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    spare = 0;
    if (!map) return false;
    bool found = false;
    for (int c = minCode; c <= maxCode && !found; c++) {
      const KeySym* syms = map + (c - minCode) * perCode;
      bool empty = true;
      for (int level = 0; level < perCode; level++) {
        if (syms[level] != NoSymbol) empty = false;
        if (level < kTypedLevels && syms[level] == sym && !ours(c)) {
          code = KeyCode(c);
          shifted = level == 1;
          found = true;
          break;
        }
      }
      if (empty && !ours(c)) spare = KeyCode(c);
    }
    XFree(map);
    return found;
  }

  // A key made to give sym: spare, else the least recently used binding once the
  // program that received its last press has handled that press. First, every
  // program still reading the key map for its first press has done so.
  Binding* bind(KeySym sym, KeyCode spare) {
    // Waiting reads the display, which can end records.
    std::vector<ReceiverPtr> reading;
    for (const auto& known : receivers_)
      if (known.second->firstPress) reading.push_back(known.second);
    for (const ReceiverPtr& r : reading) {
      awaitHandled(r, r->firstPress, r->firstPressAt);
      if (interrupted_) break;
      r->firstPress = 0;
      r->readsChanges = true;
    }
    Binding* b = nullptr;
    if (interrupted_) {
      fail("interrupted");
      return nullptr;
    }
    if (spare) {
      bound_.push_back(Binding());
      b = &bound_.back();
      b->code = spare;
    } else {
      if (bound_.empty()) {
        fail("no spare key to bind it to");
        return nullptr;
      }
      b = &*std::min_element(bound_.begin(), bound_.end(), [](const Binding& l, const Binding& r) {
        return l.lastPress < r.lastPress;
      });
      if (b->receiver) awaitHandled(b->receiver, b->lastPress, b->pressedAt);
      if (interrupted_) {
        fail("interrupted");
        return nullptr;
      }
    }
    KeySym both[kTypedLevels] = {sym, sym};
    XChangeKeyboardMapping(display_, b->code, kTypedLevels, both, 1);
    XSync(display_, False);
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
  bool madeHere(Window window) {
    if (!clientIds_) return false;
    XResClientIdSpec spec = {window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    bool own = false;
    if (XResQueryClientIds(display_, 1, &spec, &count, &ids) == Success) {
      for (long i = 0; i < count; i++)
        if (XResGetClientPid(&ids[i]) == getpid()) own = true;
      XResClientIdsDestroy(count, ids);
    }
    return own;
  }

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
  // this process reading its events while waiting; otherwise until a short while
  // after the press, as nothing better tells.
  void awaitHandled(const ReceiverPtr& r, unsigned long press, double pressedAt) {
    readEvents();
    if (settled(*r, press)) return;
    // This process answers only while it reads its events as it waits.
    bool answers = r->kind == Kind::Own ? whileWaiting_ != nullptr : r->kind == Kind::Pings;
    double deadline = answers ? nowMs() + kAnswerMs : pressedAt + kUnansweredMs;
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
    for (;;) {
      readEvents();
      if (done()) return true;
      if (interruptible && interruptions != before) {
        interrupted_ = true;
        return false;
      }
      double left = deadline - nowMs();
      if (left <= 0) return false;
      if (run) run();
      pollfd p = {ConnectionNumber(display_), POLLIN, 0};
      poll(&p, 1, std::max(1, int(std::min<double>(left, kPollMs))));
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
  XPing ping_;
  bool clientIds_ = false;  // the server tells which process made a window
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
