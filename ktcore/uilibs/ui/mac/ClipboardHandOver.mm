#include "ui/ClipboardHandOver.h"

#import <AppKit/AppKit.h>

#include <platform/ScopedPool.h>

#include <algorithm>

#include "xclient/Clock.h"

// GNUstep's proxy of the pasteboard server, whose connection bounds each call.
@interface NSPasteboard (WyxServerProxy)
+ (id)_pbs;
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

// For its life, each answer of the pasteboard server is waited for until
// deadline (xclient::nowMs), however short or long that is.
class ServerAnswersBy {
public:
  explicit ServerAnswersBy(double deadline) {
    // A server that cannot be reached raises in the calls that follow.
    try {
      id server = [NSPasteboard _pbs];
      if (!server || ![server isProxy]) return;
      connection_ = [(NSDistantObject*)server connectionForProxy];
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
  if (readBackRefused) return false;
  ScopedPool pool;
  try {
    std::string text;
    if (!boardString([NSPasteboard generalPasteboard], &text) || pasteboardChangeCount() != count)
      return false;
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
  // A pasteboard server that has gone raises; nothing is then known to be ours.
  try {
    return int([[NSPasteboard generalPasteboard] changeCount]);
  } catch (...) {
    return kNoWrite;
  }
}

void notePasteboardWrite(int countBefore, const std::string* written) {
  int now = pasteboardChangeCount();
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
  int now = pasteboardChangeCount();
  if (now != kNoWrite && now != ownWrite) return copy;
  bool answered = now != kNoWrite && (ownTextKnown || readOwnText(now));
  copy.state = answered ? OwnCopy::Held : OwnCopy::Unanswered;
  copy.text = ownText;
  copy.known = ownTextKnown;
  return copy;
}

void setReadBackRefused(bool refused) { readBackRefused = refused; }

}  // namespace ui
