#include "mui/mac/MuButtonHyperlinkMac.h"

#import <AppKit/AppKit.h>

#include <cstring>
#include <vector>

#include "ktutil/keyEvent.h"
#include "ktutil/keyMapping.h"
#include "mui/MuObserver.h"
#include "mui/mac/MuCommonMac.h"
#include "ui/AttrString.h"
#include "ui/controlText.h"
#include "ui/desktopItems.h"

namespace mui {

MuButtonHyperlinkMac::MuButtonHyperlinkMac(MuContainer* parent, const char* name, const char* label,
                                           int style, unsigned flags, int option)
    : MuButton(parent, name, label, style, flags, option),
      text_(new ui::TextView(this, true, true)),
      delegate_(new ui::TextViewDelegateCxx(this, text_->view())) {
  text_->focusRing = true;
  [text_->view() setAlignment:NSLeftTextAlignment];
  plat::String initial(getLabel());
  storeLabel(nullptr);
  setLabel(initial.c_str());
  setPeer(new MuCommonMac(this, text_->view(), rfb::Point(), rfb::Point()));
}

MuButtonHyperlinkMac::~MuButtonHyperlinkMac() {
  delegate_.reset();  // takes itself out of the text view and clears its back pointer
  text_.reset();
}

void MuButtonHyperlinkMac::setLabel(const char* label) {
  MuButton::setLabel(label);
  const char* stored = getLabel();
  if (!stored) stored = "";
  std::vector<char> text(stored, stored + strlen(stored) + 1);
  ui::mnemonicChar(text.data());
  ui::AttrString attributed(text.data(), true, 0);
  attributed.setLink("", text.data(), "linkText");
  ui::setControlAttributedText(text_->view(), attributed.get());
}

int MuButtonHyperlinkMac::getPreferredWidth(int height) { return text_->widthForHeight(height); }

int MuButtonHyperlinkMac::getPreferredHeight(int width) { return text_->heightForWidth(width); }

void MuButtonHyperlinkMac::enabledStateChanged() {
  // A disabled link must not be clickable nor selectable on screen either.
  [text_->view() setSelectable:active() ? YES : NO];
}

void MuButtonHyperlinkMac::click() {
  if (active()) notifyObservers(this, MuObserver::Clicked);
}

void MuButtonHyperlinkMac::linkActivated(id) { click(); }

bool MuButtonHyperlinkMac::keepSelection(NSTextView*, NSArray*, NSArray*) { return true; }

bool MuButtonHyperlinkMac::acceptsFirstResponder(ui::TextView*) {
  if (getButtonFlags() & NoFocus) return false;
  return ui::isFullKeyboardAccessEnabled();
}

bool MuButtonHyperlinkMac::canBecomeKeyView(ui::TextView* view) {
  return acceptsFirstResponder(view);
}

bool MuButtonHyperlinkMac::keyDown(ui::TextView*, NSEvent* event) {
  if (ktutil::virtualKeyCode(event) != ktutil::vk::Space) return false;
  click();
  return true;
}

}  // namespace mui
