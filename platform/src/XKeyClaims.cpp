#include "XKeyClaims.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <string>

#include "platform/XKeyboard.h"

namespace platform {

namespace {

// The display-wide claim on a spare key, and the record of its binding: a
// selection and a root window property of this name and the key's code.
const char kKeyClaimPrefix[] = "_KT_KEYBOARD_KEY_";
// Levels a plain key and its shifted form give.
const int kTypedLevels = 2;

}  // namespace

XKeyClaims::XKeyClaims(Display* display, Window claimer, const XPendingList& givenBack)
    : display_(display),
      root_(DefaultRootWindow(display)),
      claimer_(claimer),
      givenBack_(givenBack) {
  XDisplayKeycodes(display, &minCode_, &maxCode_);
  std::vector<std::string> names;
  for (int c = minCode_; c <= maxCode_; c++) names.push_back(kKeyClaimPrefix + std::to_string(c));
  std::vector<char*> pointers;
  for (std::string& n : names) pointers.push_back(&n[0]);
  claimAtoms_.resize(names.size());
  XInternAtoms(display, pointers.data(), int(pointers.size()), False, claimAtoms_.data());
}

bool XKeyClaims::find(KeySym sym, KeyCode& code, bool& shifted,
                      const std::function<void()>& sweep) {
  XGrabServer(display_);
  if (!swept_) {
    sweep();
    swept_ = true;
  }
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(display_, KeyCode(minCode_), maxCode_ - minCode_ + 1, &perCode);
  bool found = false, orphanSeen = false;
  std::vector<int> spares;
  for (int c = minCode_; map && c <= maxCode_ && !found; c++) {
    const KeySym* syms = map + (c - minCode_) * perCode;
    bool empty = true;
    for (int level = 0; level < perCode; level++) {
      if (syms[level] != NoSymbol) empty = false;
      if (level < kTypedLevels && syms[level] == sym && !ours(c) && !claimedElsewhere(c)) {
        // A binding whose process has gone is no key of the layout: its record
        // would not name this press, which whoever takes it over must await.
        if (orphaned(c, syms, perCode)) {
          orphanSeen = true;
          break;
        }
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
  bool claimed = found || bound_.size() >= size_t(XKeyboard::kMostKeys);
  const XPendingList::Entries givenBack = claimed ? XPendingList::Entries() : givenBack_.read();
  for (size_t i = 0; !claimed && i < spares.size(); i++) {
    if (givenBack.count(spares[i])) continue;
    if (XGetSelectionOwner(display_, claimAtom(spares[i])) != None) continue;
    XSetSelectionOwner(display_, claimAtom(spares[i]), claimer_, CurrentTime);
    bound_.push_back(Binding());
    bound_.back().code = KeyCode(spares[i]);
    claimed = true;
  }
  // Keys held by processes that have gone are spare keys too.
  if (!claimed || orphanSeen) sweep();
  // Sent with the next request: every wait sends what is queued first.
  XUngrabServer(display_);
  return found;
}

std::vector<XKeyClaims::Orphan> XKeyClaims::orphans() {
  std::vector<Orphan> found;
  int count = 0;
  Atom* properties = XListProperties(display_, root_, &count);
  for (int i = 0; properties && i < count; i++) {
    auto claim = std::find(claimAtoms_.begin(), claimAtoms_.end(), properties[i]);
    if (claim == claimAtoms_.end()) continue;
    const KeyCode code = KeyCode(minCode_ + (claim - claimAtoms_.begin()));
    if (ours(code) || XGetSelectionOwner(display_, *claim) != None) continue;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window receiver = None;
    if (XGetWindowProperty(display_, root_, *claim, 0, 1, True, XA_WINDOW, &type, &format, &items,
                           &after, &data) == Success &&
        data && format == 32 && items == 1)
      receiver = Window(*reinterpret_cast<const long*>(data));
    if (data) XFree(data);
    unbind(code);
    found.push_back({code, receiver});
  }
  if (properties) XFree(properties);
  return found;
}

void XKeyClaims::adopt(KeyCode code, unsigned long lastPress, double handledBy,
                       const ReceiverPtr& receiver) {
  XSetSelectionOwner(display_, claimAtom(code), claimer_, CurrentTime);
  bound_.push_back(Binding());
  Binding& b = bound_.back();
  b.code = code;
  b.lastPress = lastPress;
  b.handledBy = handledBy;
  b.receiver = receiver;
}

void XKeyClaims::bound(Binding& b, KeySym sym) {
  // The record first: a process that ends between the two leaves a record of
  // a key that gives nothing, which the next one drops, never a binding unrecorded.
  record(b.code, None);
  b.recorded = None;
  KeySym both[kTypedLevels] = {sym, sym};
  XChangeKeyboardMapping(display_, b.code, kTypedLevels, both, 1);
  b.sym = sym;
}

void XKeyClaims::pressedFor(Binding& b, Window receiver) {
  if (b.sym == NoSymbol || b.recorded == receiver) return;
  record(b.code, receiver);
  b.recorded = receiver;
}

void XKeyClaims::giveBack(const Binding& b) {
  if (b.sym != NoSymbol) unbind(b.code);
  XSetSelectionOwner(display_, claimAtom(b.code), None, CurrentTime);
}

XKeyClaims::Binding* XKeyClaims::of(KeySym sym) {
  for (Binding& b : bound_)
    if (b.sym == sym) return &b;
  return nullptr;
}

bool XKeyClaims::ours(int code) const {
  for (const Binding& b : bound_)
    if (b.code == code) return true;
  return false;
}

bool XKeyClaims::orphaned(int code, const KeySym* syms, int perCode) {
  // A binding gives its keysym at both typed levels (the server may repeat them
  // for another group), and nothing else.
  if (syms[1] != syms[0]) return false;
  for (int level = kTypedLevels; level < perCode; level++)
    if (syms[level] != NoSymbol && syms[level] != syms[0]) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display_, root_, claimAtom(code), 0, 0, False, AnyPropertyType, &type, &format,
                     &items, &after, &data);
  if (data) XFree(data);
  return type != None;
}

bool XKeyClaims::claimedElsewhere(int code) {
  Window owner = XGetSelectionOwner(display_, claimAtom(code));
  return owner != None && owner != claimer_;
}

void XKeyClaims::unbind(KeyCode code) {
  KeySym none[kTypedLevels] = {NoSymbol, NoSymbol};
  XChangeKeyboardMapping(display_, code, kTypedLevels, none, 1);
  XDeleteProperty(display_, root_, claimAtom(code));
}

void XKeyClaims::record(KeyCode code, Window receiver) {
  const long window = long(receiver);
  XChangeProperty(display_, root_, claimAtom(code), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&window), 1);
}

}  // namespace platform
