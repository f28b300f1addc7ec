#include "MacTestSupport.h"

#import <AppKit/AppKit.h>

#include "io/IoRunLoopManager.h"
#include "plat/TimerManager.h"

namespace muitest {

Later::Later(std::function<void()> action) : timer_(this), action_(std::move(action)) {
  // The run loop's timer manager, as the application's main loop has it.
  if (!plat::TimerManager::currentOrNull()) static io::IoRunLoopManager manager;
  timer_.start(0);
}

bool Later::timerFired(plat::Timer*) {
  action_();
  return false;
}

NSEvent* mouseDownIn(NSWindow* window) {
  return mouseIn(NSLeftMouseDown, window, NSMakePoint(20, 20));
}

NSEvent* mouseIn(NSEventType type, NSWindow* window, NSPoint location) {
  return [NSEvent mouseEventWithType:type
                            location:location
                       modifierFlags:0
                           timestamp:0
                        windowNumber:[window windowNumber]
                             context:nil
                         eventNumber:0
                          clickCount:1
                            pressure:1];
}

NSEvent* keyDownIn(NSWindow* window, NSString* chars, unsigned short x11KeyCode) {
  return [NSEvent keyEventWithType:NSKeyDown
                          location:NSZeroPoint
                     modifierFlags:0
                         timestamp:0
                      windowNumber:window ? [window windowNumber] : 0
                           context:nil
                        characters:chars
       charactersIgnoringModifiers:chars
                         isARepeat:NO
                           keyCode:x11KeyCode];
}

}  // namespace muitest
