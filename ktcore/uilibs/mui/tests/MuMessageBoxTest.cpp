// The toolkit's message box and About dialog over the fake platform: window flags, icons,
// titles and buttons per flag word, the answer of each way out, and the About texts.
#include <gtest/gtest.h>

#include <string>

#include "testing/mui/FakePlatform.h"
#include "ktutil/VersionInfo.h"
#include "loc/LocaleSetter.h"
#include "mui/MuAboutDialog.h"
#include "mui/MuButton.h"
#include "mui/MuButtonBar.h"
#include "mui/MuImage.h"
#include "mui/MuMessageBox.h"
#include "mui/MuText.h"
#include "os/AppInfo.h"

using namespace mui;

namespace {

// Builds message boxes and the About dialog on the fake toolkit and inspects the element tree, the
// buttons and the answers they give. One flag word decides a box's icon, buttons and default
// button, and tables list the expected outcome for each word. The answer is read from the box
// after a button was clicked or the dialog closed. The application's display name is global and
// feeds the titles, so the fixture sets it before each test and resets it afterwards. The name
// holds a registered sign, which the titles must leave out.
class MessageBox : public ::testing::Test {
protected:
  MessageBox() { os::AppInfo::setDisplayName("Wyx\xc2\xae Tool"); }
  ~MessageBox() override { os::AppInfo::setDisplayName(nullptr); }

  fake::FakeToolkit toolkit;
};

// The cast reaches the title that the fake dialog records, and holds only for dialogs made by the
// fake toolkit.
const char* title(MuMessageBox& box) {
  return static_cast<fake::FakeDialog*>(box.dialog())->title().c_str();
}

// In these words the lowest hex digit chooses the buttons, the next one the icon, and 0x100 makes
// the second button the default. So 0x124 gives Yes and No, the question icon, and No as default.
TEST_F(MessageBox, FlagWordChoosesWindowIconButtonsAndDefault) {
  std::unique_ptr<MuDialog> parent = fake::FakeToolkit::dialog("main", 600, 400);
  int native = 0;
  enum Parent { None, Dialog, Native };
  struct Case {
    unsigned flags;
    Parent parent;
    bool modal;
    // In these rows 0x10 goes with a modal box, 0x08 with a non-modal box that has a parent, and
    // 0x04 with Yes and No buttons. A non-modal Yes/No box with a parent therefore has 0x43 + 0x08
    // + 0x04 = 0x4f.
    unsigned dialogFlags;
    const char* icon;  // null: no icon, no "split"
    unsigned buttons;
    unsigned preferred;
    int width;
  } cases[] = {
      {0x10, None, true, 0x53, "statusError", MuButtonBar::Ok, MuButtonBar::Ok, 480},
      {0x24, Dialog, true, 0x57, "statusQuestion", MuButtonBar::Yes | MuButtonBar::No,
       MuButtonBar::Yes, 480},
      {0x124, Native, false, 0x4f, "statusQuestion", MuButtonBar::Yes | MuButtonBar::No,
       MuButtonBar::No, 480},
      {0x101, None, false, 0x43, nullptr, MuButtonBar::Ok | MuButtonBar::Cancel,
       MuButtonBar::Cancel, 405},
      {0x31, Dialog, false, 0x4b, "statusWarning", MuButtonBar::Ok | MuButtonBar::Cancel,
       MuButtonBar::Ok, 480},
      {0x40, None, false, 0x43, "statusInfo", MuButtonBar::Ok, MuButtonBar::Ok, 480},
      {0x70, None, false, 0x43, "statusInfo", MuButtonBar::Ok, MuButtonBar::Ok, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << " parent " << c.parent);
    MuMessageBox box("a < b", c.flags, c.parent == Dialog ? parent.get() : nullptr, nullptr,
                     c.modal, c.parent == Native ? &native : nullptr);
    MuDialog* d = box.dialog();
    EXPECT_STREQ("messagebox", d->getName());
    EXPECT_EQ(c.dialogFlags, d->getFlags());
    // The static function must agree with the dialog that was built, and a native parent counts as
    // a parent just like a dialog.
    EXPECT_EQ(c.dialogFlags, MuMessageBox::dialogFlags(c.parent != None, c.flags, c.modal));
    EXPECT_EQ(c.width, d->getSize().x);
    MuImage* icon = dynamic_cast<MuImage*>(d->find("main.frame.split.icon"));
    if (c.icon) {
      ASSERT_NE(nullptr, icon);
      EXPECT_STREQ(c.icon, icon->getImageName());
      EXPECT_EQ(rfb::Point(32, 32), icon->getImageSize());
    } else {
      // Without an icon the "split" level is missing from the tree, so the message sits directly
      // below the frame and its path is shorter.
      EXPECT_EQ(nullptr, d->find("main.frame.split"));
      EXPECT_NE(nullptr, d->find("main.frame.info.msg"));
    }
    // The name lookup falls back to the info icon even for a word whose box shows no icon, so it
    // cannot tell whether there is one.
    EXPECT_STREQ(c.icon ? c.icon : "statusInfo", MuMessageBox::iconNameFor(c.flags));
    unsigned present = 0;
    // Tries each button bit up to Open and collects those found, so a superfluous button fails the
    // test as well as a missing one.
    for (unsigned bit = 1; bit <= MuButtonBar::Open; bit <<= 1)
      if (box.buttonBar()->getButton(bit, nullptr)) present |= bit;
    EXPECT_EQ(c.buttons, present);
    MuButton* preferred = box.buttonBar()->getButton(c.preferred, nullptr);
    // The preferred button both answers the Return key and has the focus.
    EXPECT_EQ(preferred, d->getButton(MuDialog::Return));
    EXPECT_TRUE(fake::peerOf(preferred)->hasFocus());
    EXPECT_EQ(nullptr, d->getButton(MuDialog::Escape)) << "Escape does not close the box";
    MuText* msg = dynamic_cast<MuText*>(
        d->find(c.icon ? "main.frame.split.info.msg" : "main.frame.info.msg"));
    ASSERT_NE(nullptr, msg);
    EXPECT_STREQ("a &lt; b", msg->getLabel()) << "shown literally";
    EXPECT_STREQ("Wyx Tool", title(box));
  }
}

TEST_F(MessageBox, TitleIsTheNameAndTheCaption) {
  struct Case {
    const char* name;
    const char* caption;
    const char* title;
  } cases[] = {
      {"Wyx\xc2\xae Tool", "Error", "Wyx Tool - Error"},
      {"Wyx\xc2\xae Tool", nullptr, "Wyx Tool"},
      {"", "Error", "Error"},
  };
  for (const Case& c : cases) {
    os::AppInfo::setDisplayName(c.name);
    plat::String t;
    EXPECT_STREQ(c.title, t.adopt(MuMessageBox::makeTitle(c.caption)).c_str());
  }
}

TEST_F(MessageBox, AnswerIsTrueForOkAndYesAndFollowsTheCloseButton) {
  struct Case {
    unsigned flags;
    unsigned button;  // 0: the close button
    bool result;
  } cases[] = {
      {0x10, MuButtonBar::Ok, true},
      {0x01, MuButtonBar::Ok, true},
      {0x01, MuButtonBar::Cancel, false},
      {0x24, MuButtonBar::Yes, true},
      {0x24, MuButtonBar::No, false},
      {0x00, 0, true},
      {0x01, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << " button " << c.button);
    MuMessageBox box("text", c.flags, nullptr, nullptr, false, nullptr);
    // run() does not wait here, so its false is not the user's answer; that comes from result()
    // once the box has been left.
    EXPECT_FALSE(box.run(true)) << "a non-modal box answers at once";
    EXPECT_TRUE(box.dialog()->isShown());
    // Closing acts like the button that remains as a way out: true for a box with Ok alone, false
    // where there is a Cancel.
    if (c.button)
      ASSERT_TRUE(box.buttonBar()->getButton(c.button, nullptr)->doAction("click", nullptr));
    else
      ASSERT_TRUE(box.dialog()->close());
    EXPECT_EQ(c.result, box.result());
    EXPECT_FALSE(box.dialog()->isShown());
  }
  // Yes and No only: closing leaves the answer as it was.
  MuMessageBox yesNo("text", 0x04, nullptr, nullptr, false, nullptr);
  // No button was clicked and closing sets nothing, so result() still has its initial false.
  yesNo.run(true);
  yesNo.dialog()->close();
  EXPECT_FALSE(yesNo.result());
}

TEST_F(MessageBox, AButtonsCodeWithoutAWayOutIsRefused) {
  // Code 2 or 8 would make a box with no button; with 2 it would have no close button either.
  EXPECT_DEATH(MuMessageBox("text", 0x12, nullptr, nullptr, true, nullptr), "code == Ok");
  EXPECT_DEATH(MuMessageBox("text", 0x08, nullptr, nullptr, true, nullptr), "code == Ok");
}

TEST_F(MessageBox, HeadingAndMarkupReplaceTheText) {
  MuMessageBox box("plain", 0x40, nullptr, nullptr, false, nullptr);
  MuText* msg = dynamic_cast<MuText*>(box.dialog()->find("main.frame.split.info.msg"));
  box.setHeadingAndText("A & B", "x < y");
  // Heading and text are plain strings and are escaped separately before the bold tags and line
  // breaks are put around them.
  EXPECT_STREQ("<b>A &amp; B</b><br/><br/>x &lt; y", msg->getLabel());
  // setText takes markup as it is: the tags must arrive in the label unescaped, unlike the text
  // given to the constructor.
  box.setText("<i>marked</i>");
  EXPECT_STREQ("<i>marked</i>", msg->getLabel());
  box.clearButtonBar();
  EXPECT_EQ(nullptr, box.buttonBar());
}

TEST_F(MessageBox, AboutDialogShowsTheProductTextsAndHidesOnOk) {
  ktutil::VersionInfo& info = ktutil::VersionInfo::get();
  // The product texts and the application name are process-wide, so copies are kept here and
  // written back at the end of the test.
  plat::DString keptLine(info.productLine), keptMarkup(info.aboutMarkup);
  info.productLine = plat::DString("%s", "Tool 1 <x86>");
  info.aboutMarkup = plat::DString("%s", "<div>Legal</div>");
  plat::String keptApp(os::AppInfo::getApp(true));
  os::AppInfo::setApp("wyxtool");
  // The expected title contains the English word "About", so the locale is fixed while the dialog
  // is built.
  loc::LocaleSetter english("en");
  {
    // The inner block ends the dialog's life before the product texts it was built from are
    // restored.
    MuAboutDialog about(nullptr, nullptr, nullptr);
    MuDialog* d = about.dialog();
    EXPECT_STREQ("aboutdlg", d->getName());
    EXPECT_STREQ("Wyx Tool - About", static_cast<fake::FakeDialog*>(d)->title().c_str());
    EXPECT_EQ(0x43u, d->getFlags());
    EXPECT_FALSE(d->isShown());
    EXPECT_STREQ("wyxtool", about.image()->getImageName());
    EXPECT_EQ(rfb::Point(48, 48), about.image()->getImageSize());
    // The product line is plain text and is escaped, while the legal part is markup and is
    // appended unchanged.
    EXPECT_STREQ("<div style=\"text-align:left\">Tool 1 &lt;x86&gt;</div><div>Legal</div>",
                 about.text()->getLabel());
    MuElement* ok = d->getButton(MuDialog::Return);
    ASSERT_NE(nullptr, ok);
    // Return and Escape lead to the same button, so either key hides this dialog; a message box
    // has no Escape button.
    EXPECT_EQ(ok, d->getButton(MuDialog::Escape));

    d->setShown(true);
    ASSERT_TRUE(ok->doAction("click", nullptr));
    EXPECT_FALSE(d->isShown());
    d->setShown(true);
    EXPECT_TRUE(d->activateDialogKey(MuDialog::Escape));
    EXPECT_FALSE(d->isShown());

    // The theme event loads the icon again; other elements' clicks leave the window be.
    about.image()->setImageBuffer(nullptr, false);
    // The image was emptied just before, so its name can only be back because the dialog handled
    // the event.
    d->notifyObservers(d, MuObserver::ThemeChanged);
    EXPECT_STREQ("wyxtool", about.image()->getImageName());
    d->setShown(true);
    // The click is reported with the text as its source, and only the Ok button's click may hide
    // the window.
    d->notifyObservers(about.text(), MuObserver::Clicked);
    EXPECT_TRUE(d->isShown());
  }
  os::AppInfo::setApp(keptApp.c_str() ? keptApp.c_str() : "");
  info.productLine = keptLine;
  info.aboutMarkup = keptMarkup;
}

}  // namespace
