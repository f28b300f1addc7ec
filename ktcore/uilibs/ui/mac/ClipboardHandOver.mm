#include "ui/ClipboardHandOver.h"

#import <AppKit/AppKit.h>

#include <platform/ScopedPool.h>

namespace ui {

namespace {

const int kNoWrite = -1;

// The change count that this process's last write of the general pasteboard
// made, and the text it wrote.
int ownWrite = kNoWrite;
std::string ownText;

}  // namespace

// The string on board, whole (a NUL in it too); false when there is none.
bool boardString(NSPasteboard* board, std::string* text) {
  NSData* utf8 = [[board stringForType:NSStringPboardType] dataUsingEncoding:NSUTF8StringEncoding];
  if (!utf8) return false;
  text->assign(static_cast<const char*>([utf8 bytes]), [utf8 length]);
  return true;
}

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
  if (now == countBefore || now == kNoWrite) return;
  ownWrite = kNoWrite;
  ownText.clear();
  ScopedPool pool;
  try {
    // Read back before anything else can write: what this process wrote.
    if (boardString([NSPasteboard generalPasteboard], &ownText) && pasteboardChangeCount() == now)
      ownWrite = now;
  } catch (...) {
  }
}

bool pasteboardText(const char* name, std::string* text) {
  ScopedPool pool;
  try {
    return boardString([NSPasteboard pasteboardWithName:[NSString stringWithUTF8String:name]],
                       text);
  } catch (...) {
    return false;
  }
}

OwnCopy pasteboardOwnCopy() {
  OwnCopy copy;
  if (ownWrite == kNoWrite) return copy;
  int now = pasteboardChangeCount();
  if (now != kNoWrite && now != ownWrite) return copy;
  copy.state = now == kNoWrite ? OwnCopy::Unanswered : OwnCopy::Held;
  copy.text = ownText;
  return copy;
}

}  // namespace ui
