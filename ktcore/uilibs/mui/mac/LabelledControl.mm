#include "mui/mac/LabelledControl.h"

#import <AppKit/AppKit.h>

#include <algorithm>
#include <cmath>

#include <platform/ScopedPool.h>

#include "mui/Mui.h"
#include "mui/mac/MuCommonMac.h"
#include "plat/Assert.h"
#include "ui/AttrString.h"
#include "ui/FlippedViews.h"
#include "ui/StaticTextView.h"
#include "ui/viewUtil.h"

namespace mui {

namespace {

// Width of the bounds in which a cell reports where it draws its title.
const CGFloat kTitleProbeWidth = 200;

// A column of width 0 takes its natural width, a positive one itself: both are fixed.
// A negative one is a share of the free width, its absolute value the weight.
void claim(int width, int natural, int& fixed, int& weights) {
  if (width == 0)
    fixed += natural;
  else if (width > 0)
    fixed += width;
  else
    weights -= width;
}

int columnWidth(int width, int natural, int free, int weights) {
  if (width == 0) return natural;
  return width > 0 ? width : -width * free / weights;
}

}  // namespace

LabelledControl::LabelledControl(const char* label, NSView* control)
    : view_([[NSViewFlipped alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]),
      label_(nil),
      labelWidth_(0),
      control_(nil),
      controlWidth_(-1),
      metrics_(1) {
  // GNUstep clips every view's drawing to its visible rectangle: nothing to switch on.
  frameObserver_.reset(new ui::ViewNotifyCxx(this, view_));
  if (label) {
    // Shown as a plain text view would show it, without a text system of its own:
    // the first text view of a process costs more than the rest of the label.
    label_ = [[StaticTextViewOC alloc] initWithFrame:ui::kInitialViewFrame];
    ScopedPool pool;
    ui::AttrString text(label, true);
    [label_ setText:text.get()];
    [label_ setTextColor:[NSColor controlTextColor]];
    [view_ addSubview:label_];
  }
  if (control) setControl(control);
}

LabelledControl::~LabelledControl() {
  frameObserver_.reset();
  [label_ removeFromSuperview];
  [label_ release];
  [view_ release];
}

NSView* LabelledControl::view() const { return view_; }

void LabelledControl::setControl(NSView* newControl) {
  NSView* control = control_;
  PLAT_ASSERT(!control);
  control_ = newControl;
  [view_ addSubview:control_];
}

void LabelledControl::setInsets(MuCommonMac* peer, rfb::Point lead, rfb::Point trail) {
  lead_ = lead;
  trail_ = trail;
  rfb::Point peerLead = lead;
  if (label_) peerLead.x = 0;
  peer->setInsets(peerLead, trail);
}

void LabelledControl::setEnabled(bool enabled) {
  if (label_)
    [label_ setTextColor:enabled ? [NSColor controlTextColor] : [NSColor disabledControlTextColor]];
  if ([control_ isKindOfClass:[NSControl class]]) [(NSControl*)control_ setEnabled:enabled];
}

void LabelledControl::setWidths(int labelWidth, int controlWidth) {
  labelWidth_ = labelWidth;
  controlWidth_ = controlWidth;
  viewFrameChanged(view_);
}

int LabelledControl::labelWidth() const {
  return label_ ? metrics_.singleLineWidth([label_ text], ui::TextMetrics::kPaddingUnchanged) : 0;
}

int LabelledControl::naturalControlWidth() const {
  if (!control_) return 0;
  return int(std::ceil(ui::sizeToFit(control_, true).width)) - lead_.x - trail_.x;
}

int LabelledControl::preferredWidth() const {
  int width = naturalControlWidth();
  if (label_) width += labelWidth() + metrics[Mui::LabelGap];
  return width;
}

int LabelledControl::preferredHeight(int width) const {
  if (!label_) return 0;
  rfb::Rect labelRect, controlRect;
  layout(rfb::Point(width, 0), labelRect, controlRect);
  return labelRect.height();
}

void LabelledControl::layout(const rfb::Point& available, rfb::Rect& labelRect,
                             rfb::Rect& controlRect) const {
  int w = available.x, h = available.y;
  if (!label_ && !control_) return;
  if (!label_) {
    labelRect = rfb::Rect();
    controlRect = rfb::Rect(0, 0, lead_.x + w + trail_.x, lead_.y + h + trail_.y);
    return;
  }
  NSAttributedString* text = [label_ text];
  NSSize natural = metrics_.sizeForHeight(text, h, ui::TextMetrics::kPaddingUnchanged);
  int gap = metrics[Mui::LabelGap];

  int automaticLabel = int(std::ceil(natural.width + gap));
  int naturalControl = naturalControlWidth();
  int fixed = 0, weights = 0;
  claim(labelWidth_, automaticLabel, fixed, weights);
  claim(controlWidth_, naturalControl, fixed, weights);
  int free = std::max(0, w - fixed);
  int labelColumn = columnWidth(labelWidth_, automaticLabel, free, weights);
  int controlW = columnWidth(controlWidth_, naturalControl, free, weights);
  // Too narrow for both natural widths: the label gives way and wraps.
  if (w < fixed && labelWidth_ == 0 && controlWidth_ == 0) labelColumn = w - controlW;

  int textWidth = std::max(0, labelColumn - gap);
  double wanted = natural.width + (labelWidth_ <= 0 ? gap : 0);
  int labelHeight =
      std::floor(wanted) <= textWidth
          ? int(std::ceil(natural.height))
          : metrics_.heightForWidth(text, textWidth, ui::TextMetrics::kPaddingUnchanged);

  int controlHeight = lead_.y + h + trail_.y;
  controlRect =
      rfb::Rect(labelColumn - lead_.x, 0, labelColumn + controlW + trail_.x, controlHeight);

  double labelY = lead_.y + (h - labelHeight) / 2.0;
  NSCell* cell = [control_ respondsToSelector:@selector(cell)] ? [(NSControl*)control_ cell] : nil;
  if ([cell isKindOfClass:[NSPopUpButtonCell class]] ||
      [cell isKindOfClass:[NSTextFieldCell class]]) {
    NSRect bounds = NSMakeRect(controlRect.tl.x, 0, kTitleProbeWidth, controlHeight);
    NSRect title = [cell titleRectForBounds:bounds];
    if (title.size.height == 0) title = [cell drawingRectForBounds:bounds];
    if (title.origin.y >= 0 && title.origin.y + title.size.height <= controlHeight)
      labelY = title.origin.y + (title.size.height - labelHeight) / 2.0;
  }
  if (NSFont* cellFont = [cell font]) {
    NSFont* labelFont =
        [text length] ? [text attribute:NSFontAttributeName atIndex:0 effectiveRange:NULL] : nil;
    if (labelFont) labelY += [cellFont ascender] - [labelFont ascender];
  }
  int top = int(std::floor(labelY + 0.5));
  labelRect = rfb::Rect(0, top, textWidth, top + labelHeight);
}

void LabelledControl::viewFrameChanged(NSView*) {
  NSSize frame = [view_ frame].size;
  int w = int(frame.width) - trail_.x - (label_ ? 0 : lead_.x);
  int h = int(frame.height) - trail_.y - lead_.y;
  rfb::Rect labelRect, controlRect;
  layout(rfb::Point(w, h), labelRect, controlRect);
  if (label_)
    [label_
        setFrame:NSMakeRect(labelRect.tl.x, labelRect.tl.y, labelRect.width(), labelRect.height())];
  [control_ setFrame:NSMakeRect(controlRect.tl.x, controlRect.tl.y, controlRect.width(),
                                controlRect.height())];
}

}  // namespace mui
