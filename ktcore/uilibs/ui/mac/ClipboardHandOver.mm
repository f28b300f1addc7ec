#include "ui/ClipboardHandOver.h"

#import <AppKit/AppKit.h>

#include <platform/ScopedPool.h>

namespace ui {

namespace {

// The name the pasteboard server registers under; GNUstep's message-port name
// server keeps a file per name (the name in base64) holding the port's socket
// and, on the next line, the registering process.
NSString* const kPasteboardServerName = @"GNUstepGSPasteboardServer";
const NSUInteger kPidLine = 1;
const int kNoWrite = -1;

// The change count that this process's last write of the general pasteboard made.
int ownWrite = kNoWrite;

}  // namespace

int pasteboardChangeCount() {
  ScopedPool pool;
  // A pasteboard server that has gone raises; nothing is then known to be ours.
  try {
    return int([[NSPasteboard generalPasteboard] changeCount]);
  } catch (...) {
    return kNoWrite;
  }
}

void notePasteboardWrite(int countBefore) {
  int now = pasteboardChangeCount();
  if (now != countBefore) ownWrite = now;
}

bool pasteboardHoldsOwnWrite() {
  return ownWrite != kNoWrite && pasteboardChangeCount() == ownWrite;
}

int pasteboardServerPid() {
  ScopedPool pool;
  NSData* name = [kPasteboardServerName dataUsingEncoding:NSUTF8StringEncoding];
  NSString* path = [NSString
      pathWithComponents:[NSArray arrayWithObjects:NSTemporaryDirectory(), @"NSMessagePort",
                                                   @"names",
                                                   [name base64EncodedStringWithOptions:0], nil]];
  NSString* text = [NSString stringWithContentsOfFile:path
                                             encoding:NSUTF8StringEncoding
                                                error:NULL];
  NSArray* lines = [text componentsSeparatedByString:@"\n"];
  return [lines count] > kPidLine ? [[lines objectAtIndex:kPidLine] intValue] : 0;
}

}  // namespace ui
