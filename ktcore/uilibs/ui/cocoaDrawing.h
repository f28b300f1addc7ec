// Drawing images and rounded rectangles, image buttons and file icons.
// Objective-C++ only.
#ifndef UI_COCOADRAWING_H
#define UI_COCOADRAWING_H

#ifdef __OBJC__
#import <Foundation/NSGeometry.h>

#include "rfb/Rect.h"

@class NSButton;
@class NSColor;
@class NSImage;
@class NSString;

namespace ui {

// The whole image, source-over at that opacity, the right way up in flipped views too.
void drawImageInRect(NSImage* image, const NSRect& rect, double fraction);
void drawImageAt(NSImage* image, const NSPoint& point, double fraction);
void fillRoundedRect(NSRect rect, NSColor* colour, float radius);
void fillRoundedRect(const rfb::Rect& rect, NSColor* colour, float radius);
// Autoreleased borderless button of the image's size; tooltip may be null.
NSButton* makeImageButton(NSImage* image, NSImage* alternate, const char* tooltip);
// The workspace icon of the file, else of its extension.
NSImage* iconForFile(NSString* path);

}  // namespace ui
#endif

#endif
