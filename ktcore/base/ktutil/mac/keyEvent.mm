#include "ktutil/keyEvent.h"

// Only messages to the event: nothing here needs AppKit's library, so the base tests
// that link this module stay free of it.
#import <AppKit/NSEvent.h>

#include "ktutil/keyMapping.h"

namespace ktutil {

namespace {

bool isKeyEvent(NSEvent* event) {
  NSEventType type = [event type];
  return type == NSKeyDown || type == NSKeyUp;
}

// The one UTF-16 unit of the key, without modifiers; 0 when there is not exactly one.
unsigned keyCharacter(NSEvent* event) {
  if (!isKeyEvent(event)) return 0;
  NSString* characters = [event charactersIgnoringModifiers];
  return [characters length] == 1 ? [characters characterAtIndex:0] : 0;
}

}  // namespace

int virtualKeyCode(NSEvent* event) {
  if (!event) return vk::None;
  NSEventType type = [event type];
  if (!isKeyEvent(event) && type != NSFlagsChanged) return vk::None;
#ifdef GNUSTEP
  return virtualKeyForGnustepEvent([event keyCode], keyCharacter(event));
#else
  return [event keyCode];
#endif
}

unsigned keyCombination(NSEvent* event) {
  if (!event) return 0;
  return keysymForKeyCode(virtualKeyCode(event)) |
         toolkitModifiersFromCocoa((unsigned)[event modifierFlags]);
}

}  // namespace ktutil
