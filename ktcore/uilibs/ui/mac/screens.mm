#include "ui/screens.h"

#import <AppKit/AppKit.h>

#include <platform/ScopedPool.h>

namespace ui {

namespace {

NSScreen* firstScreen() {
  NSArray* screens = [NSScreen screens];
  return [screens count] ? [screens objectAtIndex:0] : nil;
}

}  // namespace

int backingScaleFactor() {
  static const int scale = [] {
    ScopedPool pool;
    NSScreen* screen = firstScreen();
    int s = screen ? (int)[screen backingScaleFactor] : 1;
    return s > 0 ? s : 1;
  }();
  return scale;
}

long screenNumber(NSScreen* screen) {
  return [[[screen deviceDescription] objectForKey:@"NSScreenNumber"] longValue];
}

NSScreen* screenWithNumber(int number) {
  NSArray* screens = [NSScreen screens];
  for (NSUInteger i = 0; i < [screens count]; ++i) {
    NSScreen* screen = [screens objectAtIndex:i];
    if ((int)screenNumber(screen) == number) return screen;
  }
  return nil;
}

// CoreGraphics is not there: the first screen is the main display.
NSRect mainDisplayBounds() {
  NSScreen* screen = firstScreen();
  return screen ? [screen frame] : NSZeroRect;
}

}  // namespace ui
