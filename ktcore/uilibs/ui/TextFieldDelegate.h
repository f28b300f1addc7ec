// The delegate of an AppKit text field, forwarded to a C++ interface through a
// bridge object that the holder attaches and detaches.
#ifndef UI_TEXTFIELDDELEGATE_H
#define UI_TEXTFIELDDELEGATE_H

#ifdef __OBJC__
#import <Foundation/NSObject.h>

@class NSControl;
@class NSTextField;
@class TextFieldDelegateOC;

namespace ui {

class TextFieldDelegate {
public:
  virtual ~TextFieldDelegate() {}
  // The user changed the text; field is the control.
  virtual void textChanged(NSControl* field) = 0;
  virtual void editingEnded(NSControl* field) = 0;
};

class TextFieldDelegateCxx {
public:
  // Becomes field's delegate (nothing for a null field).
  TextFieldDelegateCxx(TextFieldDelegate* delegate, NSTextField* field);
  ~TextFieldDelegateCxx();
  TextFieldDelegateCxx(const TextFieldDelegateCxx&) = delete;
  TextFieldDelegateCxx& operator=(const TextFieldDelegateCxx&) = delete;

  TextFieldDelegateOC* bridge() const { return bridge_; }

private:
  TextFieldDelegateOC* bridge_;
  NSTextField* field_;
};

}  // namespace ui

@interface TextFieldDelegateOC : NSObject {
@public
  ui::TextFieldDelegate* cxx;
}
@end
#endif

#endif
