// A display-wide list of what is still pending, in a root window property that
// every process on the display reads and writes while the server is grabbed: ids,
// each with the X server time until which it is pending and, for a receiving
// window, until which it may still be reading the key map for the first key it
// was sent (0: it has read it). A window's entry ends with the window: the window
// bears the list's property as a mark, which a later window given its id lacks.
#ifndef PLATFORM_SRC_XPENDINGLIST_H
#define PLATFORM_SRC_XPENDINGLIST_H

#include <X11/Xlib.h>

#include <map>

#include "XServerClock.h"

namespace platform {

class XPendingList {
public:
  // Times in nowMs, either clock off by its uncertainty.
  struct Entry {
    double until = 0;
    double firstUntil = 0;
  };
  typedef std::map<long, Entry> Entries;

  // What the ids are: windows' (whose entries end with them), or others'.
  enum class Ids { Windows, Other };

  // The clock is the caller's and outlives the list.
  XPendingList(Display* display, Atom property, const XServerClock& clock, Ids ids);

  // Only those still to come, and none further ahead than a process on the display
  // writes (the keyboard's model bounds its times): another client may write anything.
  // Of windows, only those that still exist and bear the mark: read within an
  // XErrorTrap, as one may have gone.
  Entries read() const;
  void write(const Entries& entries) const;
  // Marks the window of a new entry as the one it is for.
  void mark(Window window) const;

private:
  bool marked(Window window) const;

  Display* display_;
  Window root_;
  Atom property_;
  const XServerClock& clock_;
  Ids ids_;
};

}  // namespace platform

#endif
