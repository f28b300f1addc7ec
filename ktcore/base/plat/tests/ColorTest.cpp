/*
 * Checks how colour text and colour names become RGB values, first without and then with a
 * provider of system colours. Parsing and the built-in names are tested in the test process
 * itself. The provider checks run in a child process: checkProvider installs a FakeColors there,
 * flips its theme flag, and the child's exit code carries the result back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

#include "plat/Color.h"

namespace plat {
namespace {

void expectColor(const Color& expected, const Color& actual) {
  EXPECT_EQ(expected.r, actual.r);
  EXPECT_EQ(expected.g, actual.g);
  EXPECT_EQ(expected.b, actual.b);
}

TEST(Color, ParseHexColor) {
  Color c;
  EXPECT_TRUE(parseHexColor("#1A2b3C", c));
  expectColor(Color(26, 43, 60), c);
  const char* refused[] = {"#12345", "#1234567", "#12345g", "123456", "#", "", "#12 456"};
  for (const char* text : refused) {
    // A non-default start value shows that refused text resets the output to Color() instead of
    // leaving it alone.
    Color out(1, 2, 3);
    EXPECT_FALSE(parseHexColor(text, out)) << text;
    expectColor(Color(), out);
  }
}

TEST(Color, BuiltinNamesAreCaseSensitive) {
  Color c;
  EXPECT_TRUE(getBuiltinColor("red", c));
  expectColor(Color(255, 0, 0), c);
  EXPECT_FALSE(getBuiltinColor("Red", c));
  EXPECT_FALSE(getBuiltinColor(nullptr, c));
  // Hex text is accepted where a name is expected: 0x80 is 128.
  EXPECT_TRUE(getBuiltinColor("#000080", c));
  expectColor(Color(0, 0, 128), c);
  EXPECT_TRUE(getBuiltinColor("orange", c));
  expectColor(Color(0xff, 0xa5, 0x00), c);
  expectColor(Color(), getColorOrNamed("nothing", "neither"));
  expectColor(Color(0, 128, 0), getColorOrNamed("nothing", "green"));
  expectColor(Color(1, 2, 3), getColorOr("nothing", Color(1, 2, 3)));
}

// The provider is installed once per process: the checks that need it run in
// a child process, so that this process (and a repeated run) never has one.
class FakeColors : public SysColors {
public:
  bool getColor(const char* name, Color& out) override {
    if (strcmp(name, "accent") != 0) return false;
    out = Color(9, 9, 9);
    return true;
  }
  bool isDark() override { return dark; }
  bool dark = false;
};

void checkProvider() {
  ASSERT_FALSE(hasSysColors());
  EXPECT_FALSE(isDarkTheme());
  // Static, because the installed object is still consulted after the call: changing its dark flag
  // below changes the theme.
  static FakeColors provider;
  setSysColors(&provider);
  EXPECT_TRUE(hasSysColors());

  Color c;
  EXPECT_TRUE(getColor("accent", c));
  expectColor(Color(9, 9, 9), c);
  // Only getColor asks the provider; the built-in lookup does not know its names.
  EXPECT_FALSE(getBuiltinColor("accent", c));
  EXPECT_TRUE(getColor("contentBg", c));
  expectColor(Color(255, 255, 255), c);
  provider.dark = true;
  EXPECT_TRUE(isDarkTheme());
  EXPECT_TRUE(getColor("contentBg", c));
  expectColor(Color(0, 0, 0), c);
  EXPECT_TRUE(getColor("selectedBd", c));
  expectColor(Color(0x0e, 0x5c, 0xcd), c);
  EXPECT_TRUE(getColor("statusGreen", c)) << "fixed colours in both themes";
  expectColor(Color(0x04, 0x8c, 0x00), c);
  provider.dark = false;
  EXPECT_TRUE(getColor("selectedBd", c));
  expectColor(Color(0x66, 0xa7, 0xe8), c);
  expectColor(Color(9, 9, 9), getColorOrNamed("nothing", "accent"));
}

TEST(Color, ProviderAnswersFirstAndDecidesTheTheme) {
  // A failed check in the child does not fail the parent by itself, so HasFailure turns it into
  // exit code 1. _exit ends the child without running static destructors.
  EXPECT_EXIT(
      {
        checkProvider();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  // Installing twice, even with the same object, trips the assertion whose text is matched here.
  EXPECT_DEATH(
      {
        static FakeColors provider;
        setSysColors(&provider);
        setSysColors(&provider);
      },
      "!sysColorsImpl");
  EXPECT_FALSE(hasSysColors());
}

}  // namespace
}  // namespace plat
