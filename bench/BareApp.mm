// The start-up benchmark's empty-window anchor: a plain AppKit program that
// opens one empty window of the application window's size and runs until it is
// ended, leaving out ImageMagick's image representation as the application
// does. What it costs, any GNUstep program that shows a window pays.
#import <AppKit/AppKit.h>

#include <cstdlib>

#include "AnchorApp.h"

int main() {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  anchor::dropImageMagickRep();
  [NSApplication sharedApplication];
  anchor::terminateOnSigterm();
  NSRect frame = NSMakeRect(100, 100, 667, 759);
  NSWindow* window = [[NSWindow alloc] initWithContentRect:frame
                                                 styleMask:NSTitledWindowMask | NSClosableWindowMask
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
  [window setTitle:@"bare"];
  [window makeKeyAndOrderFront:nil];
  [NSApp run];
  [window release];
  [pool release];
  return EXIT_SUCCESS;
}
