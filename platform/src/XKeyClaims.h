// The spare keys (keys that give nothing) that the processes on a display share
// to bind characters no key gives: each process claims a key for as long as its
// binding is on it, by a selection named for the key and owned by a window of
// its own, taken while the server is grabbed, so two never take one key; the
// server ends a process's claims when its connection ends, however it ends.
// A key this keyboard bound also names, in a root window property of the same
// name, the keysym bound and the window that received its last press: a binding
// whose claim has no owner any more is taken back by the next process that looks,
// if the key still gives exactly that keysym, and that keysym is a character's:
// only such are bound, so that no record, which any client can write, makes a
// process unbind a key of the layout (BackSpace gives its keysym at both levels).
#ifndef PLATFORM_SRC_XKEYCLAIMS_H
#define PLATFORM_SRC_XKEYCLAIMS_H

#include <X11/Xlib.h>

#include <vector>

#include "XKeyLevels.h"
#include "XKeyReceivers.h"
#include "XPendingList.h"

namespace platform {

class XKeyClaims {
public:
  // A spare key this process has claimed: the keysym it was bound to (none yet), and
  // the last key press made on it, with the program that received that press.
  struct Binding {
    KeySym sym = NoSymbol;
    KeyCode code = 0;
    unsigned long lastPress = 0;
    double handledBy = 0;  // by the model of a program that cannot answer (nowMs)
    ReceiverPtr receiver;
    Window recorded = None;  // the receiver its property names
  };
  // A key bound by a process that has gone, taken back: the window that received
  // its last press (None: none since it was bound).
  struct Orphan {
    KeyCode code;
    Window receiver;
  };

  // claimer: a window of the caller's, never mapped, that owns its claims. Keys
  // given back before they could be read (givenBack) are claimed by none until
  // their time has come.
  XKeyClaims(Display* display, Window claimer, const XPendingList& givenBack);

  // Whether sym may be bound to a spare key: a character's keysym.
  static bool bindable(KeySym sym);

  // What one read of the key map tells of sym: the key of the layout that gives it
  // unshifted or shifted as the keys stand (levels, read in the same grab: the group
  // in force) (not a binding of another process, which it may move), or
  // that a binding whose process has gone gives it (no key of the layout: its record
  // would not name this press, which whoever takes it over must await); and the
  // spare keys not this process's, highest first (far from the keys a layout uses).
  struct Look {
    bool found = false;
    KeyCode code = 0;
    bool shifted = false;
    bool orphanSeen = false;
    std::vector<int> spares;
  };
  // With the server grabbed, so that what another process does is seen whole or not
  // at all.
  Look look(KeySym sym, XKeyLevels& levels);
  // With the server grabbed: while this process holds fewer than its share, claims
  // the first of the spares that no other process claims, which bindings() then
  // holds unbound. Whether it did.
  bool claimSpare(const std::vector<int>& spares);

  // With the server grabbed: the bindings of this keyboard whose claims have no
  // owner and whose keys still give what was bound (or nothing), each taken back at
  // once (the key gives nothing again, as before it was bound). A record on a key
  // that gives anything else (the user's since) is dropped and the key left alone.
  std::vector<Orphan> orphans();
  // With the server grabbed: claims a key taken back, unbound, as its last press
  // goes to receiver (null: handled).
  void adopt(KeyCode code, unsigned long lastPress, double handledBy, const ReceiverPtr& receiver);

  // Within the grab that binds the key (again, where a layout loaded anew took the
  // binding): names no receiver yet.
  void bound(Binding& b, KeySym sym);
  // Before a press on the key: names the window it goes to (no round trip).
  void pressedFor(Binding& b, Window receiver);
  // With the server grabbed: the key gives nothing again and is no longer claimed.
  // A key that no longer gives what was bound is another client's since: its
  // mapping is left as that client set it, and only the record goes.
  void giveBack(const Binding& b);
  // With the server grabbed: whether the claim is still this process's (another
  // client may take any selection).
  bool holds(const Binding& b);
  // A binding whose claim was taken: no longer this process's, its key untouched.
  void forget(const Binding& b);

  Binding* of(KeySym sym);
  std::vector<Binding>& bindings() { return bound_; }
  // Whether the key is one this process claims.
  bool ours(int code) const;

private:
  Atom claimAtom(int code) const { return claimAtoms_[code - minCode_]; }
  // Whether another process holds the display-wide claim on the key.
  bool claimedElsewhere(int code);
  // Whether the key, which gives syms and is claimed by none, is a binding of
  // this keyboard (as one looks, and as its record tells).
  bool orphaned(int code, const KeySym* syms, int perCode);
  // The key's record: the keysym bound and the window of its last press. False
  // when there is none or it is no record of this keyboard's.
  bool recorded(KeyCode code, KeySym& sym, Window& receiver);
  // Whether the key gives sym as a binding does, and nothing else.
  bool givesBound(KeyCode code, KeySym sym);
  void unbind(KeyCode code);
  void record(KeyCode code, KeySym sym, Window receiver);

  Display* display_;
  Window root_;
  Window claimer_;
  const XPendingList& givenBack_;
  int minCode_ = 0, maxCode_ = 0;
  std::vector<Atom> claimAtoms_;  // a key's claim, by its code from minCode_
  std::vector<Binding> bound_;
};

}  // namespace platform

#endif
