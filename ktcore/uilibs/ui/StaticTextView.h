// A light view for a label's text: it shows the text as a plain text view that cannot be
// selected would, but lays it out, measures and draws it with the thread's one shared
// text system instead of a text system of its own. Objective-C++ only.
#ifndef UI_STATICTEXTVIEW_H
#define UI_STATICTEXTVIEW_H

#ifdef __OBJC__
#import <AppKit/NSText.h>
#import <AppKit/NSView.h>

@class NSAttributedString;
@class NSColor;
@class NSMutableAttributedString;
@class NSMutableDictionary;

// Its height follows its text as a vertically resizable text view's does: whatever
// height a frame is given, it becomes the height the text takes at the frame's width,
// never less than the least height the view has had.
@interface StaticTextViewOC : NSView {
  NSMutableAttributedString* text_;
  // The attributes a text view would lay out an empty text's one line with: those of
  // the first character of the last text shown, with the alignment and colour set since.
  NSMutableDictionary* typing_;
  CGFloat leastHeight_;
}
// The text shown, changed in place by the setters below.
- (NSAttributedString*)text;
// Shows a copy of text; the height is fitted to it late in this pass of the run loop,
// or at once with sizeToFit.
- (void)setText:(NSAttributedString*)text;
- (void)sizeToFit;
// Over the whole text, as a text view's setters of the same names.
- (void)setAlignment:(NSTextAlignment)alignment;
- (void)setTextColor:(NSColor*)colour;
// The first character's colour; for an empty text, the colour set last.
- (NSColor*)textColor;
@end
#endif

#endif
