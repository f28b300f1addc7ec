#include "ui/TextMetrics.h"

#import <AppKit/AppKit.h>

#include <cmath>
#include <functional>
#include <unordered_map>

#include <platform/ScopedPool.h>

#include "os/NSAutoPtr.h"
#include "ui/AttrString.h"

namespace ui {

namespace {

const double kLargestFloat = 3.4028234663852886e38;
const double kDrawWidthLimit = 2147483647;
// The height of a text view's container.
const double kTextViewContainerHeight = 1e7;

// A text measured before, with what it was measured with.
struct Measured {
  os::NSAutoPtr<NSAttributedString> text;  // an immutable copy
  int behaviour;
  float padding;  // the padding in effect
  double width;
  double height;
  NSSize size;
};

// Layout passes ask for the same texts at the same sizes over and over (a
// window of a few dozen controls some thousand times while it is built); the
// text system lays each one out afresh, while comparing strings costs little.
// Emptied when full, so it stays small.
const size_t kMeasuredLimit = 512;

struct TextSystem {
  NSTextContainer* container = nil;
  NSTextStorage* storage = nil;
  NSLayoutManager* layout = nil;
  std::unordered_multimap<size_t, Measured> measured;
  // An immutable copy of the text the storage holds, shared by the remembered
  // sizes of that text.
  os::NSAutoPtr<NSAttributedString> held;
};

// The text system is made once per thread and never freed, like AppKit's own
// per-thread caches; the remembered texts are released with the thread.
thread_local TextSystem textSystem;

void makeTextSystem() {
  if (textSystem.layout) return;
  textSystem.container = [[NSTextContainer alloc] initWithContainerSize:NSMakeSize(0, 0)];
  textSystem.storage = [[NSTextStorage alloc] initWithString:@""];
  textSystem.layout = [[NSLayoutManager alloc] init];
  [textSystem.layout addTextContainer:textSystem.container];
  [textSystem.storage addLayoutManager:textSystem.layout];
}

// GNUstep's layout manager has a single typesetter behaviour and no setter for it.
void setBehaviour(int behaviour) {
  SEL setter = @selector(setTypesetterBehavior:);
  if ([textSystem.layout respondsToSelector:setter]) {
    NSMethodSignature* signature = [textSystem.layout methodSignatureForSelector:setter];
    NSInvocation* call = [NSInvocation invocationWithMethodSignature:signature];
    [call setSelector:setter];
    [call setArgument:&behaviour atIndex:2];
    [call invokeWithTarget:textSystem.layout];
  }
}

int roundUp(double value) { return (int)std::ceil(value); }

size_t measuredKey(NSAttributedString* text, int behaviour, float padding, double width,
                   double height) {
  size_t key = [[text string] hash];
  for (size_t part : {std::hash<int>()(behaviour), std::hash<float>()(padding),
                      std::hash<double>()(width), std::hash<double>()(height)})
    key = key * 31 + part;
  return key;
}

const Measured* findMeasured(size_t key, NSAttributedString* text, int behaviour, float padding,
                             double width, double height) {
  auto range = textSystem.measured.equal_range(key);
  for (auto i = range.first; i != range.second; ++i) {
    const Measured& m = i->second;
    if (m.behaviour == behaviour && m.padding == padding && m.width == width &&
        m.height == height && [m.text.get() isEqualToAttributedString:text])
      return &m;
  }
  return nullptr;
}

// Puts text into the storage unless it holds that text already.
void hold(NSAttributedString* text) {
  if (textSystem.held && [textSystem.held.get() isEqualToAttributedString:text]) return;
  [textSystem.storage setAttributedString:text];
  textSystem.held.reset([text copy]);
}

}  // namespace

TextMetrics::TextMetrics(int typesetterBehavior) : typesetterBehavior_(typesetterBehavior) {
  if (textSystem.layout) return;
  ScopedPool pool;
  makeTextSystem();
}

NSSize TextMetrics::measure(NSAttributedString* text, int behaviour, float padding, double width,
                            double height) const {
  if (!text || [text length] == 0 || !textSystem.layout) return NSMakeSize(0, 0);
  ScopedPool pool;
  // A remembered size leaves the padding as measuring would have left it.
  NSTextContainer* container = textSystem.container;
  if (padding >= 0 && [container lineFragmentPadding] != padding)
    [container setLineFragmentPadding:padding];
  float effective = [container lineFragmentPadding];
  size_t key = measuredKey(text, behaviour, effective, width, height);
  if (const Measured* m = findMeasured(key, text, behaviour, effective, width, height))
    return m->size;
  // The same text at another size (layout passes try several widths) keeps the
  // storage, its glyphs and its one remembered copy: a copy per remembered size
  // (GNUstep copies attributed strings slowly) and setting the storage again
  // cost more than a text system built for the one measurement. The
  // container's new size alone invalidates the layout.
  hold(text);
  [container setContainerSize:NSMakeSize(width, height)];
  setBehaviour(behaviour);
  [textSystem.layout glyphRangeForTextContainer:container];
  NSSize size = [textSystem.layout usedRectForTextContainer:container].size;
  if (textSystem.measured.size() >= kMeasuredLimit) textSystem.measured.clear();
  textSystem.measured.emplace(
      key, Measured{os::NSAutoPtr<NSAttributedString>([textSystem.held.get() retain]), behaviour,
                    effective, width, height, size});
  return size;
}

// In a container as tall as a text view's own, and only the glyphs in rect, as a text
// view draws; the padding in effect before stays for the next measurement.
void TextMetrics::draw(NSAttributedString* text, double width, NSPoint origin, NSRect rect) const {
  if (!text || [text length] == 0 || !textSystem.layout) return;
  ScopedPool pool;
  NSTextContainer* container = textSystem.container;
  float padding = [container lineFragmentPadding];
  if (padding != 0) [container setLineFragmentPadding:0];
  hold(text);
  [container setContainerSize:NSMakeSize(width, kTextViewContainerHeight)];
  setBehaviour(typesetterBehavior_);
  rect.origin.x -= origin.x;
  rect.origin.y -= origin.y;
  NSRange glyphs = [textSystem.layout glyphRangeForBoundingRect:rect inTextContainer:container];
  [textSystem.layout drawBackgroundForGlyphRange:glyphs atPoint:origin];
  [textSystem.layout drawGlyphsForGlyphRange:glyphs atPoint:origin];
  if (padding != 0) [container setLineFragmentPadding:padding];
}

NSSize TextMetrics::sizeForWidth(NSAttributedString* text, float width, float padding) const {
  return measure(text, typesetterBehavior_, padding, width, kLargestFloat);
}

NSSize TextMetrics::sizeForHeight(NSAttributedString* text, float height, float padding) const {
  return measure(text, typesetterBehavior_, padding, kLargestFloat, height < 1 ? 1 : height);
}

int TextMetrics::heightForWidth(NSAttributedString* text, int width, int padding) const {
  return roundUp(sizeForWidth(text, width, padding).height);
}

int TextMetrics::widthForHeight(NSAttributedString* text, int height, int padding) const {
  return roundUp(sizeForHeight(text, height, padding).width);
}

int TextMetrics::singleLineWidth(NSAttributedString* text, int padding) const {
  return roundUp(measure(text, typesetterBehavior_, padding, kLargestFloat, 1).width);
}

NSSize TextMetrics::sizeOfString(NSString* text, NSFont* font, float height) const {
  if (!text || !font) return NSMakeSize(0, 0);
  ScopedPool pool;
  NSDictionary* attributes = [NSDictionary dictionaryWithObject:font forKey:NSFontAttributeName];
  NSAttributedString* string = [[[NSAttributedString alloc] initWithString:text
                                                                attributes:attributes] autorelease];
  return measure(string, typesetterBehavior_, -1, kLargestFloat, height < 1 ? 1 : height);
}

int TextMetrics::lineHeight(NSFont* font) const {
  if (!textSystem.layout || !font) return 0;
  setBehaviour(typesetterBehavior_);
  // GNUstep has no -[NSLayoutManager defaultLineHeightForFont:]; the font answers the same.
  return (int)[font defaultLineHeightForFont];
}

int TextMetrics::lineHeight(const plat::Markup::Style& style) const {
  ScopedPool pool;
  return lineHeight(fontFromStyle(style));
}

float TextMetrics::effectivePadding(float padding) const {
  if (padding >= 0 || !textSystem.container) return padding;
  return float([textSystem.container lineFragmentPadding]);
}

int drawTextTop(const rfb::Rect& rect, int height, int vcentre) {
  return rect.tl.y + ((rect.height() - height) * vcentre) / 2;
}

void drawText(const char* text, const plat::Markup::Style& style, NSColor* colour,
              const rfb::Rect& rect, int align, int vcentre, int height) {
  if (!text) return;
  ScopedPool pool;
  AttrString string(text, style, "contentText");
  string.setLineBreakMode(NSLineBreakByTruncatingTail)
      .setAlignment(align == 1   ? NSCenterTextAlignment
                    : align == 2 ? NSRightTextAlignment
                                 : NSLeftTextAlignment);
  if (colour) string.setColor(colour);
  if (height == 0)
    height = (int)[string.get() boundingRectWithSize:NSMakeSize(kDrawWidthLimit, kLargestFloat)
                                             options:NSStringDrawingUsesLineFragmentOrigin]
                 .size.height;
  [string.get()
      drawInRect:NSMakeRect(rect.tl.x, drawTextTop(rect, height, vcentre), rect.width(), height)];
}

}  // namespace ui
