#include "ui/ClipboardHandOver.h"

#import <AppKit/AppKit.h>

#include <platform/ScopedPool.h>

#include <algorithm>

#include "xclient/Clock.h"

// GNUstep's proxy of the pasteboard server, whose connection bounds each call,
// and a pasteboard's proxy of its object in that server.
@interface NSPasteboard (WyxServerProxy)
+ (id)_pbs;
- (id)_target;
@end

// The change count as the pasteboard last had it from its server (its own
// declaration's answer after a write), without asking the server again.
@interface NSPasteboard (WyxKnownCount)
- (int)wyxKnownChangeCount;
@end

@implementation NSPasteboard (WyxKnownCount)
- (int)wyxKnownChangeCount {
  return changeCount;
}
@end

namespace ui {

namespace {

const int kNoWrite = -1;
const double kMsPerSecond = 1000.0;
// GNUstep's own bound on each answer of the pasteboard server, kept for the
// calls made while the program runs.
const double kServerAnswerSeconds = 2.0;

// The change count that this process's last write of the general pasteboard
// made, and the text it wrote once known.
int ownWrite = kNoWrite;
bool ownTextKnown = false;
std::string ownText;
bool readBackRefused = false;
ui::PasteboardWriteHook pasteboardWritten = nullptr;

// The general pasteboard, kept for the process's life: GNUstep gives a write
// the same object while it lives, and each lookup of it asks the server twice.
NSPasteboard* generalBoard = nil;

// Looked up anew (the server's object may have changed); raises when the
// server cannot be reached.
NSPasteboard* lookUpGeneralBoard() {
  NSPasteboard* board = [NSPasteboard generalPasteboard];
  if (board != generalBoard) {
    [generalBoard release];
    generalBoard = [board retain];
  }
  return board;
}

// The connection to the pasteboard server that holds the general pasteboard;
// nil when there is none or it is not remote.
NSConnection* generalBoardConnection() {
  id target = [generalBoard _target];
  return target && [target isProxy] ? [(NSDistantObject*)target connectionForProxy] : nil;
}

// The server of the general pasteboard has gone (its connection has died).
// Nothing is sent to it then: a lookup would start a new one.
bool generalBoardServerGone() {
  NSConnection* connection = generalBoardConnection();
  return connection && ![connection isValid];
}

// The server's count for the general pasteboard as kept; kNoWrite when it does
// not answer or has gone.
int serverChangeCount() {
  if (!generalBoard || generalBoardServerGone()) return kNoWrite;
  try {
    return int([generalBoard changeCount]);
  } catch (...) {
    return kNoWrite;
  }
}

// For its life, each answer of the pasteboard server is waited for until
// deadline (xclient::nowMs), however short or long that is.
class ServerAnswersBy {
public:
  explicit ServerAnswersBy(double deadline) {
    // A server that cannot be reached raises in the calls that follow.
    try {
      connection_ = generalBoardConnection();
      id server = connection_ ? nil : [NSPasteboard _pbs];
      if (server && [server isProxy]) connection_ = [(NSDistantObject*)server connectionForProxy];
      if (!connection_) return;
      double seconds = std::max(0.0, (deadline - xclient::nowMs()) / kMsPerSecond);
      [connection_ setReplyTimeout:seconds];
      [connection_ setRequestTimeout:seconds];
    } catch (...) {
      connection_ = nil;
    }
  }
  ~ServerAnswersBy() {
    [connection_ setReplyTimeout:kServerAnswerSeconds];
    [connection_ setRequestTimeout:kServerAnswerSeconds];
  }
  ServerAnswersBy(const ServerAnswersBy&) = delete;
  ServerAnswersBy& operator=(const ServerAnswersBy&) = delete;

private:
  NSConnection* connection_ = nil;
};

// The string on board, whole (a NUL in it too); false when there is none.
bool boardString(NSPasteboard* board, std::string* text) {
  NSData* utf8 = [[board stringForType:NSStringPboardType] dataUsingEncoding:NSUTF8StringEncoding];
  if (!utf8) return false;
  text->assign(static_cast<const char*>([utf8 bytes]), [utf8 length]);
  return true;
}

// The general pasteboard's string while its count is still count.
bool readOwnText(int count) {
  if (readBackRefused || !generalBoard || generalBoardServerGone()) return false;
  ScopedPool pool;
  try {
    std::string text;
    if (!boardString(generalBoard, &text) || serverChangeCount() != count) return false;
    ownText = text;
    ownTextKnown = true;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

int pasteboardChangeCount() {
  ScopedPool pool;
  // The lookup brings the kept pasteboard's count up to date; a server that
  // does not answer leaves it as last known, which only a write changes.
  try {
    lookUpGeneralBoard();
  } catch (...) {
  }
  return generalBoard ? [generalBoard wyxKnownChangeCount] : kNoWrite;
}

void notePasteboardWrite(int countBefore, const std::string* written) {
  if (pasteboardWritten) pasteboardWritten();
  // The count the write's own declaration was answered with. Asking the
  // server again fails under load: one still busy with the copy (storing
  // megabytes, serving them to a reader) answers later than GNUstep waits, and
  // the write would go unnoted.
  int now = kNoWrite;
  if (generalBoard) {
    now = [generalBoard wyxKnownChangeCount];
  } else {
    ScopedPool pool;
    try {
      now = [lookUpGeneralBoard() wyxKnownChangeCount];
    } catch (...) {
    }
  }
  if (now == countBefore || now == kNoWrite) return;
  ownWrite = now;
  if (readBackRefused) written = nullptr;
  ownTextKnown = written != nullptr;
  ownText = written ? *written : std::string();
  // Read back before anything else can write: what this process wrote. A
  // large text under load can take the server longer than it is waited for
  // now; the hand-over then asks again.
  if (!ownTextKnown) readOwnText(now);
}

bool pasteboardText(const char* name, double deadline, std::string* text) {
  ScopedPool pool;
  try {
    ServerAnswersBy bound(deadline);
    return boardString([NSPasteboard pasteboardWithName:[NSString stringWithUTF8String:name]],
                       text);
  } catch (...) {
    return false;
  }
}

OwnCopy pasteboardOwnCopy(double deadline) {
  OwnCopy copy;
  if (ownWrite == kNoWrite) return copy;
  ScopedPool pool;
  ServerAnswersBy bound(deadline);
  int now = serverChangeCount();
  if (now == kNoWrite)
    copy.state = generalBoardServerGone() ? OwnCopy::Gone : OwnCopy::Unanswered;
  else if (now != ownWrite)
    copy.state = OwnCopy::Replaced;
  else
    copy.state = ownTextKnown || readOwnText(now) ? OwnCopy::Held : OwnCopy::Unanswered;
  copy.text = ownText;
  copy.known = ownTextKnown;
  return copy;
}

void setReadBackRefused(bool refused) { readBackRefused = refused; }

void setPasteboardWriteHook(PasteboardWriteHook hook) { pasteboardWritten = hook; }

}  // namespace ui
