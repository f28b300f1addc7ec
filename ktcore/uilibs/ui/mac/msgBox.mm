#include "ui/msgBox.h"

#import <AppKit/AppKit.h>

#include <platform/ScopedPool.h>

#include "loc/Localize.h"
#include "os/AppInfo.h"
#include "os/nsUtil.h"
#include "plat/DString.h"
#include "plat/displayParams.h"
#include "rfb/Rect.h"
#include "ui/NamedImageMac.h"
#include "ui/controlText.h"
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

const char* badgeName(unsigned flags) {
  switch (flags & ui::kMsgBoxBadgeMask) {
    case ui::kMsgBoxError:
      return "statusError";
    case ui::kMsgBoxQuestion:
      return "statusQuestion";
    case ui::kMsgBoxWarning:
      return "statusWarning";
    case ui::kMsgBoxInfo:
      return "statusInfo";
    default:
      return nullptr;
  }
}

// The application icon in the upper left of a 64-point square, the badge in its
// lower right. A Cocoa exception leaves the alert its standard icon.
void setBadgedIcon(NSAlert* alert, const char* badge) {
  const double kIconSize = 64, kAppIconSize = 48, kBadgeOffset = 32;
  const int kBadgeEighthsMm = 64;  // 8 mm: a whole number of pixels at any ppmm
  int badgePixels = kBadgeEighthsMm * plat::ppmm.getValue() / 8;
  NSImage* icon = [[NSImage alloc] initWithSize:NSMakeSize(kIconSize, kIconSize)];
  bool focused = false;
  @try {
    [icon lockFocus];
    focused = true;
    [[NSApp applicationIconImage]
        drawInRect:NSMakeRect(0, kIconSize - kAppIconSize, kAppIconSize, kAppIconSize)
          fromRect:NSZeroRect
         operation:NSCompositeSourceOver
          fraction:1.0];
    std::shared_ptr<ui::NamedImageMac> image;
    ui::NamedImageMac::get(image, badge, rfb::Point(badgePixels, badgePixels));
    [image->image() drawAtPoint:NSMakePoint(kBadgeOffset, 0)
                       fromRect:NSZeroRect
                      operation:NSCompositeSourceOver
                       fraction:1.0];
    [icon unlockFocus];
    focused = false;
    [alert setIcon:icon];
  } @catch (id e) {
    if (focused) [icon unlockFocus];
  }
  [icon release];
}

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
    if (title.length() > 0) title.append(" - ");
    title.append(caption);
  }

  NSString* savedTitle = nil;
  if (parent) {
    savedTitle = [[parent title] retain];
    ui::setControlText(parent, title.c_str());
    if (text) [box.alert setMessageText:os::nsStringFromUtf8(text)];
  } else {
    [box.alert setMessageText:os::nsStringFromUtf8(title.c_str())];
    if (text) [box.alert setInformativeText:os::nsStringFromUtf8(text)];
  }

  if (const char* badge = badgeName(flags)) setBadgedIcon(box.alert, badge);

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
    if (negative) [box.alert addButtonWithTitle:negative];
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
