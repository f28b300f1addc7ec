// Holder of one AppKit attributed string built from UTF-8 text, in the system
// font or in the font, colour and underline of a markup run style.
// Objective-C++ only.
#ifndef UI_ATTRSTRING_H
#define UI_ATTRSTRING_H

#ifdef __OBJC__
#import <AppKit/NSParagraphStyle.h>

#include "os/NSAutoPtr.h"
#include "plat/Markup.h"

@class NSColor;
@class NSDictionary;
@class NSFont;
@class NSMutableAttributedString;
@class NSMutableParagraphStyle;
@class NSString;

namespace ui {

// Setters apply to the whole string and do nothing on an empty holder.
class AttrString : public os::NSAutoPtr<NSMutableAttributedString> {
public:
  AttrString() {}
  // Null text leaves the holder empty.
  AttrString(const char* text, bool systemFont, float size = 0);
  AttrString(const char* text, const plat::Markup::Style& style, const char* colourName);

  // The bytes from s to end (null: to the NUL). Size 0 is the system font size.
  // Throws plat::BadUtf8 for text that cannot be converted, keeping the old string.
  AttrString& setText(const char* s, bool systemFont, const char* end = nullptr, float size = 0);
  // Font, colour (style colour, else colourName, else grey) and underline from style.
  AttrString& setStyledText(const char* s, const plat::Markup::Style& style,
                            const char* end = nullptr, const char* colourName = nullptr);

  AttrString& setFontSize(float size);
  AttrString& setBold(float size);
  AttrString& setAttribute(NSString* key, id value);
  AttrString& addAttributes(NSDictionary* attributes);
  AttrString& setColor(NSColor* colour);
  AttrString& setUnderline();
  // Link, colour (default "linkText"), underline, hand cursor and tooltip; a null
  // URL adds nothing, a null tooltip leaves only the tooltip out.
  AttrString& setLink(const char* url, const char* tooltip, const char* colourName);
  AttrString& setIndent(float indent);
  AttrString& setLineSpacing(float spacing);
  AttrString& setLineBreakMode(NSLineBreakMode mode);
  AttrString& setAlignment(NSTextAlignment alignment);

  // Autoreleased copy of the paragraph style at index 0, or of the default one.
  NSMutableParagraphStyle* mutableParagraphStyle() const;
  // The attribute at index 0; nil for an empty string.
  id attribute(NSString* key) const;
};

NSFont* fontFromStyle(const plat::Markup::Style& style);
// The system font size, read once before main.
float cachedSystemFontSize();
// trunc(system font size) x size / 120, rounded half away from zero.
int styleFontPixels(int systemFontSize, int styleSize);
// The AppKit weight trait of a style weight, rounded to the nearest hundred in 100..900.
double fontWeightTrait(int weight);

}  // namespace ui
#endif

#endif
