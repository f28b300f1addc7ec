#include "platform/XKeyboard.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/XPing.h"

namespace platform {

namespace {

// How long a program that received keys may take to answer a ping: it answers
// once it has handled what came before, which on a busy machine takes a while.
const long long kAnswerMs = 30000;
// Levels a plain key and its shifted form give.
const int kTypedLevels = 2;

// A spare key this process has bound: the keysym it gives, and the last key
// press made on it, with the window whose program received that press.
struct Binding {
  KeySym sym = NoSymbol;
  KeyCode code = 0;
  unsigned long lastPress = 0;
  Window receiver = None;
  Window topLevel = None;
};

}  // namespace

class XKeyboard::Impl {
public:
  explicit Impl(Display* display)
      : display_(display), root_(DefaultRootWindow(display)), ping_(display) {}
  ~Impl() { XCloseDisplay(display_); }

  bool type(KeySym sym, unsigned modifiers) {
    std::lock_guard<std::mutex> lock(mutex_);
    failure_.clear();
    if (sym == NoSymbol) return fail("no keysym");
    KeyCode code = 0;
    bool shifted = false;
    if (Binding* b = bindingOf(sym)) {
      code = use(*b);
    } else if (!layoutKey(sym, code, shifted)) {
      Binding* fresh = bind(sym);
      if (!fresh) return false;
      code = use(*fresh);
    }
    if (shifted) modifiers |= Shift;
    holdModifiers(modifiers, true);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    holdModifiers(modifiers, false);
    XSync(display_, False);
    return true;
  }

  // The keyboard map is the user's: the spare keys go back to nothing, each once its
  // last press has been handled (a press still waiting would lose its character).
  void unbindAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    whileWaiting_ = nullptr;  // the process's own loop no longer runs
    for (Binding& b : bound_) {
      if (!handled(b)) continue;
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

  // Records the press about to be made on the binding and who receives it.
  KeyCode use(Binding& b) {
    b.lastPress = ++presses_;
    receiver(b.receiver, b.topLevel);
    return b.code;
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

  bool layoutKey(KeySym sym, KeyCode& code, bool& shifted) {
    KeyCode spare;
    return scan(sym, code, shifted, spare);
  }

  // A spare key made to give sym: a free one, else the least recently used binding
  // once the program that received its last press has handled that press.
  Binding* bind(KeySym sym) {
    KeyCode code = 0, spare = 0;
    bool shifted = false;
    scan(sym, code, shifted, spare);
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
      if (!handled(*b)) return nullptr;
    }
    KeySym both[kTypedLevels] = {sym, sym};
    XChangeKeyboardMapping(display_, b->code, kTypedLevels, both, 1);
    XSync(display_, False);
    b->sym = sym;
    return b;
  }

  // The window whose program takes key presses now: the nearest window, from the
  // focus up, that names its protocols (a top-level window of a program), and the
  // top-level window that holds it.
  void receiver(Window& window, Window& topLevel) {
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
    window = topLevel = None;
    for (Window w = focus; w != None && w != root_;) {
      Atom* atoms = nullptr;
      int count = 0;
      if (window == None && XGetWMProtocols(display_, w, &atoms, &count)) window = w;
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

  // Whether the last press on b has been handled: answered for already, received by
  // nothing or by a window that has gone, or answered for now by the receiver, to a
  // ping sent after it (a program handles its events in order).
  bool handled(const Binding& b) {
    if (b.receiver == None || answered_[b.receiver] >= b.lastPress) return true;
    if (!isTopLevel(b.topLevel)) return true;
    unsigned long upTo = presses_;
    ping_.send(b.receiver);
    if (!ping_.answered(kAnswerMs, whileWaiting_)) {
      fail("the program receiving the keys did not answer a ping");
      return false;
    }
    answered_[b.receiver] = upTo;
    return true;
  }

public:
  void hold(unsigned modifiers, bool down) {
    std::lock_guard<std::mutex> lock(mutex_);
    holdModifiers(modifiers, down);
    XSync(display_, False);
  }

private:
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
  XPing ping_;
  std::vector<Binding> bound_;
  unsigned long presses_ = 0;                 // presses made on bound keys
  std::map<Window, unsigned long> answered_;  // the presses each receiver answered for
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
