#include "ui/TextViewDelegate.h"

#import <AppKit/AppKit.h>

#include "plat/LogSrc.h"
#include "ui/mac/logUnhandled.h"

namespace {

plat::LogSrc textViewLog("TextViewDelegate");

}  // namespace

@implementation TextViewDelegateOC

- (BOOL)textView:(NSTextView*)view clickedOnLink:(id)link atIndex:(NSUInteger)index {
  ui::TextViewDelegate* d = cxx;
  if (!d) return NO;
  bool handled = true;
  // A failed handler still counts as handled, so AppKit does not open the link too.
  ui::logUnhandled(textViewLog, [&] { handled = d->clickedOnLink(view, link, index); });
  return handled ? YES : NO;
}

- (NSArray*)textView:(NSTextView*)view
    willChangeSelectionFromCharacterRanges:(NSArray*)current
                         toCharacterRanges:(NSArray*)proposed {
  if (cxx && cxx->keepSelection(view, current, proposed)) return current;
  return proposed;
}

// The single-range form is the one GNUstep sends.
- (NSRange)textView:(NSTextView*)view
    willChangeSelectionFromCharacterRange:(NSRange)current
                         toCharacterRange:(NSRange)proposed {
  if (!cxx) return proposed;
  NSArray* currentRanges = [NSArray arrayWithObject:[NSValue valueWithRange:current]];
  NSArray* proposedRanges = [NSArray arrayWithObject:[NSValue valueWithRange:proposed]];
  return cxx->keepSelection(view, currentRanges, proposedRanges) ? current : proposed;
}

@end

namespace ui {

TextViewDelegateCxx::TextViewDelegateCxx(TextViewDelegate* delegate, NSTextView* view)
    : bridge_([[TextViewDelegateOC alloc] init]), view_(view) {
  bridge_->cxx = delegate;
  [view_ setDelegate:(id)bridge_];
}

TextViewDelegateCxx::~TextViewDelegateCxx() {
  if (view_ && [view_ delegate] == (id)bridge_) [view_ setDelegate:nil];
  bridge_->cxx = nullptr;
  [bridge_ release];
}

}  // namespace ui
