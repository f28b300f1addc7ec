#include "ui/AttrString.h"

#import <AppKit/AppKit.h>

#include <cmath>

#include <platform/ScopedPool.h>

#include "os/nsUtil.h"
#include "plat/Assert.h"
#include "ui/SysColorsMac.h"

namespace ui {

namespace {

const char* const kNoColourFallback = "#808080";
const char* const kLinkColour = "linkText";
const int kSingleUnderline = 1;

// AppKit weight traits of the weights 100 ... 900.
const double kWeightTraits[] = {-0.8, -0.6, -0.4, 0, 0.23, 0.23, 0.4, 0.62, 0.62};
const int kWeightEntries = sizeof kWeightTraits / sizeof kWeightTraits[0];
const int kFirstBoldEntry = 6;  // 700: GNUstep needs the bold trait to pick a bold face
const int kBoldFallbackWeight = 550;

float readSystemFontSize() {
  ScopedPool pool;
  return (float)[NSFont systemFontSize];
}

float sizeOrCached(float size) { return size == 0 ? cachedSystemFontSize() : size; }

int weightEntry(int weight) {
  int index = weight < 100 ? (weight - 50 - 100) / 100 : (weight + 50 - 100) / 100;
  return index < 0 ? 0 : index >= kWeightEntries ? kWeightEntries - 1 : index;
}

// The first character's paragraph style, changed, over the whole string.
template <class Change>
AttrString& changeParagraphStyle(AttrString& s, Change change) {
  if (!s.get()) return s;
  NSMutableParagraphStyle* style = s.mutableParagraphStyle();
  change(style);
  return s.setAttribute(NSParagraphStyleAttributeName, style);
}

}  // namespace

// Read once, on first use: asked from a static initialiser, AppKit would set up
// the process information from the raw argument and environment bytes before
// main hands Foundation a readable copy, and stop on the first it cannot decode.
float cachedSystemFontSize() {
  static const float size = readSystemFontSize();
  return size;
}

double fontWeightTrait(int weight) { return kWeightTraits[weightEntry(weight)]; }

int styleFontPixels(int systemFontSize, int styleSize) {
  long product = (long)systemFontSize * styleSize;
  return (int)(product >= 0 ? (product + 60) / 120 : (product - 60) / 120);
}

NSFont* fontFromStyle(const plat::Markup::Style& style) {
  int px = styleFontPixels((int)[NSFont systemFontSize], style.size);
  NSFont* system = [NSFont systemFontOfSize:px];
  if (style.isDefault()) return system;
  int entry = weightEntry(style.weight);
  unsigned symbolic = (style.flags & plat::Markup::Style::Italic) ? NSFontItalicTrait : 0;
  if (entry >= kFirstBoldEntry) symbolic |= NSFontBoldTrait;
  NSDictionary* traits = [NSDictionary
      dictionaryWithObjectsAndKeys:[NSNumber numberWithUnsignedInt:symbolic], NSFontSymbolicTrait,
                                   [NSNumber numberWithFloat:(float)kWeightTraits[entry]],
                                   NSFontWeightTrait, nil];
  NSDictionary* attributes =
      [NSDictionary dictionaryWithObjectsAndKeys:[system familyName], NSFontFamilyAttribute, traits,
                                                 NSFontTraitsAttribute, nil];
  NSFontDescriptor* descriptor = [NSFontDescriptor fontDescriptorWithFontAttributes:attributes];
  NSFont* font = [NSFont fontWithDescriptor:descriptor size:px];
  if (font) return font;
  return style.weight >= kBoldFallbackWeight ? [NSFont boldSystemFontOfSize:px] : system;
}

AttrString::AttrString(const char* text, bool systemFont, float size) {
  if (text) setText(text, systemFont, nullptr, size);
}

AttrString::AttrString(const char* text, const plat::Markup::Style& style, const char* colourName) {
  if (text) setStyledText(text, style, nullptr, colourName);
}

AttrString& AttrString::setText(const char* s, bool systemFont, const char* end, float size) {
  PLAT_ASSERT(s);
  NSString* converted = os::nsStringFromUtf8(s, end ? int(end - s) : -1);
  reset([[NSMutableAttributedString alloc] initWithString:converted]);
  if (systemFont) setFontSize(size);
  return *this;
}

AttrString& AttrString::setStyledText(const char* s, const plat::Markup::Style& style,
                                      const char* end, const char* colourName) {
  PLAT_ASSERT(s);
  setText(s, false, end);
  setAttribute(NSFontAttributeName, fontFromStyle(style));
  if (style.flags & plat::Markup::Style::Link) return *this;
  if (colourName || !style.color.isNull()) {
    NSColor* colour =
        getNamedColor(style.color.c_str(), colourName ? colourName : kNoColourFallback);
    if (colour) setColor(colour);
  }
  if (style.flags & plat::Markup::Style::Underline) setUnderline();
  return *this;
}

AttrString& AttrString::setFontSize(float size) {
  return setAttribute(NSFontAttributeName, [NSFont systemFontOfSize:sizeOrCached(size)]);
}

AttrString& AttrString::setBold(float size) {
  return setAttribute(NSFontAttributeName, [NSFont boldSystemFontOfSize:sizeOrCached(size)]);
}

AttrString& AttrString::setAttribute(NSString* key, id value) {
  if (ptr && value) [ptr addAttribute:key value:value range:NSMakeRange(0, [ptr length])];
  return *this;
}

AttrString& AttrString::addAttributes(NSDictionary* attributes) {
  if (ptr && attributes) [ptr addAttributes:attributes range:NSMakeRange(0, [ptr length])];
  return *this;
}

AttrString& AttrString::setColor(NSColor* colour) {
  return setAttribute(NSForegroundColorAttributeName, colour);
}

AttrString& AttrString::setUnderline() {
  return setAttribute(NSUnderlineStyleAttributeName, [NSNumber numberWithInt:kSingleUnderline]);
}

AttrString& AttrString::setLink(const char* url, const char* tooltip, const char* colourName) {
  if (!ptr || !url) return *this;
  ScopedPool pool;
  NSMutableDictionary* attributes = [NSMutableDictionary dictionary];
  [attributes setObject:os::nsStringFromUtf8(url) forKey:NSLinkAttributeName];
  // Gathered in this order; the first missing value ends the gathering.
  NSColor* colour = getNamedColor(colourName, kLinkColour);
  if (colour) {
    [attributes setObject:colour forKey:NSForegroundColorAttributeName];
    [attributes setObject:[NSNumber numberWithInt:kSingleUnderline]
                   forKey:NSUnderlineStyleAttributeName];
    NSCursor* hand = [NSCursor pointingHandCursor];
    if (hand) {
      [attributes setObject:hand forKey:NSCursorAttributeName];
      if (tooltip)
        [attributes setObject:os::nsStringFromUtf8(tooltip) forKey:NSToolTipAttributeName];
    }
  }
  return addAttributes(attributes);
}

NSMutableParagraphStyle* AttrString::mutableParagraphStyle() const {
  NSParagraphStyle* style = nil;
  if (ptr && [ptr length] > 0)
    style = [ptr attribute:NSParagraphStyleAttributeName atIndex:0 effectiveRange:NULL];
  if (!style) style = [NSParagraphStyle defaultParagraphStyle];
  return [[style mutableCopy] autorelease];
}

AttrString& AttrString::setIndent(float indent) {
  return changeParagraphStyle(*this, [indent](NSMutableParagraphStyle* style) {
    [style setFirstLineHeadIndent:indent];
    [style setHeadIndent:indent];
  });
}

AttrString& AttrString::setLineSpacing(float spacing) {
  return changeParagraphStyle(
      *this, [spacing](NSMutableParagraphStyle* style) { [style setLineSpacing:spacing]; });
}

AttrString& AttrString::setLineBreakMode(NSLineBreakMode mode) {
  return changeParagraphStyle(
      *this, [mode](NSMutableParagraphStyle* style) { [style setLineBreakMode:mode]; });
}

AttrString& AttrString::setAlignment(NSTextAlignment alignment) {
  return changeParagraphStyle(
      *this, [alignment](NSMutableParagraphStyle* style) { [style setAlignment:alignment]; });
}

id AttrString::attribute(NSString* key) const {
  if (!ptr || [ptr length] == 0) return nil;
  return [ptr attribute:key atIndex:0 effectiveRange:NULL];
}

}  // namespace ui
