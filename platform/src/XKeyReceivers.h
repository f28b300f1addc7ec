// What the keyboard knows of the programs that receive its key presses, by their
// windows: how each tells that it has handled its keys, and how far it has.
#ifndef PLATFORM_SRC_XKEYRECEIVERS_H
#define PLATFORM_SRC_XKEYRECEIVERS_H

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/XPing.h"
#include "xclient/XWindowProcess.h"

namespace platform {

class XErrorTrap;

// How a program tells that it has handled its keys.
enum class Kind {
  Own,      // a window of this process: it answers while its events are read as the keyboard waits
  Pings,    // it answers pings: its window offers them, or it has answered one
  NoPings,  // its window offers no ping, and it has answered none
  Silent,   // it let the last ping it was waited on for go unanswered
};

// A window that received key presses: what is known of its program. The record
// lasts as long as the window: X gives the id of a window that went to later ones.
struct Receiver {
  Window window = None;
  Kind kind = Kind::NoPings;
  bool gone = false;               // the window was destroyed
  unsigned long answeredUpTo = 0;  // the presses it has answered for
  double answeredAt = 0;           // its last answer (nowMs)
  // A program reads the key map when it handles its first key event and is told of
  // changes only from then on: a key bound meanwhile would give it nothing. Its
  // first press, until it has handled it.
  bool readsChanges = false;
  unsigned long firstPress = 0;
  double firstHandledBy = 0;  // by the model of a program that cannot answer (nowMs)
};
typedef std::shared_ptr<Receiver> ReceiverPtr;

class XKeyReceivers {
public:
  // refuse: answers a request for a selection of the caller's (its key claims).
  XKeyReceivers(Display* display, std::function<void(const XSelectionRequestEvent&)> refuse);

  // Takes what the display has received: the answers to the pings, which tell how
  // far their programs have read, the windows that went, whose records go too, and
  // the notes of changes to the key map.
  void readEvents();
  // The keys whose mapping changed since the last call (by any client), from the
  // first, in notes of a change each.
  struct MapChange {
    int first;
    int count;
  };
  std::vector<MapChange> takeMapChanges() {
    std::vector<MapChange> taken;
    taken.swap(mapChanges_);
    return taken;
  }

  // The program that takes key presses now, by its window: the nearest, from the
  // focus up, that names its protocols (a top-level window of a program), else the
  // top-level window that holds the focus. Null when none, or when it went meanwhile.
  ReceiverPtr focused(XErrorTrap& trap);
  // The record of a window that received presses, known or new; null when it has gone.
  ReceiverPtr of(Window window, XErrorTrap& trap);

  // Whether the program is known to have handled the press: it answered for it
  // already, or its window has gone; one of this process's windows also once
  // it is closed, as nothing of this process reads keys for it then.
  bool settled(const Receiver& r, unsigned long press);

  // Pings the program behind the presses up to upTo.
  void pingBehind(const ReceiverPtr& r, unsigned long upTo);

  // Those known, by window.
  std::vector<ReceiverPtr> known() const;

private:
  ReceiverPtr record(Window window, bool offersPing, XErrorTrap& trap);
  void answered(long serial);
  void forget(Window window);
  // Whether the window was made by this process, as the server knows its clients.
  bool madeHere(Window window) const;

  // A ping sent behind a press, not yet answered: its answer tells that the
  // program has handled the presses up to that one.
  struct Ping {
    long serial;
    ReceiverPtr receiver;
    unsigned long upTo;
    double sentAt;
  };
  void dropPings(const std::function<bool(const Ping&)>& which);

  Display* display_;
  Window root_;
  Atom pingAtom_;
  std::function<void(const XSelectionRequestEvent&)> refuse_;
  XPing ping_;
  xclient::XWindowProcess process_;  // which process made a window
  std::map<Window, ReceiverPtr> receivers_;
  std::vector<Ping> pings_;
  bool listening_ = false;  // for the answers to pings_
  std::vector<MapChange> mapChanges_;
};

}  // namespace platform

#endif
