// System colours by role name, dark mode, and colour names as AppKit colours.
#ifndef UI_SYSCOLORSMAC_H
#define UI_SYSCOLORSMAC_H

#include "plat/Color.h"

#ifdef __OBJC__
@class NSColor;
#endif

namespace ui {

// The process's provider of system colours; one instance installs itself before main.
class SysColorsMac : public plat::SysColors {
public:
  // Only the role names ("contentBg", "linkText", ...); false for anything else.
  bool getColor(const char* name, plat::Color& out) override;
  // The user default "AppleInterfaceStyle" is "Dark".
  bool isDark() override;

#ifdef __OBJC__
  // The AppKit colour of a role name; nil for null or an unknown name.
  static NSColor* systemColor(const char* name);
  // A role name, else a colour the platform knows by value or name; nil otherwise.
  static NSColor* lookup(const char* name);
#endif
};

#ifdef __OBJC__
NSColor* getNamedColor(const char* name, const char* fallback);
NSColor* getNamedColor(const char* name);
// Calibrated RGB with alpha 1.
NSColor* colorFromRgb(const int rgb[3]);
// Red, green and blue of the colour in RGB, each 0..255 (alpha is not read).
plat::Color colorToRgba(NSColor* colour);
#endif

}  // namespace ui

#endif
