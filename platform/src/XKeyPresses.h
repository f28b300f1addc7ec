// The keyboard's key presses, each with the modifiers held around it and noted as
// the model of its receiver has it: which press it is, and, for a program that
// cannot answer, by when it has handled it (the display-wide backlog).
#ifndef PLATFORM_SRC_XKEYPRESSES_H
#define PLATFORM_SRC_XKEYPRESSES_H

#include <X11/Xlib.h>

#include "XErrorTrap.h"
#include "XKeyClaims.h"
#include "XKeyLevels.h"
#include "XKeyReceivers.h"
#include "XPendingList.h"

namespace platform {

class XKeyPresses {
public:
  // The claims, levels, receivers and backlog are the caller's and outlive it.
  XKeyPresses(Display* display, XKeyClaims& claims, XKeyLevels& levels, XKeyReceivers& receivers,
              const XPendingList& backlog);

  // The key to press: a binding's, or a key of the layout (code), plain or shifted.
  struct Key {
    XKeyClaims::Binding* binding = nullptr;
    KeyCode code = 0;
    bool shifted = false;
  };

  // Made; or nothing pressed, as b's claim was taken, or as the key does not give
  // the keysym now (another client changed it, or the group in force).
  enum class Pressed { Made, ClaimTaken, KeyChanged };
  // Presses the key that gives sym for the focused program, only while it gives sym
  // as pressed, and notes it as the model has it.
  Pressed press(KeySym sym, const Key& key, unsigned modifiers, XErrorTrap& trap);
  // Presses (down) or releases the modifier keys.
  void hold(unsigned modifiers, bool down);

  // The window's program has read the key map (it answered for a key): no process
  // need wait for that any more.
  void readTheMap(Window window);

  // The presses made so far; next: one more, made otherwise (a key taken over).
  unsigned long made() const { return presses_; }
  unsigned long next() { return ++presses_; }

private:
  // A press as the model of its receiver has it.
  struct Press {
    KeySym sym = NoSymbol;
    Key key;
    unsigned modifiers = 0;
    Window to = None;       // the receiver's window (None: unknown)
    bool tracked = false;   // its backlog is tracked display-wide
    bool stranger = false;  // it may read the key map for this key
  };
  // Whether made, and when the receiver has handled it by the model of a program
  // that cannot answer (nowMs).
  struct Made {
    Pressed pressed;
    double handledBy;
  };
  // Presses and releases the key with the modifiers held around it: when tracked,
  // handled after every key posted to the window before, by any process (the
  // display-wide backlog, read and written with the press while the server is
  // grabbed), and kUnansweredMs more, never beyond kAnswerMs; kFirstKeyMs for a
  // stranger to whom no one else is typing. The press is made, in the same grab,
  // only while the key gives sym and this process still holds a binding's claim.
  Made pressTracked(const Press& p);

  Display* display_;
  XKeyClaims& claims_;
  XKeyLevels& levels_;
  XKeyReceivers& receivers_;
  const XPendingList& backlog_;
  unsigned long presses_ = 0;  // key presses made
};

}  // namespace platform

#endif
