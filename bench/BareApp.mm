// The start-up benchmark's anchors: a bare GNUstep application that opens one
// empty window of the application window's size and runs until it is ended.
// With "-like-application" it first drops ImageMagick's image representation,
// as the application's own application object does, so that the two load the
// same image support; without it GNUstep's defaults stand. Ends on SIGTERM.
#import <AppKit/AppKit.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
const char kLikeApplication[] = "-like-application";
int terminatePipe[2] = {-1, -1};

// Only async-signal-safe calls. GNUstep's own handler asks the application to
// terminate at once, which it ignores until its loop runs: a signal at the
// window, before the loop, would be lost.
void onTerminate(int) {
  int saved = errno;
  const char byte = 0;
  if (write(terminatePipe[1], &byte, 1) < 0) {
  }
  errno = saved;
}
}  // namespace

// Terminates the application once its loop finds the pipe readable.
@interface BareTerminator : NSObject <RunLoopEvents>
@end

@implementation BareTerminator
- (void)receivedEvent:(void*)data
                 type:(RunLoopEventType)type
                extra:(void*)extra
              forMode:(NSString*)mode {
  [NSApp terminate:nil];
}
@end

int main(int argc, char** argv) {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  if (argc > 1 && strcmp(argv[1], kLikeApplication) == 0) {
    Class magick = NSClassFromString(@"GSImageMagickImageRep");
    if (magick) [NSImageRep unregisterImageRepClass:magick];
  }
  [NSApplication sharedApplication];
  // After the back end, which installs its own handler.
  BareTerminator* terminator = [[BareTerminator alloc] init];
  if (pipe(terminatePipe) == 0) {
    fcntl(terminatePipe[1], F_SETFL, O_NONBLOCK);
    [[NSRunLoop currentRunLoop] addEvent:(void*)(intptr_t)terminatePipe[0]
                                    type:ET_RDESC
                                 watcher:terminator
                                 forMode:NSDefaultRunLoopMode];
    signal(SIGTERM, onTerminate);
  }
  NSRect frame = NSMakeRect(100, 100, 667, 759);
  NSWindow* window = [[NSWindow alloc] initWithContentRect:frame
                                                 styleMask:NSTitledWindowMask | NSClosableWindowMask
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
  [window setTitle:@"bare"];
  [window makeKeyAndOrderFront:nil];
  [NSApp run];
  [window release];
  [terminator release];
  [pool release];
  return EXIT_SUCCESS;
}
