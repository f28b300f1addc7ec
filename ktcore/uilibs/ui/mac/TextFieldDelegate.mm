#include "ui/TextFieldDelegate.h"

#import <AppKit/AppKit.h>

#include "plat/LogSrc.h"
#include "ui/mac/logUnhandled.h"

namespace {

plat::LogSrc textFieldLog("TextFieldDelegate");

}  // namespace

@implementation TextFieldDelegateOC

- (void)controlTextDidChange:(NSNotification*)notification {
  ui::TextFieldDelegate* d = cxx;
  if (!d) return;
  NSControl* field = [notification object];
  ui::logUnhandled(textFieldLog, [&] { d->textChanged(field); });
}

- (void)controlTextDidEndEditing:(NSNotification*)notification {
  if (cxx) cxx->editingEnded([notification object]);
}

@end

namespace ui {

TextFieldDelegateCxx::TextFieldDelegateCxx(TextFieldDelegate* delegate, NSTextField* field)
    : bridge_([[TextFieldDelegateOC alloc] init]), field_(field) {
  bridge_->cxx = delegate;
  [field_ setDelegate:(id)bridge_];
}

TextFieldDelegateCxx::~TextFieldDelegateCxx() {
  if (field_ && [field_ delegate] == (id)bridge_) [field_ setDelegate:nil];
  bridge_->cxx = nullptr;
  [bridge_ release];
}

}  // namespace ui
