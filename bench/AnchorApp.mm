#import <AppKit/AppKit.h>

#include "AnchorApp.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {
int terminatePipe[2] = {-1, -1};

// Only async-signal-safe calls.
void onTerminate(int) {
  int saved = errno;
  const char byte = 0;
  if (write(terminatePipe[1], &byte, 1) < 0) {
  }
  errno = saved;
}
}  // namespace

// Terminates the application once its loop finds the pipe readable.
@interface AnchorTerminator : NSObject <RunLoopEvents>
@end

@implementation AnchorTerminator
- (void)receivedEvent:(void*)data
                 type:(RunLoopEventType)type
                extra:(void*)extra
              forMode:(NSString*)mode {
  [NSApp terminate:nil];
}
@end

namespace anchor {

void dropImageMagickRep() {
  Class magick = NSClassFromString(@"GSImageMagickImageRep");
  if (magick) [NSImageRep unregisterImageRepClass:magick];
}

void terminateOnSigterm() {
  if (pipe(terminatePipe) != 0) return;
  fcntl(terminatePipe[1], F_SETFL, O_NONBLOCK);
  // Lives as long as the process.
  AnchorTerminator* terminator = [[AnchorTerminator alloc] init];
  [[NSRunLoop currentRunLoop] addEvent:(void*)(intptr_t)terminatePipe[0]
                                  type:ET_RDESC
                               watcher:terminator
                               forMode:NSDefaultRunLoopMode];
  signal(SIGTERM, onTerminate);
}

}  // namespace anchor
