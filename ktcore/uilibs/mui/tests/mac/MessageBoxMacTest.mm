// The message box and the About dialog as real windows: a modal box answers the button
// pressed in its loop; the About window's title, and OK, Return and Escape hiding it.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

#include "testing/mui/FakePlatform.h"
#include "MacTestSupport.h"
#include "loc/LocaleSetter.h"
#include "mui/MuAboutDialog.h"
#include "mui/MuButton.h"
#include "mui/MuButtonBar.h"
#include "mui/MuMessageBox.h"
#include "mui/mac/MuButtonMac.h"
#include "mui/mac/MuDialogMac.h"
#include "mui/mac/MuFrameMac.h"
#include "mui/mac/MuImageMac.h"
#include "mui/mac/MuLayoutMac.h"
#include "mui/mac/MuTextMac.h"
#include "os/AppInfo.h"
#include "os/nsUtil.h"
#include "ktutil/VersionInfo.h"
#include "plat/resource.h"
#include "testing/gui/GuiCapture.h"

using namespace mui;
using muitest::Later;

namespace {

// A plain square stand-in for a named interface image, for looking at the layout.
void addStandInImage(const char* file, int side, unsigned char red, unsigned char blue) {
  static std::vector<std::vector<unsigned char>> kept;
  kttest::Image image;
  image.width = image.height = side;
  for (int i = 0; i < side * side; ++i) image.rgba.insert(image.rgba.end(), {red, 0, blue, 255});
  kept.push_back(kttest::encodePng(image));
  plat::addResource(file, int(kept.back().size()), kept.back().data());
}

class MessageBoxMac : public ::testing::Test {
protected:
  MessageBoxMac() {
    muDialogFactory = &MuDialogMac::factory;
    muLayoutFactory = &MuLayoutMac::factory;
    muButtonFactory = &MuButtonMac::factory;
    muFrameFactory = &MuFrameMac::factory;
    muImageFactory = &MuImageMac::factory;
    muTextFactory = &MuTextMac::factory;
    os::AppInfo::setDisplayName("Wyx\xc2\xae Tool");
    // Named images are cached once looked up: the stand-ins come before any box.
    static bool added = false;
    if (!added) {
      addStandInImage("statusQuestion.png", 32, 255, 0);
      addStandInImage("aboutIcon.png", 48, 0, 255);
      added = true;
    }
  }
  ~MessageBoxMac() override { os::AppInfo::setDisplayName(nullptr); }
  void SetUp() override { alarm(60); }  // a loop that never ends fails the binary
  void TearDown() override { alarm(0); }

  fake::FakeToolkit toolkit;  // the Cocoa hooks replace the fake ones
  loc::LocaleSetter english{"en"};
};

NSButton* buttonOf(MuButtonBar* bar, unsigned bit) {
  return static_cast<MuButtonMac*>(bar->getButton(bit, nullptr))->view();
}

TEST_F(MessageBoxMac, ModalBoxAnswersTheButtonPressedInItsLoop) {
  struct Case {
    unsigned flags;
    unsigned press;
    bool result;
  } cases[] = {
      {0x10, MuButtonBar::Ok, true},
      {0x21, MuButtonBar::Cancel, false},
      {0x24, MuButtonBar::No, false},
      {0x24, MuButtonBar::Yes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.press);
    MuMessageBox box("Something happened.", c.flags, nullptr, "Error", true, nullptr);
    bool inLoop = false;
    Later press([&]() {
      inLoop = static_cast<MuDialogMac*>(box.dialog())->isRunningModal();
      [buttonOf(box.buttonBar(), c.press) performClick:nil];
    });
    EXPECT_EQ(c.result, box.run(true));
    EXPECT_TRUE(inLoop);
    EXPECT_FALSE(box.dialog()->isShown());
  }
}

TEST_F(MessageBoxMac, ReturnPressesTheNegativeDefault) {
  MuMessageBox box("Remove the entry?", 0x121, nullptr, nullptr, true, nullptr);
  NSWindow* w = (NSWindow*)box.dialog()->getNativeWindow();
  bool shown = false, returnHid = false;
  Later press([&]() {
    shown = kttest::waitUntilShown(w);
    if (shown) {
      kttest::saveWindowPng(w, kttest::screenshotPath("mui_messagebox"));
      [w sendEvent:muitest::keyDownIn(w, @"\r", 36)];
      returnHid = kttest::runUntil([&] { return !box.dialog()->isShown(); });
    }
    if (!returnHid) box.dialog()->setShown(false);  // ends the loop; the test fails below
  });
  EXPECT_FALSE(box.run(true));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(returnHid);
  EXPECT_STREQ("Wyx Tool", os::nsStringToUtf8([w title]));
}

TEST_F(MessageBoxMac, AboutDialogIsTitledWithoutTheSignAndHidesOnOkReturnAndEscape) {
  ktutil::VersionInfo& info = ktutil::VersionInfo::get();
  plat::DString keptLine(info.productLine), keptMarkup(info.aboutMarkup);
  info.productLine = plat::DString("%s", "Wyx Tool 7.19.0 (r13) x86_64");
  info.aboutMarkup =
      plat::DString("%s", "<div>Copyright Corvane. <a "
                          "href=\"https://www.corvane.example/\">www.corvane.example</a></div>");
  MuAboutDialog about(nullptr, nullptr, "aboutIcon");
  info.productLine = keptLine;
  info.aboutMarkup = keptMarkup;
  MuDialog* d = about.dialog();
  NSWindow* w = (NSWindow*)d->getNativeWindow();
  EXPECT_STREQ("Wyx Tool - About", os::nsStringToUtf8([w title]));
  struct Way {
    const char* name;
    void (*hide)(MuAboutDialog&, NSWindow*);
  } ways[] = {
      {"OK",
       [](MuAboutDialog& a, NSWindow*) {
         MuElement* ok = a.dialog()->getButton(MuDialog::Return);
         [static_cast<MuButtonMac*>(ok)->view() performClick:nil];
       }},
      {"Return",
       [](MuAboutDialog&, NSWindow* win) { [win sendEvent:muitest::keyDownIn(win, @"\r", 36)]; }},
      {"Escape",
       [](MuAboutDialog&, NSWindow* win) {
         [win sendEvent:muitest::keyDownIn(win, [NSString stringWithFormat:@"%C", (unichar)0x1b],
                                           9)];
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    d->setShown(true);
    ASSERT_TRUE(kttest::waitUntilShown(w));
    ASSERT_TRUE(d->isShown());
    if (way.hide == ways[0].hide) kttest::saveWindowPng(w, kttest::screenshotPath("mui_about"));
    way.hide(about, w);
    EXPECT_TRUE(kttest::runUntil([&] { return !d->isShown(); }));
  }
  // The theme event loads the icon again, for the new appearance.
  about.notify(d, MuObserver::ThemeChanged);
  EXPECT_STREQ("aboutIcon", about.image()->getImageName());
  EXPECT_EQ(rfb::Point(48, 48), about.image()->getImageSize());
}

}  // namespace
