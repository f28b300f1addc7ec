#include "testing/gui/TestWindow.h"

#import <AppKit/AppKit.h>

namespace kttest {

NSWindow* makeWindow(NSRect frame, NSView* contentView, Class cls) {
  NSWindow* window =
      [[(cls ? cls : [NSWindow class]) alloc] initWithContentRect:frame
                                                        styleMask:NSBorderlessWindowMask
                                                          backing:NSBackingStoreBuffered
                                                            defer:NO];
  [window setReleasedWhenClosed:NO];
  if (contentView) [window setContentView:contentView];
  return window;
}

void closeWindow(NSWindow* window) {
  [window close];
  [window release];
}

}  // namespace kttest
