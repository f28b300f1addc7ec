// The keyboard's key presses, each with the modifiers held around it and noted as
// the model of its receiver has it: which press it is, and, for a program that
// cannot answer, by when it has handled it (the display-wide backlog).
#ifndef PLATFORM_SRC_XKEYPRESSES_H
#define PLATFORM_SRC_XKEYPRESSES_H

#include <X11/Xlib.h>

#include "XErrorTrap.h"
#include "XKeyClaims.h"
#include "XKeyReceivers.h"
#include "XPendingList.h"

namespace platform {

class XKeyPresses {
public:
  // The claims, receivers and backlog are the caller's and outlive it.
  XKeyPresses(Display* display, XKeyClaims& claims, XKeyReceivers& receivers,
              const XPendingList& backlog);

  // Presses the key (b's, or the layout's code) for the focused program and notes it
  // as the model has it. False, pressing nothing, when b's claim was taken.
  bool press(XKeyClaims::Binding* b, KeyCode code, bool shifted, unsigned modifiers,
             XErrorTrap& trap);
  // Presses (down) or releases the modifier keys.
  void hold(unsigned modifiers, bool down);

  // The window's program has read the key map (it answered for a key): no process
  // need wait for that any more.
  void readTheMap(Window window);

  // The presses made so far; next: one more, made otherwise (a key taken over).
  unsigned long made() const { return presses_; }
  unsigned long next() { return ++presses_; }

private:
  // Presses and releases the key with the modifiers held around it, for the window
  // to (None: unknown), and sets handledBy to when its program has handled it by the
  // model of one that cannot answer: when tracked, after every key posted to it
  // before, by any process (the display-wide backlog, read and written with the
  // press while the server is grabbed), and kUnansweredMs more, never beyond
  // kAnswerMs; kFirstKeyMs for a stranger to whom no one else is typing, which may
  // read the key map for this key. A press on a binding is made only while this
  // process still holds its claim, in the same grab: false, pressing nothing, when
  // it does not.
  bool pressTracked(KeyCode code, unsigned modifiers, XKeyClaims::Binding* b, Window to,
                    bool tracked, bool stranger, double& handledBy);

  Display* display_;
  XKeyClaims& claims_;
  XKeyReceivers& receivers_;
  const XPendingList& backlog_;
  unsigned long presses_ = 0;  // key presses made
};

}  // namespace platform

#endif
