#include "XKeyClaims.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/XKeyModel.h"

namespace platform {

namespace {

// Levels a plain key and its shifted form give.
const int kTypedLevels = 2;
// A binding's record: the keysym bound and the window that received its last press.
const int kRecordItems = 2;

// The keysyms of characters, the only ones bound to spare keys: printable Latin-1,
// the older character sets (from Latin-1's upper half to Latin-9, and the currency
// signs), and Unicode's above its control characters.
const KeySym kAsciiFirst = 0x20, kAsciiLast = 0x7e;
const KeySym kCharSetsFirst = 0xa0, kCharSetsLast = 0x13ff;
const KeySym kCurrencyFirst = 0x20a0, kCurrencyLast = 0x20ff;
const KeySym kUnicodeFirst = 0x10000a0, kUnicodeLast = 0x110ffff;

// Whether the key gives what a binding gives: a character's keysym at both typed
// levels (the server may repeat them for another group), and nothing else. A key
// of the layout may have that shape too (BackSpace, the keypad's decimal point),
// but gives no character there.
bool bindingShape(const KeySym* syms, int perCode) {
  if (perCode < kTypedLevels || syms[1] != syms[0] || !XKeyClaims::bindable(syms[0])) return false;
  for (int level = kTypedLevels; level < perCode; level++)
    if (syms[level] != NoSymbol && syms[level] != syms[0]) return false;
  return true;
}

// Whether Lock in force would make sym, given by a key whose type leaves Lock
// unused, arrive as its capital: the receiver's lookup converts the case.
bool capitalisedByLock(KeySym sym) {
  KeySym lower = NoSymbol, upper = NoSymbol;
  XConvertCase(sym, &lower, &upper);
  return upper != sym;
}

// Binds the key to sym at both levels of one group, of the alphabetic type, whose
// second level Lock picks as Shift does: so Lock in force gives sym itself.
void bindAlphabetic(Display* display, int minCode, int maxCode, KeyCode code, KeySym sym) {
  XkbDescPtr xkb = XkbAllocKeyboard();
  if (!xkb) return;
  xkb->min_key_code = KeyCode(minCode);
  xkb->max_key_code = KeyCode(maxCode);
  if (XkbAllocClientMap(xkb, XkbKeySymsMask, 0) == Success) {
    if (KeySym* syms = XkbResizeKeySyms(xkb, code, kTypedLevels)) {
      syms[0] = syms[1] = sym;
      XkbSymMapPtr map = &xkb->map->key_sym_map[code];
      map->kt_index[0] = XkbAlphabeticIndex;
      map->group_info = XkbSetNumGroups(0, 1);
      map->width = kTypedLevels;
      XkbMapChangesRec changes;
      memset(&changes, 0, sizeof changes);
      changes.changed = XkbKeySymsMask;
      changes.first_key_sym = code;
      changes.num_key_syms = 1;
      XkbChangeMap(display, xkb, &changes);
    }
  }
  XkbFreeKeyboard(xkb, XkbAllComponentsMask, True);
}

}  // namespace

XKeyClaims::XKeyClaims(Display* display, Window claimer, const XPendingList& givenBack)
    : display_(display),
      root_(DefaultRootWindow(display)),
      claimer_(claimer),
      givenBack_(givenBack) {
  XDisplayKeycodes(display, &minCode_, &maxCode_);
  std::vector<std::string> names;
  for (int c = minCode_; c <= maxCode_; c++)
    names.push_back(keymodel::kKeyClaimPrefix + std::to_string(c));
  std::vector<char*> pointers;
  for (std::string& n : names) pointers.push_back(&n[0]);
  claimAtoms_.resize(names.size());
  XInternAtoms(display, pointers.data(), int(pointers.size()), False, claimAtoms_.data());
}

bool XKeyClaims::bindable(KeySym sym) {
  return (sym >= kAsciiFirst && sym <= kAsciiLast) ||
         (sym >= kCharSetsFirst && sym <= kCharSetsLast) ||
         (sym >= kCurrencyFirst && sym <= kCurrencyLast) ||
         (sym >= kUnicodeFirst && sym <= kUnicodeLast);
}

XKeyClaims::Look XKeyClaims::look(KeySym sym, XKeyLevels& levels) {
  Look look;
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(display_, KeyCode(minCode_), maxCode_ - minCode_ + 1, &perCode);
  for (int c = minCode_; map && c <= maxCode_ && !look.found; c++) {
    const KeySym* syms = map + (c - minCode_) * perCode;
    const bool empty = std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; });
    if (empty && !ours(c)) look.spares.push_back(c);
    // What the key gives as the state stands is asked only of a key that has sym.
    if (std::find(syms, syms + perCode, sym) == syms + perCode) continue;
    for (int level = 0; level < kTypedLevels; level++) {
      const bool shifted = level == 1;
      if (levels.gives(KeyCode(c), shifted) != sym || ours(c) || claimedElsewhere(c)) continue;
      if (orphaned(c, syms, perCode)) {
        look.orphanSeen = true;
        break;
      }
      look.code = KeyCode(c);
      look.shifted = shifted;
      look.found = true;
      break;
    }
  }
  if (map) XFree(map);
  std::reverse(look.spares.begin(), look.spares.end());
  return look;
}

bool XKeyClaims::claimSpare(const std::vector<int>& spares) {
  if (bound_.size() >= size_t(keymodel::kMostKeys)) return false;
  const XPendingList::Entries givenBack = givenBack_.read();
  for (int code : spares) {
    if (givenBack.count(code)) continue;
    if (XGetSelectionOwner(display_, claimAtom(code)) != None) continue;
    XSetSelectionOwner(display_, claimAtom(code), claimer_, CurrentTime);
    bound_.push_back(Binding());
    bound_.back().code = KeyCode(code);
    return true;
  }
  return false;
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
    KeySym sym = NoSymbol;
    Window receiver = None;
    const bool ofOurs = recorded(code, sym, receiver);
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(display_, code, 1, &perCode);
    bool empty = true;
    for (int level = 0; syms && level < perCode; level++)
      if (syms[level] != NoSymbol) empty = false;
    // A key the user has bound since (a layout reloaded), or one of the layout's
    // under a record no keyboard wrote, is not ours to take: any client can write
    // a record, so only a key that gives what a keyboard binds is.
    const bool taken = empty || (ofOurs && syms && syms[0] == sym && bindingShape(syms, perCode));
    if (syms) XFree(syms);
    XDeleteProperty(display_, root_, *claim);
    if (!taken) continue;
    if (!empty) unbind(code);
    found.push_back({code, ofOurs ? receiver : None});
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
  record(b.code, sym, None);
  b.recorded = None;
  if (capitalisedByLock(sym)) {
    bindAlphabetic(display_, minCode_, maxCode_, b.code, sym);
  } else {
    KeySym both[kTypedLevels] = {sym, sym};
    XChangeKeyboardMapping(display_, b.code, kTypedLevels, both, 1);
  }
  b.sym = sym;
}

void XKeyClaims::pressedFor(Binding& b, Window receiver) {
  if (b.sym == NoSymbol || b.recorded == receiver) return;
  record(b.code, b.sym, receiver);
  b.recorded = receiver;
}

void XKeyClaims::giveBack(const Binding& b) {
  if (b.sym != NoSymbol && givesBound(b.code, b.sym))
    unbind(b.code);
  else if (b.sym != NoSymbol)
    XDeleteProperty(display_, root_, claimAtom(b.code));
  XSetSelectionOwner(display_, claimAtom(b.code), None, CurrentTime);
}

bool XKeyClaims::holds(const Binding& b) {
  return XGetSelectionOwner(display_, claimAtom(b.code)) == claimer_;
}

void XKeyClaims::forget(const Binding& b) {
  bound_.erase(
      std::find_if(bound_.begin(), bound_.end(), [&b](const Binding& o) { return &o == &b; }));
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
  KeySym sym = NoSymbol;
  Window receiver = None;
  return bindingShape(syms, perCode) && recorded(KeyCode(code), sym, receiver) && sym == syms[0];
}

bool XKeyClaims::recorded(KeyCode code, KeySym& sym, Window& receiver) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool ok =
      XGetWindowProperty(display_, root_, claimAtom(code), 0, kRecordItems, False, AnyPropertyType,
                         &type, &format, &items, &after, &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && items == kRecordItems && !after;
  if (ok) {
    const long* values = reinterpret_cast<const long*>(data);
    sym = KeySym(values[0]);
    receiver = Window(values[1]);
  }
  if (data) XFree(data);
  return ok && sym != NoSymbol;
}

bool XKeyClaims::givesBound(KeyCode code, KeySym sym) {
  int perCode = 0;
  KeySym* syms = XGetKeyboardMapping(display_, code, 1, &perCode);
  const bool bound = syms && syms[0] == sym && bindingShape(syms, perCode);
  if (syms) XFree(syms);
  return bound;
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

void XKeyClaims::record(KeyCode code, KeySym sym, Window receiver) {
  const long values[kRecordItems] = {long(sym), long(receiver)};
  XChangeProperty(display_, root_, claimAtom(code), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values), kRecordItems);
}

}  // namespace platform
