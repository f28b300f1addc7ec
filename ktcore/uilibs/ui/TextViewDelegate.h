// The delegate of an AppKit text view (link clicks, selection changes),
// forwarded to a C++ interface through a bridge object that the holder
// attaches and detaches.
#ifndef UI_TEXTVIEWDELEGATE_H
#define UI_TEXTVIEWDELEGATE_H

#ifdef __OBJC__
#import <Foundation/NSObject.h>

@class NSArray;
@class NSTextView;
@class TextViewDelegateOC;

namespace ui {

class TextViewDelegate {
public:
  virtual ~TextViewDelegate() {}
  virtual void linkActivated(id link) = 0;
  // True when the click was handled; by default the link is activated.
  virtual bool clickedOnLink(NSTextView* view, id link, NSUInteger index) {
    linkActivated(link);
    return true;
  }
  // True keeps the current selection instead of the proposed one; the arrays
  // hold NSValue ranges.
  virtual bool keepSelection(NSTextView* view, NSArray* current, NSArray* proposed) = 0;
};

class TextViewDelegateCxx {
public:
  // Becomes view's delegate (nothing for a null view).
  TextViewDelegateCxx(TextViewDelegate* delegate, NSTextView* view);
  ~TextViewDelegateCxx();
  TextViewDelegateCxx(const TextViewDelegateCxx&) = delete;
  TextViewDelegateCxx& operator=(const TextViewDelegateCxx&) = delete;

  TextViewDelegateOC* bridge() const { return bridge_; }

private:
  TextViewDelegateOC* bridge_;
  NSTextView* view_;
};

}  // namespace ui

@interface TextViewDelegateOC : NSObject {
@public
  ui::TextViewDelegate* cxx;
}
- (NSArray*)textView:(NSTextView*)view
    willChangeSelectionFromCharacterRanges:(NSArray*)current
                         toCharacterRanges:(NSArray*)proposed;
@end
#endif

#endif
