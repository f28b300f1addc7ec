// The keyboard's waits on the programs that receive its key presses: until one
// has handled a press, as it tells or by the model of one that cannot, and the
// exit's wait on the last presses; a signal to the process ends them.
#ifndef PLATFORM_SRC_XKEYWAITS_H
#define PLATFORM_SRC_XKEYWAITS_H

#include <X11/Xlib.h>

#include <functional>
#include <vector>

#include "XKeyClaims.h"
#include "XKeyReceivers.h"
#include "XPendingList.h"
#include "platform/XKeyModel.h"

namespace platform {

class XKeyWaits {
public:
  // The receivers and the display-wide backlog are the caller's and outlive it.
  XKeyWaits(Display* display, XKeyReceivers& receivers, const XPendingList& backlog);

  // Counted from a signal handler (async-signal-safe).
  static void interrupt();

  // Starts a call whose waits all end at once once the process is interrupted,
  // whenever in the call the signal comes: between two waits as well as in one.
  void beginCall();
  // Whether the process was interrupted since the call began.
  bool interrupted() const;

  keymodel::WhileWaiting setWhileWaiting(keymodel::WhileWaiting run);
  // Called while waiting with the changes to the key map noted since (a layout
  // loaded anew), outside any grab of the server.
  typedef std::function<void(const std::vector<XKeyReceivers::MapChange>&)> OnMapChange;
  void setOnMapChange(OnMapChange run) { onMapChange_ = std::move(run); }
  // Takes what the display has received, and hands the changes to the key map
  // noted since on to the map change's function.
  void readEvents();

  // Reads the display's events until done holds or the deadline (nowMs) passes,
  // calling the while-waiting function between reads (and the map change's, once
  // the key map changed); when interruptible, it stops (and notes it) once
  // interrupted. Whether done holds.
  bool until(double deadline, const std::function<bool()>& done, bool interruptible = true);

  // Waits until the program has handled the press (upTo: the presses made so far):
  // until it answers a ping sent after it (a program handles its events in order),
  // when it answers pings or is this process reading its events while waiting;
  // otherwise until the model of a program that cannot answer has it handled, as
  // nothing better tells.
  void handled(const ReceiverPtr& r, unsigned long press, double handledBy, unsigned long upTo);

  // Waits for the programs still running that received the last presses on the
  // bindings to handle them (a press waiting would lose its character): one that
  // answers pings as long as it keeps handling them, the others kExitUnansweredMs
  // all together; this process's own windows not at all, as its loop no longer
  // runs. Not interruptible, and without the while-waiting function.
  void lastPresses(const std::vector<XKeyClaims::Binding>& bindings, unsigned long upTo);

private:
  Display* display_;
  XKeyReceivers& receivers_;
  const XPendingList& backlog_;
  keymodel::WhileWaiting whileWaiting_ = nullptr;
  OnMapChange onMapChange_;
  long callBegan_ = 0;  // the interruptions counted when the call began
};

}  // namespace platform

#endif
