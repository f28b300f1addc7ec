#include "mui/mac/MuButtonMac.h"

#import <AppKit/AppKit.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ktutil/nineSlice.h"
#include "mui/Mui.h"
#include "mui/MuObserver.h"
#include "mui/mac/MuButtonHyperlinkMac.h"
#include "mui/mac/MuCommonMac.h"
#include "plat/backingScale.h"
#include "rfb/composite.h"
#include "ui/AttrString.h"
#include "ui/ImageRepPixelBuffer.h"
#include "ui/SysColorsMac.h"
#include "ui/controlText.h"
#include "ui/desktopItems.h"
#include "ui/viewUtil.h"

namespace {

const char kMenuArrow[] = " \xe2\x96\xbe";  // space, U+25BE
const rfb::Point kRoundedInset(5, 4);
const rfb::Point kSquareInset(2, 1);
// GNUstep fits a rounded bezel to its title with hardly more than the width of the
// round ends, so a long title runs into them: this much more room on each side.
const int kRoundedEndClearance = 6;
const NSUInteger kKeyEquivalentModifiers = NSCommandKeyMask | NSAlternateKeyMask | NSControlKeyMask;

}  // namespace

@implementation ButtonOC
- (BOOL)acceptsFirstResponder {
  return cxx && cxx->acceptsFocus();
}
// The window offers mnemonics with Alt taken off (WindowOC). Made the default
// button, this one's key equivalent is Return: its mnemonic still presses it.
- (BOOL)performKeyEquivalent:(NSEvent*)event {
  if ([super performKeyEquivalent:event]) return YES;
  if (!cxx || ![self isEnabled] || ![[self keyEquivalent] isEqualToString:@"\r"]) return NO;
  NSString* typed = [event charactersIgnoringModifiers];
  if ([typed length] != 1 || ([event modifierFlags] & kKeyEquivalentModifiers)) return NO;
  if (unsigned([typed characterAtIndex:0]) != cxx->mnemonic()) return NO;
  [self performClick:self];
  return YES;
}
- (void)mouseEntered:(NSEvent*)event {
  if (cxx) cxx->mouseInside(true);
}
- (void)mouseExited:(NSEvent*)event {
  if (cxx) cxx->mouseInside(false);
}
- (void)trackMouse {
  if (trackingTag) [self removeTrackingRect:trackingTag];
  trackingTag = [self addTrackingRect:[self bounds] owner:self userData:NULL assumeInside:NO];
}
- (void)setFrameSize:(NSSize)size {
  [super setFrameSize:size];
  if (trackingTag) [self trackMouse];
}
- (void)dealloc {
  if (trackingTag) [self removeTrackingRect:trackingTag];
  [super dealloc];
}
@end

namespace mui {

MuButton* MuButtonMac::factory(MuContainer* parent, const char* name, const char* label, int style,
                               unsigned flags, int option) {
  if (style == Hyperlink)
    return new MuButtonHyperlinkMac(parent, name, label, style, flags, option);
  return new MuButtonMac(parent, name, label, style, flags, option);
}

MuButtonMac::MuButtonMac(MuContainer* parent, const char* name, const char* label, int style,
                         unsigned flags, int option)
    : MuButton(parent, name, label, style, flags, option),
      view_([[ButtonOC alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]),
      mouseInside_(false) {
  view_->cxx = this;
  target_.reset(new ui::ActionCxx(this, view_));
  for (int s = 0; s < StateCount; s++) images_[s] = nil;
  setPeer(new MuCommonMac(this, view_, rfb::Point(), rfb::Point()));
  [view_ setBordered:framed()];
  if (style == Normal) {
    [view_ setShowsBorderOnlyWhileMouseInside:(flags & HoverBorder) != 0];
  } else if (style == Custom) {
    [view_ setImagePosition:NSImageOverlaps];
    [view_ setButtonType:NSMomentaryChangeButton];
  }
  // The stored label is the constructor's; the Cocoa title follows from it.
  plat::String initial(getLabel());
  storeLabel(nullptr);
  setLabel(initial.c_str());
  if (style == Custom) [view_ trackMouse];
}

MuButtonMac::~MuButtonMac() {
  for (int s = 0; s < StateCount; s++) [images_[s] release];
  target_.reset();
  view_->cxx = nullptr;
  [view_ release];
}

bool MuButtonMac::framed() const {
  return getButtonStyle() == Normal && !(getButtonFlags() & Borderless);
}

bool MuButtonMac::acceptsFocus() {
  if ((getButtonFlags() & NoFocus) || (getStateFlags() & (Disabled | Locked))) return false;
  return ui::isFullKeyboardAccessEnabled();
}

unsigned MuButtonMac::mnemonic() {
  std::string text(getLabel() ? getLabel() : "");
  return unsigned(ui::mnemonicChar(&text[0]));
}

void MuButtonMac::setShownImage(int state, NSImage* image) {
  [image retain];
  [images_[state] release];
  images_[state] = image;
}

void MuButtonMac::showImages() {
  NSImage* shown =
      mouseInside_ && images_[StateInside] ? images_[StateInside] : images_[StateNormal];
  [view_ setImage:shown];
  [view_ setAlternateImage:images_[StatePressed]];
}

void MuButtonMac::mouseInside(bool inside) {
  mouseInside_ = inside;
  showImages();
}

void MuButtonMac::applyImagePosition() {
  if (getButtonStyle() == Custom) return;
  bool hasImage = images_[StateNormal] != nil;
  const char* label = getLabel();
  bool hasLabel = label && *label;
  [view_ setImagePosition:!hasImage ? NSNoImage : hasLabel ? NSImageLeft : NSImageOnly];
  if (!framed()) return;
  [view_ setBezelStyle:hasImage ? NSRegularSquareBezelStyle : NSRoundedBezelStyle];
  rfb::Point inset = hasImage ? kSquareInset : kRoundedInset;
  static_cast<MuCommonMac*>(getPeer())->setInsets(inset, inset);
}

void MuButtonMac::setLabel(const char* label) {
  MuButton::setLabel(label);
  applyImagePosition();
  const char* stored = getLabel();
  std::vector<char> title(stored ? stored : "",
                          (stored ? stored : "") + strlen(stored ? stored : "") + 1);
  ui::setMnemonicKeyEquivalent(view_, title.data(), true);
  plat::DString text("%s%s", title.data(), (getButtonFlags() & MenuArrow) ? kMenuArrow : "");
  ui::AttrString attributed(text.c_str(), effectiveStyle(), nullptr);
  attributed.setAlignment(NSCenterTextAlignment);
  if (getStateFlags() & (Disabled | Locked)) attributed.setColor(ui::getNamedColor("disabledText"));
  ui::setControlAttributedText(view_, attributed.get());
  if (NSFont* font = attributed.attribute(NSFontAttributeName)) [view_ setFont:font];
}

void MuButtonMac::enabledStateChanged() {
  plat::String label(getLabel());
  setLabel(label.c_str());
}

void MuButtonMac::updateImages() {
  int scale = plat::backingScale;
  rfb::Point size = getSize();
  rfb::Point target(size.x * scale, size.y * scale);
  if (getButtonStyle() == Custom) {
    if (target.x >= 1 && target.y >= 1) {
      ktutil::Insets insets = {insetTopLeft_.x, insetTopLeft_.y, insetBottomRight_.x,
                               insetBottomRight_.y};
      for (int s = 0; s < StateCount; s++) {
        const rfb::PixelBuffer* pixels = records_[s].pixels();
        if (!pixels) {
          // A cleared state shows nothing rather than its old picture.
          setShownImage(s, nil);
          continue;
        }
        ui::ImageRepPixelBuffer buffer(rfb::Rect(0, 0, target.x, target.y));
        ktutil::drawNineSlice(insets, const_cast<rfb::PixelBuffer*>(pixels), &buffer,
                              buffer.getRect(), rfb::pixelOpCopy);
        setShownImage(s, buffer.nsImage(rfb::Point()));
      }
    }
  } else {
    StateImage& normal = records_[StateNormal];
    if (!normal.image() && normal.pixels())
      normal.setImage(ui::nsImageFromPixelBuffer(*normal.pixels(), rfb::Point()));
    setShownImage(StateNormal, normal.image());
  }
  showImages();
  applyImagePosition();
}

void MuButtonMac::setImage(const char* imageName, const rfb::Point& size, int state) {
  MuButton::setImage(imageName, size, state);
  records_[state].set(imageName, size, getButtonStyle() == Custom);
  updateImages();
}

void MuButtonMac::setImageBuffer(const rfb::PixelBuffer* pixels, bool takeOwnership, int state) {
  records_[state].setPixels(pixels, takeOwnership);
  updateImages();
}

void MuButtonMac::setImageInsets(const rfb::Point& topLeft, const rfb::Point& bottomRight) {
  int scale = plat::backingScale;
  storeInsets(rfb::Point(topLeft.x * scale, topLeft.y * scale),
              rfb::Point(bottomRight.x * scale, bottomRight.y * scale));
  updateImages();
}

void MuButtonMac::setSize(const rfb::Point& size) {
  MuButton::setSize(size);
  updateImages();
}

void MuButtonMac::styleChanged() {
  plat::String label(getLabel());
  storeLabel(nullptr);
  setLabel(label.c_str());
}

rfb::Point MuButtonMac::customSize() {
  int scale = plat::backingScale;
  NSSize title = [[view_ attributedTitle] size];
  int w = int(title.width) * scale + insetTopLeft_.x + insetBottomRight_.x;
  int h = int(title.height) * scale + insetTopLeft_.y + insetBottomRight_.y;
  if (const rfb::PixelBuffer* p = records_[StateNormal].pixels()) {
    w = std::max(w, p->width());
    h = std::max(h, p->height());
  }
  return rfb::Point(w / scale, h / scale);
}

int MuButtonMac::getPreferredWidth(int) {
  const char* label = getLabel();
  if (getButtonStyle() == Custom) return customSize().x;
  MuCommonMac* peer = static_cast<MuCommonMac*>(getPeer());
  int w = int(std::ceil(ui::sizeToFit(view_, true).width)) - peer->leadingInset().x -
          peer->trailingInset().x;
  if (framed() && label && *label) {
    if ([view_ bezelStyle] == NSRoundedBezelStyle) w += 2 * kRoundedEndClearance;
    w = std::max(w, metrics[Mui::ButtonMinWidth]);
  }
  return w;
}

int MuButtonMac::getPreferredHeight(int) {
  const char* label = getLabel();
  if (getButtonStyle() == Custom) return customSize().y;
  static const NSSize kDefault =
      ui::defaultButtonSize(NSMomentaryPushInButton, NSRoundedBezelStyle);
  double fitted = images_[StateNormal] ? ui::sizeToFit(view_, true).height : kDefault.height;
  int h = int(std::ceil(fitted));
  if (framed() && label && *label) h = std::max(h, metrics[Mui::ButtonHeight]);
  MuCommonMac* peer = static_cast<MuCommonMac*>(getPeer());
  return h - peer->leadingInset().y - peer->trailingInset().y;
}

void MuButtonMac::action(id) { notifyObservers(this, MuObserver::Clicked); }

}  // namespace mui
