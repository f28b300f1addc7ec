#include "mui/mac/MuSuperboxMac.h"

#import <AppKit/AppKit.h>

#include <cmath>

#include "ktutil/keyMapping.h"
#include "mui/mac/LabelledControl.h"
#include "mui/mac/MuCommonMac.h"
#include "os/NotificationRegister.h"
#include "ui/controlText.h"
#include "ui/viewUtil.h"

namespace mui {

namespace {

// Left, right and other mouse-down events of other applications.
const unsigned long long kOtherAppMouseDowns =
    (1ULL << NSLeftMouseDown) | (1ULL << NSRightMouseDown) | (1ULL << NSOtherMouseDown);
const rfb::Point kInset(0, -1);

bool isMouseDown(NSEvent* event) {
  NSEventType type = [event type];
  return type == NSLeftMouseDown || type == NSRightMouseDown || type == NSOtherMouseDown;
}

}  // namespace

MuSuperbox* MuSuperboxMac::factory(MuContainer* parent, const char* name, const char* label,
                                   Callback* callback, int popupHeight) {
  return new MuSuperboxMac(parent, name, label, callback, popupHeight);
}

MuSuperboxMac::MuSuperboxMac(MuContainer* parent, const char* name, const char* label,
                             Callback* callback, int popupHeight)
    : MuSuperbox(parent, name, label, callback, popupHeight),
      field_([[NSTextField alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]) {
  labelled_.reset(new LabelledControl(label, field_));
  delegate_.reset(new ui::TextFieldDelegateCxx(this, field_));
  [field_ setSelectable:YES];
  [field_ setEditable:YES];
  [[field_ cell] setUsesSingleLineMode:YES];
  MuCommonMac* peer = new MuCommonMac(this, labelled_->view(), kInset, kInset);
  labelled_->setInsets(peer, kInset, kInset);
  setPeer(peer);
  // GNUstep sends no application-deactivated event (its AppKit-defined subtype 2
  // means a window was resized): deactivation arrives as a notification only.
  resignActive_.reset(new os::NotificationRegister(this, [NSNotificationCenter defaultCenter],
                                                   NSApplicationDidResignActiveNotification));
  ui::AppEventFilter::setEnabled(true);
}

MuSuperboxMac::~MuSuperboxMac() {
  ui::AppEventFilter::setEnabled(false);
  resignActive_.reset();
  delegate_.reset();
  labelled_.reset();
  [field_ release];
}

const char* MuSuperboxMac::getText() {
  text_ = [[field_ stringValue] UTF8String];
  return text_.c_str();
}

void MuSuperboxMac::setText(const char* text) { ui::setControlText(field_, text); }

void MuSuperboxMac::setPlaceholder(const char* text) {
  [[field_ cell] setPlaceholderString:[NSString stringWithUTF8String:text ? text : ""]];
}

rfb::Rect MuSuperboxMac::getFieldRect() {
  NSRect f = [field_ frame];
  NSView* super = [field_ superview];
  if (super && ![super isFlipped]) f.origin.y = [super bounds].size.height - NSMaxY(f);
  int left = int(f.origin.x), top = int(f.origin.y);
  return rfb::Rect(left, top, int(f.origin.x + f.size.width), int(f.origin.y + f.size.height));
}

void MuSuperboxMac::setFocus() { MuCommonMac::focusView(this, field_); }

bool MuSuperboxMac::hasFocus() { return ui::viewHasFocus(field_); }

int MuSuperboxMac::getPreferredHeight(int width) {
  static const int fieldHeight = int(std::ceil(ui::defaultTextFieldSize().height));
  int labelled = labelled_->preferredHeight(width);
  return labelled > fieldHeight + 2 ? labelled : fieldHeight + 2;
}

void MuSuperboxMac::setLabelWidth(int labelWidth, int controlWidth) {
  labelled_->setWidths(labelWidth, controlWidth);
}

int MuSuperboxMac::getLabelWidth() { return labelled_->labelWidth(); }

void MuSuperboxMac::enabledStateChanged() {
  labelled_->setEnabled((getStateFlags() & (Disabled | Locked)) == 0);
}

void MuSuperboxMac::textChanged(NSControl*) {
  showPopup(true);
  notifyObservers(this, ValueChanged);
}

void MuSuperboxMac::editingEnded(NSControl*) {}

bool MuSuperboxMac::filterEvent(NSEvent* event) {
  NSWindow* window = [event window];
  if (window && window == [field_ window] && ui::viewHasFocus(field_) &&
      [event type] == NSKeyDown) {
    // GNUstep's key codes are X keycodes: the Mac virtual key comes from the character.
    int virtualKey =
        ktutil::virtualKeyForGnustepEvent([event keyCode], ui::keyEventCharacter(event));
    unsigned keysym = ktutil::keysymForKeyCode(virtualKey);
    if (keysym) return handleKey(int(keysym));
  }
  MuDialog* popup = getPopup();
  if (!popup->isShown()) return false;
  if (window && window == (NSWindow*)popup->getNativeWindow()) return false;
  if (isMouseDown(event)) {
    // The click that closes the popup reaches nothing else.
    showPopup(false);
    return true;
  }
  return [event type] == NSScrollWheel;
}

void MuSuperboxMac::notify(os::NotificationRegister*, NSNotification*) { showPopup(false); }

unsigned long long MuSuperboxMac::globalMonitorMask() { return kOtherAppMouseDowns; }

void MuSuperboxMac::globalEvent(NSEvent* event) {
  if (isMouseDown(event)) showPopup(false);
}

void MuSuperboxMac::menuTrackingBegan() { showPopup(false); }

}  // namespace mui
