// The shell's text view: an AppKit text view with a back pointer to its
// wrapper, which measures its text and can draw a focus ring around it.
// Objective-C++ only.
#ifndef UI_TEXTVIEW_H
#define UI_TEXTVIEW_H

#ifdef __OBJC__
#import <AppKit/NSTextView.h>

#include "ui/TextMetrics.h"

namespace ui {
class TextView;
}

@interface TextViewOC : NSTextView {
@public
  ui::TextView* cxx;
}
// Marks the view for redisplay when flag is set; answers flag.
- (BOOL)repaintIf:(BOOL)flag;
@end

namespace ui {

class TextView {
public:
  class Callback {
  public:
    virtual bool acceptsFirstResponder(TextView* view) = 0;
    virtual bool canBecomeKeyView(TextView* view) = 0;
    // True consumes the key.
    virtual bool keyDown(TextView* view, NSEvent* event) = 0;
    virtual ~Callback() {}
  };

  // With plain set the view shows its text like a label.
  TextView(Callback* callback, bool selectable, bool plain);
  ~TextView();
  TextView(const TextView&) = delete;
  TextView& operator=(const TextView&) = delete;

  TextViewOC* view() const { return view_; }
  Callback* callback() const { return callback_; }
  NSTextStorage* textStorage() const;
  float lineFragmentPadding() const;
  int widthForHeight(int height) const;
  int heightForWidth(int width) const;
  // With the focus and focusRing set, a focus ring around the text's rectangle.
  void drawFocusRing();

  // Set by the owner to have the focus ring drawn.
  bool focusRing;

private:
  TextViewOC* view_;
  TextMetrics metrics_;
  Callback* callback_;
};

}  // namespace ui
#endif

#endif
