// Timers and synthetic events for the toolkit's Cocoa tests. Objective-C++ only.
#ifndef MUI_TESTS_MAC_MACTESTSUPPORT_H
#define MUI_TESTS_MAC_MACTESTSUPPORT_H

#ifdef __OBJC__
#import <AppKit/NSEvent.h>

#include <functional>

#include "plat/Timer.h"

@class NSString;
@class NSWindow;

namespace muitest {

// Runs an action once at the next pass of whichever loop runs next, modal loops
// included: started before a dialog's modal loop, it runs inside that loop.
class Later : public plat::Timer::Callback {
public:
  explicit Later(std::function<void()> action);
  bool timerFired(plat::Timer*) override;

private:
  plat::Timer timer_;
  std::function<void()> action_;
};

// A single click's event of that type at location in the window.
NSEvent* mouseIn(NSEventType type, NSWindow* window, NSPoint location);
NSEvent* mouseDownIn(NSWindow* window);
// A key-down with the X keycode that GNUstep's events carry; window may be nil.
NSEvent* keyDownIn(NSWindow* window, NSString* chars, unsigned short x11KeyCode);

}  // namespace muitest
#endif

#endif
