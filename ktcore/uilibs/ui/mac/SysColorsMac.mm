#include "ui/SysColorsMac.h"

#import <AppKit/AppKit.h>

#include <cstring>

#include <platform/ScopedPool.h>

namespace ui {

namespace {

const char* const kDarkStyleKey = "AppleInterfaceStyle";

struct RoleColour {
  const char* name;
  NSColor* (*colour)();
};

NSColor* contentBg() { return [NSColor textBackgroundColor]; }
NSColor* contentText() { return [NSColor textColor]; }
// GNUstep has neither placeholderTextColor nor linkColor: the nearest system colours.
NSColor* disabledText() { return [NSColor disabledControlTextColor]; }
NSColor* buttonBg() { return [NSColor windowBackgroundColor]; }
NSColor* buttonText() { return [NSColor labelColor]; }
NSColor* selectedBg() { return [NSColor selectedTextBackgroundColor]; }
NSColor* selectedText() { return [NSColor selectedTextColor]; }
NSColor* linkText() { return [NSColor blueColor]; }

const RoleColour kRoles[] = {
    {"contentBg", contentBg},       {"contentText", contentText}, {"disabledText", disabledText},
    {"buttonBg", buttonBg},         {"buttonText", buttonText},   {"selectedBg", selectedBg},
    {"selectedText", selectedText}, {"inactiveBg", buttonBg},     {"linkText", linkText},
};

SysColorsMac instance;

struct Installer {
  Installer() { plat::setSysColors(&instance); }
} installer;

}  // namespace

NSColor* SysColorsMac::systemColor(const char* name) {
  if (!name) return nil;
  for (const RoleColour& role : kRoles)
    if (strcmp(role.name, name) == 0) return role.colour();
  return nil;
}

NSColor* SysColorsMac::lookup(const char* name) {
  NSColor* colour = systemColor(name);
  if (colour) return colour;
  plat::Color value;
  if (name && plat::getBuiltinColor(name, value)) {
    const int rgb[3] = {value.r, value.g, value.b};
    return colorFromRgb(rgb);
  }
  return nil;
}

bool SysColorsMac::getColor(const char* name, plat::Color& out) {
  ScopedPool pool;
  NSColor* colour = systemColor(name);
  if (!colour) return false;
  out = colorToRgba(colour);
  return true;
}

bool SysColorsMac::isDark() {
  ScopedPool pool;
  NSString* style = [[NSUserDefaults standardUserDefaults]
      stringForKey:[NSString stringWithUTF8String:kDarkStyleKey]];
  return style && [style isEqualToString:@"Dark"];
}

NSColor* getNamedColor(const char* name, const char* fallback) {
  NSColor* colour = SysColorsMac::lookup(name);
  return colour ? colour : SysColorsMac::lookup(fallback);
}

NSColor* getNamedColor(const char* name) { return SysColorsMac::lookup(name); }

NSColor* colorFromRgb(const int rgb[3]) {
  return [NSColor colorWithCalibratedRed:rgb[0] / 255.0f
                                   green:rgb[1] / 255.0f
                                    blue:rgb[2] / 255.0f
                                   alpha:1.0f];
}

plat::Color colorToRgba(NSColor* colour) {
  NSColor* rgb = [colour colorUsingColorSpaceName:NSCalibratedRGBColorSpace];
  if (!rgb) return plat::Color();
  return plat::Color((int)([rgb redComponent] * 255), (int)([rgb greenComponent] * 255),
                     (int)([rgb blueComponent] * 255));
}

}  // namespace ui
