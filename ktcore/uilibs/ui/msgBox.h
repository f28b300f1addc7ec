// A modal alert with the application's name, a text and one or two buttons.
#ifndef UI_MSGBOX_H
#define UI_MSGBOX_H

#ifdef __OBJC__
@class NSWindow;

namespace ui {

// Flags: the buttons in the low three bits, a status badge in bits 4 to 7,
// the negative button first (and default).
enum MsgBoxFlags : unsigned {
  kMsgBoxOk = 0,
  kMsgBoxOkCancel = 1,
  kMsgBoxYesNo = 4,
  kMsgBoxButtonMask = 7,
  kMsgBoxError = 0x10,
  kMsgBoxQuestion = 0x20,
  kMsgBoxWarning = 0x30,
  kMsgBoxInfo = 0x40,
  kMsgBoxBadgeMask = 0xf0,
  kMsgBoxNegativeFirst = 0x100,
};

// True when OK or Yes was chosen. With a parent the alert is a sheet on it
// and the parent's title shows the alert's title meanwhile. caption may be null.
bool msgBox(NSWindow* parent, const char* text, unsigned flags, const char* caption);
// An error alert without parent, the application made active first.
void errorBox(const char* text);

}  // namespace ui
#endif

#endif
