// A flipped view that hands its mouse events to a mouse handler first. Objective-C++ only.
#ifndef MUI_MAC_NSVIEWWITHHANDLEROC_H
#define MUI_MAC_NSVIEWWITHHANDLEROC_H

#ifdef __OBJC__
#include "ui/FlippedViews.h"

namespace ui {
class MouseHandlerMac;
}

// Presses, drags, moves and releases reach AppKit only when the handler took them;
// entering, leaving and right clicks only when it did not. Without a handler every event
// goes to AppKit.
@interface NSViewWithHandlerOC : NSViewFlipped {
  ui::MouseHandlerMac* handler;
}
- (void)setHandler:(ui::MouseHandlerMac*)handler;
- (ui::MouseHandlerMac*)handler;
@end
#endif

#endif
