// Screens: the backing scale, screen numbers and the main display's bounds.
// Objective-C++ only beyond the backing scale.
#ifndef UI_SCREENS_H
#define UI_SCREENS_H

#ifdef __OBJC__
#import <Foundation/NSGeometry.h>
@class NSScreen;
#endif

namespace ui {

// Of the first screen, truncated; asked once, then kept.
int backingScaleFactor();

#ifdef __OBJC__
long screenNumber(NSScreen* screen);
// nil when no screen has that number.
NSScreen* screenWithNumber(int number);
// The main display (the first screen) in AppKit's bottom-up coordinates.
NSRect mainDisplayBounds();
#endif

}  // namespace ui

#endif
