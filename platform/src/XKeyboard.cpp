#include "platform/XKeyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "RefusedText.h"
#include "XErrorTrap.h"
#include "XKeyClaims.h"
#include "XKeyLevels.h"
#include "XKeyPresses.h"
#include "XKeyReceivers.h"
#include "XKeyWaits.h"
#include "XPendingList.h"
#include "XServerClock.h"
#include "xclient/Clock.h"
#include "xclient/XSelectionAnswer.h"
#include "xclient/XServerGrab.h"

namespace platform {

using xclient::nowMs;
using xclient::XServerGrab;
typedef XKeyClaims::Binding Binding;
typedef XKeyPresses::Key Key;
typedef XKeyReceivers::MapChange MapChange;

namespace {

// How often a process that holds no key looks for one come free while it waits:
// a claim that ends, as its process does, tells no other process.
const int kFreeKeyLookMs = 100;
const char kNoSpareKey[] = "no spare key to bind it to";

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
        clock_(display, claimer_, XInternAtom(display, keymodel::kClockName, False)),
        backlog_(display, XInternAtom(display, keymodel::kBacklogName, False), clock_,
                 XPendingList::Ids::Windows),
        givenBack_(display, XInternAtom(display, keymodel::kGivenBackName, False), clock_,
                   XPendingList::Ids::Other),
        claims_(display, claimer_, givenBack_),
        levels_(display),
        receivers_(display,
                   [display](const XSelectionRequestEvent& request) {
                     // A claim is no selection to convert: a program that asks gets nothing.
                     xclient::answerSelectionRequest(display, request, None);
                   }),
        waits_(display, receivers_, backlog_),
        presses_(display, claims_, levels_, receivers_, backlog_),
        refusals_(keymodel::kTextGapMs) {
    // A press its program has yet to look up keeps its character while this
    // process waits, on a program or for a key.
    waits_.setOnMapChange([this](const std::vector<MapChange>& changes) { mapChanged(changes); });
  }
  ~Impl() { XCloseDisplay(display_); }

  // Whether the server answered the clock: one that does not is none to type to.
  bool answers() const { return clock_.sampled(); }

  bool type(KeySym sym, unsigned modifiers) {
    std::lock_guard<std::mutex> lock(mutex_);
    XErrorTrap trap(display_);
    failure_.clear();
    if (sym == NoSymbol) return fail("no keysym");
    waits_.beginCall();
    waits_.readEvents();
    // Another client may take a claim, or change a key (a layout loaded anew, a key
    // remapped) or the group in force: the key is then no longer one to press for
    // sym (it may come to give another's character), and sym is looked for anew.
    for (int tries = 0; tries <= keymodel::kMostKeys; tries++) {
      const Key key = keyFor(sym, trap);
      Binding* b = key.binding;
      if (!b && !key.code) return false;
      switch (presses_.press(sym, key, modifiers, trap)) {
        case XKeyPresses::Pressed::Made:
          return true;
        case XKeyPresses::Pressed::ClaimTaken:
          claims_.forget(*b);
          break;
        case XKeyPresses::Pressed::KeyChanged:
          if (b && !remakeLost(b)) letGo(*b);
          break;
      }
    }
    return fail("its keys were taken or changed as it typed");
  }

  void hold(unsigned modifiers, bool down) {
    std::lock_guard<std::mutex> lock(mutex_);
    presses_.hold(modifiers, down);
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
    waits_.lastPresses(claims_.bindings(), presses_.made());
    giveAllBack();
  }

  keymodel::WhileWaiting setWhileWaiting(keymodel::WhileWaiting run) {
    std::lock_guard<std::mutex> lock(mutex_);
    return waits_.setWhileWaiting(run);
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

  // Gives every key this process still claims back; one whose last press may still
  // be unread is noted, so that no process binds it before its time.
  void giveAllBack() {
    std::vector<Binding>& bound = claims_.bindings();
    {
      XServerGrab grab(display_);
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
    }
    bound.clear();
    XSync(display_, False);
  }

  // Another client's change to the key map may have emptied bindings (a layout
  // loaded anew); this process's own bindings, one key each, need no look.
  void mapChanged(const std::vector<MapChange>& changes) {
    for (const MapChange& c : changes) {
      if (c.count == 1 && claims_.ours(c.first)) continue;
      remakeLost();
      return;
    }
  }

  // A layout loaded anew takes every binding with it: each whose key gives nothing
  // now is made again at once, so that a press on it that its program has yet to
  // look up still gives its character; the oldest press first, as its program
  // looks it up first. Whether b's was.
  bool remakeLost(const Binding* b = nullptr) {
    // Xlib's map, up to date with the notes read, tells without a grab whether any
    // key was emptied, as each change to the map (a binding of any process's) is
    // noted to every client.
    std::vector<Binding*> emptied;
    for (Binding& o : claims_.bindings())
      if (o.sym != NoSymbol && levels_.untouched(o.code, NoSymbol)) emptied.push_back(&o);
    if (emptied.empty()) return false;
    std::sort(emptied.begin(), emptied.end(),
              [](const Binding* l, const Binding* r) { return l->lastPress < r->lastPress; });
    XServerGrab grab(display_);
    bool remade = false;
    for (Binding* o : emptied) {
      // After the claim's reply Xlib's map has every change made before the grab.
      if (!claims_.holds(*o) || !levels_.untouched(o->code, NoSymbol)) continue;
      claims_.bound(*o, o->sym);
      if (o == b) remade = true;
    }
    return remade;
  }

  // A binding whose key another client changed: the claim goes, and the key stays
  // as that client set it.
  void letGo(Binding& b) {
    {
      XServerGrab grab(display_);
      if (claims_.holds(b)) claims_.giveBack(b);
    }
    claims_.forget(b);
  }

  // What one read of the key map found for sym: a key of the layout that gives it,
  // or a spare key claimed for it (which bindings() holds unbound), or neither.
  struct Found {
    enum class What { Nothing, LayoutKey, SpareClaimed };
    What what = What::Nothing;
    Key key;
  };

  // A key that gives sym: a binding of this process's, else a key of the layout,
  // else a key bound anew. None (no binding, no code) when none can.
  Key keyFor(KeySym sym, XErrorTrap& trap) {
    if (Binding* b = claims_.of(sym)) return Key{b, b->code, false};
    Found found = lookUp(sym, trap);
    if (found.what == Found::What::LayoutKey) return found.key;
    if (!XKeyClaims::bindable(sym)) {
      fail("no key of the layout gives it, and it is no character to bind");
      return Key();
    }
    if (found.what == Found::What::SpareClaimed || !claims_.bindings().empty()) {
      refusals_.found();
    } else {
      found = awaitSpareKey(sym, trap);
      if (found.what == Found::What::LayoutKey) return found.key;
      if (claims_.bindings().empty()) return Key();
    }
    Binding* b = bind(sym);
    return b ? Key{b, b->code, false} : Key();
  }

  // When every spare key is another process's, and this one holds none: waits up to
  // kGiveBackMs (within which a process that exits gives its keys back) for one to
  // come free, which is claimed, or for a key of the layout that gives sym. Not once
  // such a wait has failed for the text being typed: it would fail as well. What
  // the last look found (a key taken over from a process that has gone is held too).
  Found awaitSpareKey(KeySym sym, XErrorTrap& trap) {
    const double start = nowMs();
    Found found;
    if (refusals_.atOnce(start)) {
      refusals_.refused(start);
      fail(kNoSpareKey);
      return found;
    }
    double nextLook = start + kFreeKeyLookMs;
    const bool came = waits_.until(start + keymodel::kGiveBackMs, [&] {
      if (nowMs() < nextLook) return false;
      nextLook = nowMs() + kFreeKeyLookMs;
      found = lookUp(sym, trap);
      return found.what != Found::What::Nothing || !claims_.bindings().empty();
    });
    if (came) {
      refusals_.found();
      return found;
    }
    if (waits_.interrupted()) {
      fail("interrupted");
      return found;
    }
    refusals_.refused(nowMs());
    fail(kNoSpareKey);
    return found;
  }

  // One read of the key map for sym, with the server grabbed: bindings of processes
  // that have gone are taken back first (once, then when one gives sym); where no
  // key gives sym and it is a character's, a spare key is claimed, or, none being
  // free, those bindings are taken back as spare keys too.
  Found lookUp(KeySym sym, XErrorTrap& trap) {
    XServerGrab grab(display_);
    sweepOnce(trap);
    levels_.renew();
    const XKeyClaims::Look look = claims_.look(sym, levels_);
    Found found;
    if (look.found) {
      found.what = Found::What::LayoutKey;
      found.key = Key{nullptr, look.code, look.shifted};
    } else if (XKeyClaims::bindable(sym) && claims_.claimSpare(look.spares)) {
      found.what = Found::What::SpareClaimed;
    }
    if (found.what == Found::What::Nothing || look.orphanSeen) sweep(trap);
    return found;
  }

  void sweepOnce(XErrorTrap& trap) {
    if (swept_) return;
    sweep(trap);
    swept_ = true;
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
      if (claims_.bindings().size() < size_t(keymodel::kMostKeys)) {
        claims_.adopt(o.code, presses_.next(), handledBy, r);
        if (answers && std::find(pinged.begin(), pinged.end(), r) == pinged.end())
          pinged.push_back(r);
        continue;
      }
      if (answers) handledBy = std::max(handledBy, now + keymodel::kGiveBackMs);
      if (!r || handledBy <= now) continue;
      XPendingList::Entry& e = givenBack[o.code];
      e.until = std::max(e.until, handledBy);
      unread = true;
    }
    if (unread) givenBack_.write(givenBack);
    // Its answer tells that it has handled every press on the keys taken over.
    for (const ReceiverPtr& r : pinged) receivers_.pingBehind(r, presses_.made());
  }

  // A key made to give sym: one of this process's claimed keys, the least recently
  // used once the program that received its last press has handled that press (a
  // key claimed but not bound yet first). First, every program still reading the
  // key map for its first press has done so.
  Binding* bind(KeySym sym) {
    if (!awaitFirstReads()) {
      fail("interrupted");
      return nullptr;
    }
    for (;;) {
      std::vector<Binding>& bound = claims_.bindings();
      if (bound.empty()) {
        fail(kNoSpareKey);
        return nullptr;
      }
      Binding* b = &*std::min_element(
          bound.begin(), bound.end(),
          [](const Binding& l, const Binding& r) { return l.lastPress < r.lastPress; });
      if (b->receiver) waits_.handled(b->receiver, b->lastPress, b->handledBy, presses_.made());
      const Bound made = waits_.interrupted() ? Bound::Interrupted : bindKey(*b, sym);
      if (made == Bound::Made) return b;
      if (made == Bound::Interrupted) {
        fail("interrupted");
        return nullptr;
      }
      claims_.forget(*b);
    }
  }

  // Waits for every program this process typed to that may still be reading the
  // key map for its first press. False when interrupted.
  bool awaitFirstReads() {
    // Waiting reads the display, which can end records.
    std::vector<ReceiverPtr> reading;
    for (const ReceiverPtr& r : receivers_.known())
      if (r->firstPress) reading.push_back(r);
    for (const ReceiverPtr& r : reading) {
      waits_.handled(r, r->firstPress, r->firstHandledBy, presses_.made());
      if (waits_.interrupted()) return false;
      if (r->answeredUpTo >= r->firstPress) presses_.readTheMap(r->window);
      r->firstPress = 0;
      r->readsChanges = true;
    }
    return true;
  }

  // Binds the key to sym once no program on the display may still be reading the
  // key map for the first key it was sent, by any process: it would miss the
  // binding. Not when this process's claim on the key was taken meanwhile, nor
  // when another client mapped the key (its claim is then given up).
  enum class Bound { Made, Lost, Interrupted };
  Bound bindKey(Binding& b, KeySym sym) {
    for (;;) {
      double reading = 0;
      {
        XServerGrab grab(display_);
        if (!claims_.holds(b)) return Bound::Lost;
        // Another client mapped the key meanwhile: the mapping stays as it set it.
        // Xlib's map is up to date: the claim's reply came after every note of a
        // change made before the grab.
        if (!levels_.untouched(b.code, b.sym)) {
          claims_.giveBack(b);
          return Bound::Lost;
        }
        for (const auto& e : backlog_.read()) reading = std::max(reading, e.second.firstUntil);
        if (reading <= nowMs()) {
          // The press that follows comes after it, as the server takes requests in order.
          claims_.bound(b, sym);
          return Bound::Made;
        }
      }
      XFlush(display_);
      waits_.until(reading, [] { return false; });
      if (waits_.interrupted()) return Bound::Interrupted;
    }
  }

  std::mutex mutex_;
  Display* display_;
  Window claimer_;  // owns this process's claims
  XServerClock clock_;
  XPendingList backlog_;
  XPendingList givenBack_;
  XKeyClaims claims_;
  XKeyLevels levels_;  // what the keys give as last read
  XKeyReceivers receivers_;
  XKeyWaits waits_;
  XKeyPresses presses_;
  RefusedText refusals_;
  bool swept_ = false;  // bindings of processes that have gone taken back once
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
    int event, error, major, minor, opcode;
    int xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (XTestQueryExtension(d, &event, &error, &major, &minor) &&
        XkbQueryExtension(d, &opcode, &event, &error, &xkbMajor, &xkbMinor)) {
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

void XKeyboard::interrupt() { XKeyWaits::interrupt(); }

bool XKeyboard::type(unsigned long keysym, unsigned modifiers) {
  return impl_->type(keysym, modifiers);
}

const char* XKeyboard::failure() const { return impl_->failure(); }

void XKeyboard::hold(unsigned modifiers, bool down) { impl_->hold(modifiers, down); }

keymodel::WhileWaiting XKeyboard::setWhileWaiting(keymodel::WhileWaiting run) {
  return impl_->setWhileWaiting(run);
}

}  // namespace platform
