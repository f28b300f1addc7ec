#include "XKeyClaims.h"

#include <algorithm>
#include <string>

#include "platform/XKeyboard.h"

namespace platform {

namespace {

// The display-wide claim on a spare key: a selection of this name and the key's
// code, owned while a process's binding is on it.
const char kKeyClaimPrefix[] = "_KT_KEYBOARD_KEY_";
// Levels a plain key and its shifted form give.
const int kTypedLevels = 2;

}  // namespace

XKeyClaims::XKeyClaims(Display* display, Window claimer, const XPendingList& givenBack)
    : display_(display), claimer_(claimer), givenBack_(givenBack) {
  XDisplayKeycodes(display, &minCode_, &maxCode_);
  std::vector<std::string> names;
  for (int c = minCode_; c <= maxCode_; c++) names.push_back(kKeyClaimPrefix + std::to_string(c));
  std::vector<char*> pointers;
  for (std::string& n : names) pointers.push_back(&n[0]);
  claimAtoms_.resize(names.size());
  XInternAtoms(display, pointers.data(), int(pointers.size()), False, claimAtoms_.data());
}

bool XKeyClaims::find(KeySym sym, KeyCode& code, bool& shifted) {
  XGrabServer(display_);
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(display_, KeyCode(minCode_), maxCode_ - minCode_ + 1, &perCode);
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
  // Sent with the next request: every wait sends what is queued first.
  XUngrabServer(display_);
  return found;
}

void XKeyClaims::bound(Binding& b, KeySym sym) {
  KeySym both[kTypedLevels] = {sym, sym};
  XChangeKeyboardMapping(display_, b.code, kTypedLevels, both, 1);
  b.sym = sym;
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

bool XKeyClaims::claimedElsewhere(int code) {
  Window owner = XGetSelectionOwner(display_, claimAtom(code));
  return owner != None && owner != claimer_;
}

void XKeyClaims::unbind(KeyCode code) {
  KeySym none[kTypedLevels] = {NoSymbol, NoSymbol};
  XChangeKeyboardMapping(display_, code, kTypedLevels, none, 1);
}

}  // namespace platform
