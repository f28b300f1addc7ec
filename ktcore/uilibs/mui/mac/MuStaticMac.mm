#include "mui/mac/MuStaticMac.h"

#import <AppKit/AppKit.h>

#include <cstring>
#include <vector>

#include "mui/GraphemeClusters.h"
#include "mui/mac/MuCommonMac.h"
#include "ui/AttrString.h"
#include "ui/SysColorsMac.h"
#include "ui/TextMetrics.h"
#include "ui/controlText.h"

namespace mui {

namespace {

const int kBoldFrom = 550;
const int kHeadingWeight = 700;
const int kHeadingSize = 140;
const int kDetailSize = 110;
const float kLineSpacing = 2.0f;
const char* const kEllipsis = "\u2026";
// Room for a line of any size: the text is measured on one line of its own width.
const int kRoomyHeight = 10000;
// The light view's first frame, that of a new text view.
const NSRect kInitialFrame = {{0, 0}, {1, 1}};

}  // namespace

MuStatic* MuStaticMac::factory(MuContainer* parent, const char* name, const char* label, int type) {
  return new MuStaticMac(parent, name, label, type);
}

MuStaticMac::MuStaticMac(MuContainer* parent, const char* name, const char* label, int type)
    : MuStatic(parent, name, label, type),
      textView_(type == Selectable ? new ui::TextView(nullptr, true, true) : nullptr),
      label_(type == Selectable ? nil : [[StaticTextViewOC alloc] initWithFrame:kInitialFrame]),
      shown_(""),
      fittedWidth_(kNotFitted),
      preferredWidth_(kUnmeasured) {
  if (type == Heading) {
    style().weight = kHeadingWeight;
    style().size = kHeadingSize;
  } else if (type == Detail) {
    style().size = kDetailSize;
  }
  setLabel(label, false, false);
  setPeer(new MuCommonMac(this, view(), rfb::Point(), rfb::Point()));
}

MuStaticMac::~MuStaticMac() {
  textView_.reset();
  [label_ release];
}

NSView* MuStaticMac::view() const {
  if (textView_) return textView_->view();
  return label_;
}

NSAttributedString* MuStaticMac::shownText() const {
  if (textView_) return textView_->textStorage();
  return [label_ text];
}

void MuStaticMac::buildText(ui::AttrString& text) const {
  const plat::Markup::Style& style = effectiveStyle();
  int size = ui::styleFontPixels(int(ui::cachedSystemFontSize()), style.size);
  if (style.weight < kBoldFrom) {
    text.setText(shown_.c_str(), true, nullptr, size);
  } else {
    text.setText(shown_.c_str(), false);
    text.setBold(size);
  }
  if (getType() != Heading) text.setLineSpacing(kLineSpacing);
}

void MuStaticMac::setLabel(const char* text, bool bold, bool truncate) {
  const char* wanted = text ? text : "";
  if (strcmp(shown_.c_str(), wanted) != 0) shown_ = wanted;
  MuStatic::setLabel(shown_.c_str(), bold, truncate);
  showText();
  enabledStateChanged();
}

void MuStaticMac::setSize(const rfb::Point& size) {
  MuStatic::setSize(size);
  if (!getTruncate() || size.x == fittedWidth_) return;
  showText();
  enabledStateChanged();
}

void MuStaticMac::showText() {
  preferredWidth_ = kUnmeasured;
  preferredHeights_.clear();
  ui::AttrString attributed;
  buildText(attributed);
  fittedWidth_ = kNotFitted;
  if (getTruncate() && *shown_.c_str()) {
    attributed.setLineBreakMode(NSLineBreakByTruncatingTail);
    fittedWidth_ = getSize().x;
    cutToFit(attributed, fittedWidth_);
  }
  if (textView_) {
    ui::setControlAttributedText(textView_->view(), attributed.get());
    return;
  }
  [label_ setText:attributed.get()];
  switch (getType()) {
    case Text:
    case LeftText:
      [label_ setAlignment:NSLeftTextAlignment];
      break;
    case CenteredText:
      [label_ setAlignment:NSCenterTextAlignment];
      break;
    case RightText:
      [label_ setAlignment:NSRightTextAlignment];
      break;
    default:
      break;
  }
}

// GNUstep ignores tail truncation and slices the last glyph at the edge: the text is
// cut at a character boundary and ends in an ellipsis here instead.
void MuStaticMac::cutToFit(ui::AttrString& text, int width) const {
  NSMutableAttributedString* s = text.get();
  ui::TextMetrics metrics(ui::TextMetrics::kLatestBehaviour);
  if (metrics.widthForHeight(s, kRoomyHeight, 0) <= width) return;
  NSString* chars = [s string];
  NSUInteger length = [chars length];
  // GNUstep's composed character sequences keep only combining marks with their base;
  // a cut inside a flag, an emoji sequence or a jamo syllable would split a character.
  std::vector<unichar> units(length);
  [chars getCharacters:units.data() range:NSMakeRange(0, length)];
  std::vector<size_t> ends = graphemeClusterEnds(std::u16string(units.begin(), units.end()));
  NSCharacterSet* blanks = [NSCharacterSet whitespaceAndNewlineCharacterSet];
  NSString* ellipsis = [NSString stringWithUTF8String:kEllipsis];
  // The longest beginning that fits with the ellipsis; blanks before it are dropped.
  NSMutableAttributedString* best = nil;
  size_t low = 0, high = ends.size();
  while (low < high) {
    size_t mid = (low + high) / 2;
    NSUInteger end = NSUInteger(ends[mid]);
    while (end > 0 && [blanks characterIsMember:[chars characterAtIndex:end - 1]]) end--;
    NSMutableAttributedString* candidate = [[s mutableCopy] autorelease];
    [candidate replaceCharactersInRange:NSMakeRange(end, length - end) withString:ellipsis];
    if (metrics.widthForHeight(candidate, kRoomyHeight, 0) <= width) {
      best = candidate;
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  // No character fits with the ellipsis: the ellipsis alone, or nothing where even that
  // would stick out of the box.
  if (!best) {
    best = [[s mutableCopy] autorelease];
    [best replaceCharactersInRange:NSMakeRange(0, length) withString:ellipsis];
    if (metrics.widthForHeight(best, kRoomyHeight, 0) > width)
      [best replaceCharactersInRange:NSMakeRange(0, [best length]) withString:@""];
  }
  [s setAttributedString:best];
}

void MuStaticMac::enabledStateChanged() {
  bool enabled = !(getStateFlags() & (Disabled | Locked));
  const plat::Markup::Style& style = effectiveStyle();
  NSColor* colour;
  if (enabled && !style.color.isNull())
    colour = ui::getNamedColor(style.color.c_str(), "#808080");
  else
    colour = enabled ? [NSColor controlTextColor] : [NSColor disabledControlTextColor];
  if (textView_)
    [textView_->view() setTextColor:colour];
  else
    [label_ setTextColor:colour];
}

void MuStaticMac::styleChanged() {
  if (getLabel()) setLabel(shown_.c_str(), effectiveStyle().weight >= kBoldFrom, getTruncate());
  enabledStateChanged();
}

// The text on its own lines, whatever the height: it is never wrapped to a width, and
// GNUstep lays out no line at all in a box shorter than a line and its spacing, which is
// what a label's width (height 1) and a width for any height (-1) ask about.
int MuStaticMac::getPreferredWidth(int) {
  if (preferredWidth_ != kUnmeasured) return preferredWidth_;
  ui::TextMetrics metrics(ui::TextMetrics::kLatestBehaviour);
  if (!getTruncate()) return preferredWidth_ = metrics.widthForHeight(shownText(), kRoomyHeight, 0);
  ui::AttrString text;
  buildText(text);
  return preferredWidth_ = metrics.widthForHeight(text.get(), kRoomyHeight, 0);
}

int MuStaticMac::getPreferredHeight(int width) {
  auto known = preferredHeights_.find(width);
  if (known != preferredHeights_.end()) return known->second;
  ui::TextMetrics metrics(ui::TextMetrics::kLatestBehaviour);
  int height = metrics.heightForWidth(shownText(), width, 0);
  if (preferredHeights_.size() >= kPreferredHeightsKept) preferredHeights_.clear();
  preferredHeights_.emplace(width, height);
  return height;
}

}  // namespace mui
