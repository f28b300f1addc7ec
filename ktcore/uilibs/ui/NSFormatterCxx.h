// A formatter that lets C++ code filter and refuse what is typed into a text
// control, through a bridge object that the holder attaches and detaches.
#ifndef UI_NSFORMATTERCXX_H
#define UI_NSFORMATTERCXX_H

#include "plat/String.h"

#ifdef __OBJC__
#import <Foundation/NSFormatter.h>

@class NSControl;
@class NSText;
@class NSFormatterOC;

namespace ui {

class NSFormatterCxx {
public:
  class Callback {
  public:
    virtual ~Callback() {}
    // The text to show instead of partial, or null to keep it as typed.
    virtual plat::String filter(const char* partial, NSControl* control) = 0;
    virtual bool isValid(const char* partial, NSControl* control) = 0;
  };

  // Becomes control's formatter.
  NSFormatterCxx(Callback* callback, NSControl* control);
  // Takes the formatter off the control and clears its pointers, so a control
  // that outlives its owner never calls into it.
  ~NSFormatterCxx();
  NSFormatterCxx(const NSFormatterCxx&) = delete;
  NSFormatterCxx& operator=(const NSFormatterCxx&) = delete;

  NSFormatterOC* formatter() const { return formatter_; }

  // GNUstep tells the formatter of an edit only after the field editor shows
  // it, and after the delegate heard of it. A text field calls this first:
  // true when the formatter refused the edit and put the text back, so that
  // nothing is reported; a replacement is put into the editor.
  static bool refuseEdit(NSControl* control, NSText* editor);

private:
  NSFormatterOC* formatter_;
};

}  // namespace ui

@interface NSFormatterOC : NSFormatter {
@public
  ui::NSFormatterCxx::Callback* cb;
  NSControl* ctrl;
@private
  // The accepted text of the edit under way and its selection.
  NSString* before_;
  NSRange beforeSelection_;
}
- (void)detach;
// The filter rule on one proposal: YES when accepted as typed; NO when refused,
// with *replacement the text to show instead, or nil to keep the original.
- (BOOL)checkProposed:(NSString*)proposed
             original:(NSString*)original
          replacement:(NSString**)replacement;
// Applies the rule to the editor's text; YES when it was refused and reverted.
- (BOOL)revertRefusedEditIn:(NSText*)editor;
@end
#endif

#endif
