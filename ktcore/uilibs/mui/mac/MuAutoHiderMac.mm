#include "mui/mac/MuAutoHiderMac.h"

#import <AppKit/AppKit.h>

#include "mui/mac/MuButtonMac.h"
#include "mui/mac/MuCommonMac.h"
#include "mui/mac/MuFrameMac.h"

namespace mui {

MuAutoHider* MuAutoHiderMac::factory(const char* name, const rfb::Point* size, int orientation,
                                     int inset, ui::AutoHider::Callback* callback) {
  return new MuAutoHiderMac(name, size, orientation, inset, callback);
}

MuAutoHiderMac::MuAutoHiderMac(const char* name, const rfb::Point* size, int orientation, int inset,
                               ui::AutoHider::Callback* callback)
    : MuAutoHider(callback),
      frame_(new MuFrameMac(nullptr, name, nullptr, MuFrame::Bordered)),
      default_(nullptr),
      cancel_(nullptr) {
  hider_.reset(
      new ui::NSViewAutoHider(MuCommonMac::viewOf(frame_.get(), true), orientation, inset, this));
  registration_.reset(new Mui::Registration(frame_.get()));
  frame_->setBackground("contentBg");
  if (size) frame_->setSize(*size);
  frame_->relayout();
  frame_->setShown(true);
  setAnimator(hider_.get());
}

MuAutoHiderMac::~MuAutoHiderMac() {
  registration_.reset();
  hider_.reset();
  frame_.reset();
}

MuElement* MuAutoHiderMac::getFrame() { return frame_.get(); }

void MuAutoHiderMac::attachToWindow(NativeWindow window) {
  if (!window) {
    hider_->setContainer(nil);
    updateDefaultButton();
    return;
  }
  hider_->setContainer([(NSWindow*)window contentView]);
  updateDefaultButton();
  hider_->reapply();
}

void MuAutoHiderMac::setMargins(rfb::Point margins) { frame_->setMargins(margins); }

void MuAutoHiderMac::setButton(int which, MuElement* button) {
  if (which == MuDialog::Return)
    default_ = button;
  else
    cancel_ = button;
  updateDefaultButton();
}

void MuAutoHiderMac::updateDefaultButton() {
  MuButtonMac* button = dynamic_cast<MuButtonMac*>(default_);
  NSWindow* window = [MuCommonMac::viewOf(frame_.get(), true) window];
  if (button && window) [window setDefaultButtonCell:[button->view() cell]];
}

}  // namespace mui
