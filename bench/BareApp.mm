// The start-up benchmark's anchor: a bare GNUstep application that opens one
// empty window of the application window's size and runs until killed.
#import <AppKit/AppKit.h>

#include <cstdlib>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  [NSApplication sharedApplication];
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
