// System colours by role, colour names with fallbacks, dark mode.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include "plat/Color.h"
#include "ui/SysColorsMac.h"

namespace {

const char* const kRoles[] = {"contentBg",    "contentText", "disabledText",
                              "buttonBg",     "buttonText",  "selectedBg",
                              "selectedText", "inactiveBg",  "linkText"};

bool sameRgb(NSColor* a, NSColor* b) { return a && b && ui::colorToRgba(a) == ui::colorToRgba(b); }

}  // namespace

TEST(SysColors, EveryRoleNameHasAColourThatThePlatformSees) {
  ASSERT_TRUE(plat::hasSysColors());
  for (const char* role : kRoles) {
    EXPECT_NE(nil, ui::SysColorsMac::systemColor(role)) << role;
    plat::Color viaPlatform(1, 2, 3);
    EXPECT_TRUE(plat::getColor(role, viaPlatform)) << role;
    EXPECT_EQ(ui::colorToRgba(ui::SysColorsMac::systemColor(role)), viaPlatform) << role;
  }
  EXPECT_TRUE(sameRgb(ui::getNamedColor("inactiveBg"), ui::getNamedColor("buttonBg")));
  EXPECT_EQ(nil, ui::SysColorsMac::systemColor("ContentBg"));  // exact case only
  EXPECT_EQ(nil, ui::SysColorsMac::systemColor(nullptr));
}

TEST(SysColors, ValuesAndBuiltinNamesAreLeftToThePlatformButResolveAsColours) {
  ui::SysColorsMac provider;
  plat::Color out(1, 2, 3);
  EXPECT_FALSE(provider.getColor("#ff0000", out));
  EXPECT_EQ(plat::Color(1, 2, 3), out);
  NSColor* red = ui::SysColorsMac::lookup("#ff0000");
  ASSERT_NE(nil, red);
  EXPECT_EQ(plat::Color(255, 0, 0), ui::colorToRgba(red));
  EXPECT_NE(nil, ui::SysColorsMac::lookup("navy"));
  EXPECT_EQ(nil, ui::SysColorsMac::lookup("no such colour"));
}

TEST(SysColors, NamedColourFallsBackToTheSecondName) {
  struct Case {
    const char* name;
    const char* fallback;
    const char* expected;  // name whose colour is expected; null for nil
  } cases[] = {
      {"nonsense", "linkText", "linkText"},      {"#00ff00", "linkText", "#00ff00"},
      {"contentText", "#00ff00", "contentText"}, {nullptr, "#0000ff", "#0000ff"},
      {"nonsense", "nonsense", nullptr},         {nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    NSColor* got = ui::getNamedColor(c.name, c.fallback);
    if (!c.expected)
      EXPECT_EQ(nil, got) << (c.name ? c.name : "null");
    else
      EXPECT_TRUE(sameRgb(ui::getNamedColor(c.expected), got)) << (c.name ? c.name : "null");
  }
}

TEST(SysColors, RgbRoundTripAndTruncation) {
  const int rgb[3] = {12, 128, 255};
  EXPECT_EQ(plat::Color(12, 128, 255), ui::colorToRgba(ui::colorFromRgb(rgb)));
  EXPECT_FLOAT_EQ(1.0f, (float)[ui::colorFromRgb(rgb) alphaComponent]);
}

TEST(SysColors, DarkOnlyWhenTheInterfaceStyleDefaultIsDark) {
  NSUserDefaults* defaults = [NSUserDefaults standardUserDefaults];
  ui::SysColorsMac provider;
  [defaults removeObjectForKey:@"AppleInterfaceStyle"];
  EXPECT_FALSE(provider.isDark());
  [defaults setObject:@"Light" forKey:@"AppleInterfaceStyle"];
  EXPECT_FALSE(provider.isDark());
  [defaults setObject:@"Dark" forKey:@"AppleInterfaceStyle"];
  EXPECT_TRUE(provider.isDark());
  EXPECT_TRUE(plat::isDarkTheme());
  [defaults removeObjectForKey:@"AppleInterfaceStyle"];
  EXPECT_FALSE(plat::isDarkTheme());
}
