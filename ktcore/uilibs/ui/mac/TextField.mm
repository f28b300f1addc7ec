#include "ui/TextField.h"

#import <AppKit/AppKit.h>

#include "ui/NSFormatterCxx.h"
#include "ui/viewUtil.h"

// GNUstep reports an edit to the delegate before its formatter may refuse it,
// and answers the value from before the edit while the field is being edited.
// Both fields put a refused edit back before anyone hears of it, and take the
// text being edited into their value first, as AppKit does.
#define KT_TEXT_FIELD_EDITING                                         \
  -(void)textDidChange : (NSNotification*)notification {              \
    if (!ui::NSFormatterCxx::refuseEdit(self, [notification object])) \
      [super textDidChange:notification];                             \
  }                                                                   \
  -(NSString*)stringValue {                                           \
    if ([self currentEditor]) [self validateEditing];                 \
    return [super stringValue];                                       \
  }                                                                   \
  -(id)objectValue {                                                  \
    if ([self currentEditor]) [self validateEditing];                 \
    return [super objectValue];                                       \
  }

@implementation TextFieldOC
KT_TEXT_FIELD_EDITING
@end

@implementation TextFieldSecureOC
KT_TEXT_FIELD_EDITING
@end

namespace ui {

TextField::TextField(bool secure) : plain_(nil), secure_(nil) {
  if (secure) {
    secure_ = [[TextFieldSecureOC alloc] initWithFrame:ui::kInitialViewFrame];
    secure_->cxx = this;
  } else {
    plain_ = [[TextFieldOC alloc] initWithFrame:ui::kInitialViewFrame];
    plain_->cxx = this;
  }
}

TextField::~TextField() {
  if (plain_) {
    plain_->cxx = nullptr;
    [plain_ release];
  }
  if (secure_) {
    secure_->cxx = nullptr;
    [secure_ release];
  }
}

NSTextField* TextField::field() const {
  return plain_ ? static_cast<NSTextField*>(plain_) : static_cast<NSTextField*>(secure_);
}

}  // namespace ui
