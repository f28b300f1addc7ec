// The shell's text field: a plain or a secure AppKit field with a back pointer
// to its wrapper, which puts back an edit its formatter refuses before anyone
// hears of it.
#ifndef UI_TEXTFIELD_H
#define UI_TEXTFIELD_H

#ifdef __OBJC__
#import <AppKit/NSSecureTextField.h>
#import <AppKit/NSTextField.h>

namespace ui {
class TextField;
}

@interface TextFieldOC : NSTextField {
@public
  ui::TextField* cxx;
}
@end

@interface TextFieldSecureOC : NSSecureTextField {
@public
  ui::TextField* cxx;
}
@end

namespace ui {

class TextField {
public:
  explicit TextField(bool secure);
  virtual ~TextField();
  TextField(const TextField&) = delete;
  TextField& operator=(const TextField&) = delete;

  // Whichever field exists.
  NSTextField* field() const;
  TextFieldOC* plainField() const { return plain_; }
  TextFieldSecureOC* secureField() const { return secure_; }

private:
  TextFieldOC* plain_;
  TextFieldSecureOC* secure_;
};

}  // namespace ui
#endif

#endif
