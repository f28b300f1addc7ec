#include "ui/controlText.h"

#import <AppKit/AppKit.h>

#include <platform/ScopedPool.h>

#include "ktutil/keyMapping.h"
#include "os/nsUtil.h"
#include "plat/mnemonic.h"
#include "ui/AttrString.h"

namespace ui {

namespace {

const int kLargestUnit = 0xffff;

void setPlainText(id control, NSString* text) {
  if ([control respondsToSelector:@selector(setTitle:)])
    [control setTitle:text];
  else if ([control respondsToSelector:@selector(setStringValue:)])
    [control setStringValue:text];
  else if ([control respondsToSelector:@selector(setLabel:)])
    [control setLabel:text];
}

}  // namespace

void setControlText(id control, const char* text) {
  ScopedPool pool;
  if (!text) text = "";
  if ([control isKindOfClass:[NSTextView class]]) {
    AttrString s(text, true);
    setControlAttributedText(control, s.get());
    return;
  }
  setPlainText(control, os::nsStringFromUtf8(text));
}

void setControlAttributedText(id control, NSAttributedString* text) {
  if ([control isKindOfClass:[NSTextView class]]) {
    NSTextView* view = control;
    [[view textStorage] setAttributedString:text];
    [view setSelectedRange:NSMakeRange(0, 0)];
  } else if ([control respondsToSelector:@selector(setAttributedTitle:)]) {
    [control setAttributedTitle:text];
  } else {
    setPlainText(control, [text string]);
  }
}

int mnemonicChar(char* label) {
  int c = label ? plat::stripMnemonic(label, nullptr) : 0;
  return c ? ktutil::toLowerChar(unsigned(c)) : 0;
}

int setMnemonicKeyEquivalent(id item, char* label, bool apply) {
  int c = mnemonicChar(label);
  if (c && c <= kLargestUnit && apply && [item respondsToSelector:@selector(setKeyEquivalent:)]) {
    ScopedPool pool;
    unichar unit = (unichar)c;
    [item setKeyEquivalent:[NSString stringWithCharacters:&unit length:1]];
  }
  return c;
}

}  // namespace ui
