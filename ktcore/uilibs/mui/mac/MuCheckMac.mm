#include "mui/mac/MuCheckMac.h"

#import <AppKit/AppKit.h>

#include <cmath>
#include <cstring>

#include "mui/Mui.h"
#include "mui/mac/MuCommonMac.h"
#include "plat/String.h"
#include "ui/AttrString.h"
#include "ui/TextMetrics.h"
#include "ui/controlText.h"
#include "ui/viewUtil.h"

// Centres titles shorter than the frame vertically; taller ones start at the top.
@interface MuCheckMacCellOC : NSButtonCell
@end

@implementation MuCheckMacCellOC
- (NSRect)drawTitle:(NSAttributedString*)title withFrame:(NSRect)frame inView:(NSView*)view {
  // An empty title draws nothing: measuring and drawing it would only run
  // GNUstep's string drawing for each bare box of the window.
  if ([title length] == 0) return frame;
  NSDictionary* attributes = [title attributesAtIndex:0 effectiveRange:NULL];
  NSRect used = [[title string] boundingRectWithSize:frame.size
                                             options:NSStringDrawingUsesLineFragmentOrigin
                                          attributes:attributes];
  CGFloat offset = (frame.size.height - used.size.height) * 0.5;
  if (offset < 1) offset = 0;
  NSRect moved = frame;
  // The button is flipped in AppKit's sense when its view is: down is +y there.
  moved.origin.y += [view isFlipped] ? offset : -offset;
  [super drawTitle:title withFrame:moved inView:view];
  return frame;
}
@end

@interface MuCheckMacOC : NSButton
@end

@implementation MuCheckMacOC
+ (Class)cellClass {
  return [MuCheckMacCellOC class];
}
@end

namespace mui {

namespace {

const int kTrailingInset = 2;
const int kImageExtraHeight = 3;
const double kUnfitted = -1;

// Each measured when first needed: a window of check boxes alone never loads
// the radio button's images.
NSSize switchGlyphSize() {
  static NSSize size = ui::defaultButtonSize(NSSwitchButton, NSRoundedBezelStyle);
  return size;
}

NSSize radioGlyphSize() {
  static NSSize size = ui::defaultButtonSize(NSRadioButton, NSRoundedBezelStyle);
  return size;
}

bool hasPicture(const std::shared_ptr<ui::NamedImageMac>& image) {
  if (!image) return false;
  rfb::Point size = image->size();
  return size.x != 0 || size.y != 0;
}

// What AppKit fits a box of each style without title or picture to: only its
// glyph, the same for every such box (a row of permissions has two dozen), and
// measured through an attributed title, which is slow.
double bareFittedWidth[2] = {kUnfitted, kUnfitted};

}  // namespace

MuCheck* MuCheckMac::factory(MuContainer* parent, const char* name, const char* label, int style,
                             MuCheck* groupWith, const char* imageName) {
  return new MuCheckMac(parent, name, label, style, groupWith, imageName);
}

MuCheckMac::MuCheckMac(MuContainer* parent, const char* name, const char* label, int style,
                       MuCheck* groupWith, const char* imageName)
    : MuCheck(parent, name, label, style, groupWith, imageName),
      view_([[MuCheckMacOC alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]),
      fittedWidth_(kUnfitted),
      heightWidth_(kUnfitted),
      height_(0) {
  // GNUstep clips every view's drawing to its visible rectangle: nothing to switch on.
  actionTarget_.reset(new ui::ActionCxx(this, view_));
  [view_ setButtonType:style == Radio ? NSRadioButton : NSSwitchButton];
  // GNUstep draws a disabled box's glyph as an enabled one unless told.
  [[view_ cell] setImageDimsWhenDisabled:YES];
  storeLabel(nullptr);  // so that setLabel stores and shows it
  if (label)
    setLabel(label);
  else
    [view_ setTitle:@""];
  if (imageName) {
    plat::DString ind("ind-%s", imageName), off("off-%s", imageName), on("on-%s", imageName);
    ui::NamedImageMac::get(indeterminateImage_, ind.buf, rfb::Point());
    ui::NamedImageMac::get(offImage_, off.buf, rfb::Point());
    ui::NamedImageMac::get(onImage_, on.buf, rfb::Point());
    [[view_ cell] setHighlightsBy:NSNoCellMask];
    showStateImage();
  }
  setPeer(new MuCommonMac(this, view_, rfb::Point(style == Radio ? 1 : 2, 0),
                          rfb::Point(kTrailingInset, 0)));
}

MuCheckMac::~MuCheckMac() {
  actionTarget_.reset();
  [view_ release];
}

NSButton* MuCheckMac::button() const { return view_; }

void MuCheckMac::showStateImage() {
  NSInteger state = [view_ state];
  const std::shared_ptr<ui::NamedImageMac>& image = state == NSMixedState ? indeterminateImage_
                                                    : state == NSOffState ? offImage_
                                                                          : onImage_;
  if (!hasPicture(image)) return;
  [view_ setImage:image->image()];
  forgetMeasures();
}

void MuCheckMac::forgetMeasures() {
  fittedWidth_ = kUnfitted;
  heightWidth_ = kUnfitted;
}

char* MuCheckMac::plainTitle() const {
  char* title = plat::strDup(getLabel());
  ui::mnemonicChar(title);
  return title;
}

void MuCheckMac::setLabel(const char* label) {
  const char* old = getLabel();
  bool same = old ? (label && strcmp(old, label) == 0) : !label;
  if (same) return;
  storeLabel(label);
  forgetMeasures();
  if (!label) {
    [view_ setTitle:@""];
    return;
  }
  char* buf = plat::strDup(label);
  ui::setMnemonicKeyEquivalent(view_, buf, true);
  ui::setControlText(view_, buf);
  delete[] buf;
}

void MuCheckMac::styleChanged() {
  MuCheck::styleChanged();
  if (!getLabel()) return;
  char* title = plainTitle();
  ui::AttrString text(title, effectiveStyle(), "contentText");
  delete[] title;
  ui::setControlAttributedText(view_, text.get());
  forgetMeasures();
}

void MuCheckMac::setValue(bool on) {
  [view_ setAllowsMixedState:NO];
  [view_ setState:on ? NSOnState : NSOffState];
  showStateImage();
}

bool MuCheckMac::getValue() { return [view_ state] == NSOnState; }

void MuCheckMac::setIndeterminate() {
  [view_ setAllowsMixedState:YES];
  [view_ setState:NSMixedState];
  showStateImage();
}

bool MuCheckMac::isIndeterminate() { return [view_ state] == NSMixedState; }

void MuCheckMac::action(id) {
  // Once the user has decided, clicks only toggle between on and off.
  if ([view_ allowsMixedState] && [view_ state] != NSMixedState) [view_ setAllowsMixedState:NO];
  showStateImage();
  notifyObservers(this, ValueChanged);
}

void MuCheckMac::doubleAction(id) {}

bool MuCheckMac::isBare() const {
  const char* label = getLabel();
  return !(label && *label) && !indeterminateImage_ && !offImage_ && !onImage_;
}

int MuCheckMac::getPreferredWidth(int) {
  MuCommonMac* peer = static_cast<MuCommonMac*>(getPeer());
  if (fittedWidth_ == kUnfitted) {
    double* shared = isBare() ? &bareFittedWidth[getStyle() == Radio] : nullptr;
    if (shared && *shared != kUnfitted)
      fittedWidth_ = *shared;
    else
      fittedWidth_ = ui::sizeToFit(view_, true).width;
    if (shared) *shared = fittedWidth_;
  }
  return int(std::ceil(fittedWidth_ - peer->leadingInset().x - kTrailingInset)) + 1;
}

int MuCheckMac::getPreferredHeight(int width) {
  if (heightWidth_ != kUnfitted && width == heightWidth_) return height_;
  MuCommonMac* peer = static_cast<MuCommonMac*>(getPeer());
  int available = width - peer->leadingInset().x;
  bool withImage = hasPicture(offImage_);
  NSSize glyph;
  if (withImage) {
    rfb::Point s = offImage_->size();
    glyph = NSMakeSize(s.x, s.y);
  } else {
    glyph = getStyle() == Radio ? radioGlyphSize() : switchGlyphSize();
  }
  int textWidth = available - 2 - int(std::floor(glyph.width));
  ui::TextMetrics text(ui::TextMetrics::kLatestBehaviour);
  // No title measures 0 high: the attributed title is not worth making then.
  int height = isBare() ? 0 : text.heightForWidth([view_ attributedTitle], textWidth, 0);
  if (height < metrics[Mui::SectionGap]) height = metrics[Mui::SectionGap];
  if (withImage && height < int(std::ceil(glyph.height)) + kImageExtraHeight)
    height = int(std::ceil(glyph.height)) + kImageExtraHeight;
  heightWidth_ = width;
  height_ = height;
  return height;
}

}  // namespace mui
