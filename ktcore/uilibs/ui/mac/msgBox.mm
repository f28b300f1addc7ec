#include "ui/msgBox.h"

#import <AppKit/AppKit.h>

#include <platform/ScopedPool.h>

#include "loc/Localize.h"
#include "os/AppInfo.h"
#include "os/nsUtil.h"
#include "plat/DString.h"
#include "ui/AppLoop.h"
#include "ui/mac/AppLoopAppOC.h"
#include "ui/uiTranslations.h"

static ui::TranslationsInit translationsInit;

namespace {

// One call's state; the sheet's delegate reaches it through the context.
struct MsgBox {
  virtual ~MsgBox() { [alert release]; }

  NSAlert* alert = nil;
  int returnCode = 0;
  // The answer arrived: GNUstep's sheets end before beginSheet returns.
  bool done = false;
  // msgBox waits in a modal loop of its own for the parent.
  bool inParentLoop = false;
};

const int kFirstButton = NSAlertFirstButtonReturn;

NSString* translated(const char* key) {
  return os::nsStringFromUtf8(loc::translate(key, __FILE__, __LINE__, false));
}

}  // namespace

@interface NSAlertDelegateOC : NSObject
- (void)alertDidEnd:(NSAlert*)alert returnCode:(NSInteger)code contextInfo:(void*)context;
@end

@implementation NSAlertDelegateOC
- (void)alertDidEnd:(NSAlert*)alert returnCode:(NSInteger)code contextInfo:(void*)context {
  MsgBox* box = (MsgBox*)context;
  box->returnCode = (int)code;
  box->done = true;
  // Only msgBox's own loop is ended: any other modal loop that runs now is
  // one the message box was opened from.
  if (box->inParentLoop) {
    [NSApp stopModal];
    ui::AppLoopImpl::postWakeUp();
  }
}
@end

namespace ui {

bool msgBox(NSWindow* parent, const char* text, unsigned flags, const char* caption) {
  MsgBox box;
  box.alert = [[NSAlert alloc] init];

  plat::DString title;
  title.append(os::AppInfo::getDisplayNameStripped(true));
  if (caption) {
    if (title.length() > 0)
      title.append(" - ");
    title.append(caption);
  }
  NSString* titleText = os::nsStringFromUtf8(title.c_str());

  NSString* savedTitle = nil;
  if (parent) {
    savedTitle = [[parent title] retain];
    [parent setTitle:titleText];
    if (text)
      [box.alert setMessageText:os::nsStringFromUtf8(text)];
  } else {
    [box.alert setMessageText:titleText];
    if (text)
      [box.alert setInformativeText:os::nsStringFromUtf8(text)];
  }

  unsigned buttons = flags & kMsgBoxButtonMask;
  NSString* affirmative = translated(buttons == kMsgBoxYesNo ? "ui_button_yes" : "ui_button_ok");
  NSString* negative = nil;
  if (buttons == kMsgBoxOkCancel)
    negative = translated("ui_button_cancel");
  else if (buttons == kMsgBoxYesNo)
    negative = translated("ui_button_no");
  // The affirmative button's code follows from where it was added, also when
  // the negative-first flag comes without a negative button.
  int affirmativeCode = kFirstButton;
  if (negative && (flags & kMsgBoxNegativeFirst)) {
    [box.alert addButtonWithTitle:negative];
    [box.alert addButtonWithTitle:affirmative];
    affirmativeCode = kFirstButton + 1;
  } else {
    [box.alert addButtonWithTitle:affirmative];
    if (negative)
      [box.alert addButtonWithTitle:negative];
  }

  if (parent) {
    NSAlertDelegateOC* delegate = [[NSAlertDelegateOC alloc] init];
    [box.alert beginSheetModalForWindow:parent
                          modalDelegate:delegate
                         didEndSelector:@selector(alertDidEnd:returnCode:contextInfo:)
                            contextInfo:&box];
    if (!box.done) {
      box.inParentLoop = true;
      [NSApp runModalForWindow:parent];
      box.inParentLoop = false;
    }
    [delegate release];
  } else {
    box.returnCode = (int)[box.alert runModal];
  }

  if (savedTitle) {
    [parent setTitle:savedTitle];
    [savedTitle release];
  }
  return box.returnCode == affirmativeCode;
}

void errorBox(const char* text) {
  ScopedPool pool;
  // The shell's own class, so that a loop made later still finds it.
  [AppLoopAppOC sharedApplication];
  [NSApp activateIgnoringOtherApps:YES];
  msgBox(nil, text, kMsgBoxError | kMsgBoxOk, nullptr);
}

}  // namespace ui
