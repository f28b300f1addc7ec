#include "platform/XKeyboard.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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
// At exit, how long the programs that received the last keys have, all together,
// before the spare keys go back whatever they do.
const double kExitMs = 500;
// Levels a plain key and its shifted form give.
const int kTypedLevels = 2;
// The X-Resource version that tells which process made a window.
const int kClientIdsMajor = 1, kClientIdsMinor = 2;

// Whole milliseconds from now until t (a time of nowMs).
long long msUntil(double t) { return (long long)(t - nowMs()); }

// A spare key this process has bound: the keysym it gives, and the last key
// press made on it, with the window whose program received that press.
struct Binding {
  KeySym sym = NoSymbol;
  KeyCode code = 0;
  unsigned long lastPress = 0;
  double pressedAt = 0;  // nowMs
  Window receiver = None;
};

// A window that received key presses: what is known of its program.
struct Receiver {
  Window topLevel = None;
  bool own = false;                // made by this process
  bool answers = false;            // offers pings, or has answered one
  bool silent = false;             // let the last ping it was waited on for go unanswered
  unsigned long answeredUpTo = 0;  // the presses it has answered for
  // A program reads the key map when it handles its first key event and is told of
  // changes only from then on: a key bound meanwhile would give it nothing. Its
  // first press, until it has handled it.
  bool readsChanges = false;
  unsigned long firstPress = 0;
  double firstPressAt = 0;
};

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
    failure_.clear();
    if (sym == NoSymbol) return fail("no keysym");
    KeyCode code = 0, spare = 0;
    bool shifted = false;
    Binding* b = bindingOf(sym);
    if (!b && !scan(sym, code, shifted, spare) && !(b = bind(sym, spare))) return false;
    Window receiver = receiverNow();
    unsigned long press = ++presses_;
    double now = nowMs();
    if (b) {
      code = b->code;
      b->lastPress = press;
      b->pressedAt = now;
      b->receiver = receiver;
    }
    if (receiver != None) {
      Receiver& r = receivers_[receiver];
      if (!r.readsChanges && !r.firstPress) {
        r.firstPress = press;
        r.firstPressAt = now;
      }
    }
    if (shifted) modifiers |= Shift;
    holdModifiers(modifiers, true);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    holdModifiers(modifiers, false);
    XSync(display_, False);
    return true;
  }

  void hold(unsigned modifiers, bool down) {
    std::lock_guard<std::mutex> lock(mutex_);
    holdModifiers(modifiers, down);
    XSync(display_, False);
  }

  // The keyboard map is the user's: every spare key goes back to nothing. The
  // programs still running that received the last presses get a moment, all
  // together, to handle them first (a press waiting would lose its character);
  // this process's own windows need none, as its loop no longer runs.
  void unbindAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    whileWaiting_ = nullptr;
    double end = nowMs() + kExitMs;
    double until = nowMs();
    std::vector<Window> pinged;
    for (const Binding& b : bound_) {
      if (b.receiver == None || settled(b.receiver, b.lastPress)) continue;
      const Receiver& r = receivers_[b.receiver];
      if (r.own) continue;
      until = std::max(until, r.answers && !r.silent ? end : b.pressedAt + kUnansweredMs);
      if (std::find(pinged.begin(), pinged.end(), b.receiver) != pinged.end()) continue;
      ping_.send(b.receiver);
      pinged.push_back(b.receiver);
    }
    if (!pinged.empty()) ping_.answered(msUntil(std::min(until, end)));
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
    for (auto& r : receivers_)
      if (r.second.firstPress) {
        awaitHandled(r.first, r.second.firstPress, r.second.firstPressAt);
        r.second.firstPress = 0;
        r.second.readsChanges = true;
      }
    Binding* b = nullptr;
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
      if (b->receiver != None) awaitHandled(b->receiver, b->lastPress, b->pressedAt);
    }
    KeySym both[kTypedLevels] = {sym, sym};
    XChangeKeyboardMapping(display_, b->code, kTypedLevels, both, 1);
    XSync(display_, False);
    b->sym = sym;
    return b;
  }

  // The window whose program takes key presses now: the nearest window, from the
  // focus up, that names its protocols (a top-level window of a program), else the
  // top-level window that holds the focus; what is known of it is noted.
  Window receiverNow() {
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
    if (window == None) return None;
    auto known = receivers_.find(window);
    if (known == receivers_.end()) {
      Receiver& r = receivers_[window];
      r.own = madeHere(window);
      r.answers = offersPing;
    }
    receivers_[window].topLevel = topLevel;
    return window;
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

  bool isTopLevel(Window w) {
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display_, root_, &rootReturn, &parent, &children, &n)) return false;
    bool found = std::find(children, children + n, w) != children + n;
    if (children) XFree(children);
    return found;
  }

  // Whether the window's program is known to have handled the press: it answered
  // for it already, or has gone.
  bool settled(Window window, unsigned long press) {
    const Receiver& r = receivers_[window];
    return r.answeredUpTo >= press || !isTopLevel(r.topLevel);
  }

  // Waits until the window's program has handled the press: until it answers a ping
  // sent after it (a program handles its events in order), when it answers pings or
  // is this process reading its events while waiting; otherwise until a short while
  // after the press, as nothing better tells.
  void awaitHandled(Window window, unsigned long press, double pressedAt) {
    if (settled(window, press)) return;
    Receiver& r = receivers_[window];
    // This process answers only while it reads its events as it waits.
    bool answers = !r.silent && (r.own ? whileWaiting_ != nullptr : r.answers);
    long long ms = answers ? (long long)kAnswerMs : msUntil(pressedAt + kUnansweredMs);
    if (ms <= 0) return;
    unsigned long upTo = presses_;
    ping_.send(window);
    if (ping_.answered(ms, whileWaiting_)) {
      r.answers = true;
      r.silent = false;
      r.answeredUpTo = upTo;
    } else if (answers) {
      r.silent = true;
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
  std::map<Window, Receiver> receivers_;
  WhileWaiting whileWaiting_ = nullptr;
  std::string failure_;
};

XKeyboard::XKeyboard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XKeyboard::~XKeyboard() = default;

XKeyboard* XKeyboard::open(const char* display) {
  static std::mutex mutex;
  // Never destroyed: the exit handler still needs them.
  static auto* keyboards = new std::map<std::string, XKeyboard*>();
  std::lock_guard<std::mutex> lock(mutex);
  const char* name = display ? display : getenv("DISPLAY");
  std::string key = name ? name : "";
  auto found = keyboards->find(key);
  if (found != keyboards->end()) return found->second;
  XKeyboard* keyboard = nullptr;
  if (Display* d = XOpenDisplay(display)) {
    int event, error, major, minor;
    if (XTestQueryExtension(d, &event, &error, &major, &minor))
      keyboard = new XKeyboard(std::unique_ptr<Impl>(new Impl(d)));
    else
      XCloseDisplay(d);
  }
  if (keyboards->empty())
    atexit([] {
      for (auto& k : *keyboards)
        if (k.second) k.second->impl_->unbindAll();
    });
  (*keyboards)[key] = keyboard;
  return keyboard;
}

bool XKeyboard::type(unsigned long keysym, unsigned modifiers) {
  return impl_->type(keysym, modifiers);
}

const char* XKeyboard::failure() const { return impl_->failure(); }

void XKeyboard::hold(unsigned modifiers, bool down) { impl_->hold(modifiers, down); }

XKeyboard::WhileWaiting XKeyboard::setWhileWaiting(WhileWaiting run) {
  return impl_->setWhileWaiting(run);
}

}  // namespace platform
