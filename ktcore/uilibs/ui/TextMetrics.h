// Measuring attributed strings with the AppKit text system, and drawing one
// styled line. Objective-C++ only.
#ifndef UI_TEXTMETRICS_H
#define UI_TEXTMETRICS_H

#ifdef __OBJC__
#import <Foundation/NSGeometry.h>

#include "plat/Markup.h"
#include "rfb/Rect.h"

@class NSAttributedString;
@class NSColor;
@class NSFont;
@class NSString;

namespace ui {

// Every thread measures with one text container, storage and layout manager of its
// own, made with its first TextMetrics and kept, and remembers recent sizes: a text
// measured again with the same attributes, sizes and padding is not laid out again.
// A measurement leaves its padding there for the next one.
class TextMetrics {
public:
  // NSTypesetterBehavior values: the latest, and the one of most controls.
  static const int kLatestBehaviour = -1;
  static const int kControlsBehaviour = 1;
  // A padding that keeps the container's padding from before.
  static const int kPaddingUnchanged = -1;

  // An NSTypesetterBehavior value: kLatestBehaviour or kControlsBehaviour.
  explicit TextMetrics(int typesetterBehavior);

  // The size of the used rectangle in a container of width x height; 0 x 0 for an
  // empty text. A negative padding keeps the container's padding from before.
  NSSize measure(NSAttributedString* text, int behaviour, float padding, double width,
                 double height) const;
  NSSize sizeForWidth(NSAttributedString* text, float width, float padding) const;
  // A height below 1 measures with 1.
  NSSize sizeForHeight(NSAttributedString* text, float height, float padding) const;
  // Rounded up to whole pixels.
  int heightForWidth(NSAttributedString* text, int width, int padding) const;
  int widthForHeight(NSAttributedString* text, int height, int padding) const;
  int singleLineWidth(NSAttributedString* text, int padding) const;
  NSSize sizeOfString(NSString* text, NSFont* font, float height) const;
  // Draws the glyphs of text in rect of the focused (flipped) view as a text view of
  // that width whose container has no padding draws them, its container's origin at
  // origin.
  void draw(NSAttributedString* text, double width, NSPoint origin, NSRect rect) const;
  // The font's default line height, truncated.
  int lineHeight(NSFont* font) const;
  int lineHeight(const plat::Markup::Style& style) const;
  // The padding a measurement given that padding would use: a negative one is the
  // container's padding from before. For callers that remember measured sizes.
  float effectivePadding(float padding) const;

private:
  int typesetterBehavior_;
};

// Draws text in one tail-truncated line into rect of the current graphics context:
// align 1 centred, 2 right, anything else left; vcentre 0 top, 1 centred, 2 bottom;
// height 0 is the text's own height. A nil colour keeps the style's.
void drawText(const char* text, const plat::Markup::Style& style, NSColor* colour,
              const rfb::Rect& rect, int align, int vcentre, int height);
// The top edge at which drawText puts a line of that height.
int drawTextTop(const rfb::Rect& rect, int height, int vcentre);

}  // namespace ui
#endif

#endif
