#include "XKeyReceivers.h"

#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>

#include "XErrorTrap.h"
#include "platform/XKeyModel.h"
#include "xclient/Clock.h"

namespace platform {

using xclient::nowMs;

XKeyReceivers::XKeyReceivers(Display* display,
                             std::function<void(const XSelectionRequestEvent&)> refuse)
    : display_(display),
      root_(DefaultRootWindow(display)),
      pingAtom_(XInternAtom(display, "_NET_WM_PING", False)),
      refuse_(std::move(refuse)),
      ping_(display),
      process_(display) {}

void XKeyReceivers::readEvents() {
  while (XPending(display_)) {
    XEvent e;
    XNextEvent(display_, &e);
    if (long serial = ping_.answerTo(e))
      answered(serial);
    else if (e.type == DestroyNotify)
      forget(e.xdestroywindow.window);
    else if (e.type == SelectionRequest)
      refuse_(e.xselectionrequest);
    else if (e.type == MappingNotify && e.xmapping.request == MappingKeyboard)
      mapChanges_.push_back({e.xmapping.first_keycode, e.xmapping.count});
  }
  const double now = nowMs();
  for (auto p = pings_.begin(); p != pings_.end();) {
    if (now - p->sentAt < keymodel::kAnswerMs) {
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

ReceiverPtr XKeyReceivers::focused(XErrorTrap& trap) {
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
  // The reply above came after every event sent before it: a window that went
  // before has its record ended now, and one still known is the window it was.
  readEvents();
  auto known = receivers_.find(focus);
  if (known != receivers_.end()) return known->second;
  Window window = None, topLevel = None;
  bool offersPing = false;
  for (Window w = focus; w != None && w != root_ && window == None;) {
    Atom* atoms = nullptr;
    int count = 0;
    if (XGetWMProtocols(display_, w, &atoms, &count)) {
      window = w;
      offersPing = std::find(atoms, atoms + count, pingAtom_) != atoms + count;
    }
    if (atoms) XFree(atoms);
    if (window != None) break;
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
  readEvents();
  known = receivers_.find(window);
  if (known != receivers_.end()) return known->second;
  return record(window, offersPing, trap);
}

ReceiverPtr XKeyReceivers::of(Window window, XErrorTrap& trap) {
  readEvents();
  auto known = receivers_.find(window);
  if (known != receivers_.end()) return known->second;
  Atom* atoms = nullptr;
  int count = 0;
  bool offersPing = XGetWMProtocols(display_, window, &atoms, &count) &&
                    std::find(atoms, atoms + count, pingAtom_) != atoms + count;
  if (atoms) XFree(atoms);
  return record(window, offersPing, trap);
}

ReceiverPtr XKeyReceivers::record(Window window, bool offersPing, XErrorTrap& trap) {
  // What failed before (a window that went) is not this window's failure.
  trap.failed();
  // Told when it goes, so that a later window with its id is another receiver.
  XSelectInput(display_, window, StructureNotifyMask);
  if (trap.failed()) return nullptr;
  ReceiverPtr r = std::make_shared<Receiver>();
  r->window = window;
  r->kind = madeHere(window) ? Kind::Own : offersPing ? Kind::Pings : Kind::NoPings;
  receivers_[window] = r;
  return r;
}

bool XKeyReceivers::madeHere(Window window) const { return process_.of(window) == getpid(); }

bool XKeyReceivers::settled(const Receiver& r, unsigned long press) {
  if (r.gone || r.answeredUpTo >= press) return true;
  if (r.kind != Kind::Own) return false;
  XWindowAttributes attributes;
  return !XGetWindowAttributes(display_, r.window, &attributes) ||
         attributes.map_state != IsViewable;
}

void XKeyReceivers::pingBehind(const ReceiverPtr& r, unsigned long upTo) {
  pings_.push_back({ping_.post(r->window), r, upTo, nowMs()});
  listening_ = true;
}

std::vector<ReceiverPtr> XKeyReceivers::known() const {
  std::vector<ReceiverPtr> all;
  for (const auto& k : receivers_) all.push_back(k.second);
  return all;
}

void XKeyReceivers::answered(long serial) {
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

void XKeyReceivers::forget(Window window) {
  auto known = receivers_.find(window);
  if (known == receivers_.end()) return;
  ReceiverPtr r = known->second;
  r->gone = true;
  receivers_.erase(known);
  dropPings([&](const Ping& ping) { return ping.receiver == r; });
}

void XKeyReceivers::dropPings(const std::function<bool(const Ping&)>& which) {
  pings_.erase(std::remove_if(pings_.begin(), pings_.end(), which), pings_.end());
}

}  // namespace platform
