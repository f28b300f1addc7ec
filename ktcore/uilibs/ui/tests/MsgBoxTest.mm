#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "os/AppInfo.h"
#include "plat/resource.h"
#include "testing/gui/GuiCapture.h"
#include "ui/msgBox.h"

namespace {

using uitest::AlertView;

class MsgBoxTest : public uitest::GuiTest {
protected:
  static void SetUpTestSuite() {
    uitest::GuiTest::SetUpTestSuite();
    os::AppInfo::setDisplayName("Wyx\u00ae Test");
  }
};

TEST_F(MsgBoxTest, FlagsChooseButtonsDefaultAndAnswer) {
  struct Case {
    unsigned flags;
    const char* caption;
    const char* title;
    std::vector<std::string> buttons;
    const char* click;
    bool answer;
  } cases[] = {
      {0x00, nullptr, "Wyx Test", {"OK"}, "OK", true},
      {0x21, "Caption", "Wyx Test - Caption", {"OK", "Cancel"}, "Cancel", false},
      {0x21, "Caption", "Wyx Test - Caption", {"OK", "Cancel"}, "OK", true},
      {0x104, nullptr, "Wyx Test", {"No", "Yes"}, "Yes", true},
      {0x134, nullptr, "Wyx Test", {"No", "Yes"}, "No", false},
      {0x44, nullptr, "Wyx Test", {"Yes", "No"}, "No", false},
      // The negative-first flag without a negative button still answers OK.
      {0x110, nullptr, "Wyx Test", {"OK"}, "OK", true},
  };
  for (const Case& c : cases) {
    AlertView seen;
    uitest::answerAlert(c.click, &seen);
    bool answer = ui::msgBox(nil, "The text", c.flags, c.caption);
    std::string what = "flags " + std::to_string(c.flags) + " clicking " + c.click;
    EXPECT_EQ(c.answer, answer) << what;
    EXPECT_EQ(c.buttons, seen.buttons) << what;
    EXPECT_EQ(c.buttons.front(), seen.defaultButton) << what;
    EXPECT_TRUE(seen.hasText(c.title)) << what;
    EXPECT_TRUE(seen.hasText("The text")) << what;
  }
}

TEST_F(MsgBoxTest, SheetOnAParentShowsTheTitleThereMeanwhile) {
  NSWindow* parent = uitest::newWindow(NSMakeRect(200, 200, 300, 200), NSTitledWindowMask);
  [parent setTitle:@"Parent"];
  [parent orderFront:nil];
  for (bool yes : {true, false}) {
    std::string titleMeanwhile;
    AlertView seen;
    uitest::driveModal([&](NSWindow* modal) {
      titleMeanwhile = uitest::utf8([parent title]);
      seen = uitest::readAlert(modal);
      seen.click(yes ? "Yes" : "No");
      return true;
    });
    EXPECT_EQ(yes, ui::msgBox(parent, "Sure?", ui::kMsgBoxYesNo | ui::kMsgBoxQuestion, "Remove"));
    EXPECT_EQ("Wyx Test - Remove", titleMeanwhile);
    EXPECT_TRUE(seen.hasText("Sure?"));
    EXPECT_EQ("Parent", uitest::utf8([parent title]));
  }
  uitest::closeWindow(parent);
}

// For looking at: the question badge (a red stand-in here) over the application icon.
TEST_F(MsgBoxTest, Screenshot) {
  static kttest::Image badge;
  static std::vector<unsigned char> png;
  badge.width = badge.height = 32;
  for (int i = 0; i < 32 * 32; ++i) badge.rgba.insert(badge.rgba.end(), {255, 0, 0, 255});
  png = kttest::encodePng(badge);
  plat::addResource("statusQuestion.png", int(png.size()), png.data());
  uitest::driveModal([](NSWindow* modal) {
    EXPECT_TRUE(kttest::waitUntilShown(modal));
    kttest::saveDisplayPng(kttest::screenshotPath("msgbox-question"));
    kttest::saveWindowPng(modal, kttest::screenshotPath("msgbox-question-window"));
    uitest::readAlert(modal).click("Cancel");
    return true;
  });
  ui::msgBox(nil, "Remove the selected entries?", 0x21, "Remove");
}

}  // namespace
