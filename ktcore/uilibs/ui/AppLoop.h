// The Cocoa main loop: the shared application object runs the process's loop,
// and quit ends it through an application-defined event.
#ifndef UI_APPLOOP_H
#define UI_APPLOOP_H

#include "os/AppLoop.h"
#include "os/AppLoopImpl.h"

#include <signal.h>

namespace ui {

class AppDelegate;

// Runs NSApp. Made by ui::AppLoop; the application object it makes is
// AppLoopAppOC, its own delegate.
class AppLoopImpl : public os::AppLoopImpl {
public:
  AppLoopImpl();
  ~AppLoopImpl() override;
  AppLoopImpl(const AppLoopImpl&) = delete;
  AppLoopImpl& operator=(const AppLoopImpl&) = delete;

  void run() override;
  // Posts the quit request; a modal loop that runs is ended first, since
  // modal sessions drop application-defined events.
  void stop() override;

  static void setAppDelegate(AppDelegate* delegate);
  static AppDelegate* appDelegate();

  // Makes the current event wait of the main thread return, in the default,
  // modal-panel and tracking modes: GNUstep's does not return for an event
  // posted from a timer, nor for stopModal, until other input arrives.
  // wakeUp is for callers that have just posted an event; postWakeUp posts
  // one (application-defined, subtype 0x7c18) first, as stopModal needs.
  static void wakeUp();
  static void postWakeUp();
  // Makes the pipe that wakeUp writes; the application object calls it when
  // it is made, on the main thread.
  static void prepareWakeUp();
  // Makes SIGTERM and SIGINT a terminate request that the loop's thread takes
  // from the wake-up pipe; one taken before the loop exists waits for it, which
  // then quits as soon as it is made. When the process has not ended by the
  // bound TerminateWatchdog gives, the watchdog ends it.
  // main calls it first (from the loader): no signal ends start-up by its
  // default action. The signals are never blocked.
  static void catchTerminateSignals();
  // GNUstep's X11 back end installs handlers of its own as it is loaded, which
  // send terminate: from the handler itself (that can break the heap of
  // whatever it interrupts): the application object calls this before
  // [super init], and ours are put back as the back end starts to connect.
  static void catchTerminateSignalsAgainBeforeConnecting();
  // What a terminate signal does (async-signal-safe): for the application
  // object's terminate: before the loop exists, which only the back end's
  // handler sends.
  static void terminateSignalled();
  // True from stop until the application object has taken the quit request.
  static bool quitPending();
  // Called by the application object when it takes the quit request.
  static void quitTaken();
};

class AppLoop : public os::AppLoop {
public:
  // Quits at once when a terminate request came before it (run then returns
  // without entering the loop).
  AppLoop();
  ~AppLoop() override;

  // The implementation; a failed check when the loop holds another kind.
  AppLoopImpl* impl() const;

  // Accessory applications have no Dock icon. The flag is kept; GNUstep has no
  // activation policy to apply it to.
  static bool accessoryMode();
  static void setAccessoryMode(bool accessory);
};

}  // namespace ui

#endif
