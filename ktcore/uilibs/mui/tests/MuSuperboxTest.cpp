// Superbox: the popup's name and place, what keys do with and without the owner, and the
// actions.
#include <gtest/gtest.h>

#include "testing/mui/FakePlatform.h"
#include "testing/mui/FakePanesAndRanges.h"
#include "mui/MuSuperbox.h"

using namespace mui;

namespace {

// Checks a search field with a popup dialog, using a fake field and an owner whose answer to keys
// can be switched. A key goes to the owner first; only if the owner declines does the field apply
// its own rules, which may close the popup. The "pressenter" action gives the same results as a
// Return key. The owner and the dialog live in the fixture, so each test starts with no recorded
// keys.
class Owner : public MuSuperbox::Callback {
public:
  bool keyPressed(MuSuperbox*, int keysym) override {
    keys.push_back(keysym);
    return handles;
  }
  bool handles = false;
  std::vector<int> keys;
};

class Superbox : public ::testing::Test {
protected:
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("main", 400, 300);
  Owner owner;

  fake::FakeSuperbox* box(MuContainer* parent, const char* name) {
    // The last argument is the popup's height, which the popup keeps when it opens.
    return static_cast<fake::FakeSuperbox*>(MuSuperbox::create(parent, name, "Find", &owner, 120));
  }
};

TEST_F(Superbox, PopupIsNamedAfterTheDialogAndThePath) {
  MuLayout* top = MuLayout::create(dialog.get(), "top", MuLayout::Vertical);
  // The unnamed layout adds nothing to the popup's name, so only "main", "top" and "find" appear
  // in it.
  MuLayout* unnamed = MuLayout::create(top, nullptr, MuLayout::Vertical);
  EXPECT_STREQ("main_top_find_popup", box(unnamed, "find")->getPopup()->getName());
  // Without a name and a named ancestor the element has no path.
  MuLayout* bare = MuLayout::create(dialog.get(), nullptr, MuLayout::Vertical);
  // An empty path still gets its separators, hence the two underscores in a row. With neither
  // dialog nor element the name is "__popup".
  EXPECT_STREQ("main__popup", box(bare, nullptr)->getPopup()->getName());
  plat::String id;
  EXPECT_STREQ("__popup", id.adopt(MuSuperbox::popupId(nullptr, nullptr)).c_str());

  MuDialog* popup = box(top, "b")->getPopup();
  EXPECT_EQ(unsigned(MuDialog::ChildWindow), popup->getFlags());
  EXPECT_EQ(0, popup->getMargin());
  EXPECT_EQ(120, popup->getSize().y);
  EXPECT_FALSE(popup->isShown());
}

TEST_F(Superbox, PopupOpensUnderTheFieldWithItsWidth) {
  dialog->setPosition(rfb::Point(300, 200));
  fake::FakeSuperbox* b = box(dialog.get(), "find");
  b->setPosition(rfb::Point(16, 40));
  b->setFieldRect(rfb::Rect(60, 1, 260, 23));
  b->showPopup(true);
  MuDialog* popup = b->getPopup();
  EXPECT_TRUE(popup->isShown());
  // The left edge is 300 + 16 + 60 = 376 and the top is the field's bottom edge, 200 + 40 + 23 =
  // 263. The width is the field's, 260 - 60 = 200.
  EXPECT_EQ(rfb::Point(376, 263), popup->getPosition());
  EXPECT_EQ(rfb::Point(200, 120), popup->getSize());
  b->showPopup(false);
  EXPECT_FALSE(popup->isShown());
}

TEST_F(Superbox, KeysGoToTheOwnerFirstAndCloseThePopup) {
  const int tab = 0xff09, ret = 0xff0d, esc = 0xff1b, kpEnter = 0xff8d;
  // Escape is consumed only when it closes a shown popup. Tab, Return and keypad Enter close it
  // but report false, so the caller can still act on them. An owner that handles the key keeps the
  // popup open.
  struct Case {
    int key;
    bool ownerHandles;
    bool popupShown;
    bool consumed;
    bool shownAfter;
  } cases[] = {
      {esc, false, true, true, false},      {esc, false, false, false, false},
      {tab, false, true, false, false},     {ret, false, true, false, false},
      {kpEnter, false, true, false, false}, {'a', false, true, false, true},
      {esc, true, true, true, true},        {ret, true, true, true, true},
  };
  fake::FakeSuperbox* b = box(dialog.get(), "find");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << c.key << " owner " << c.ownerHandles << " shown " << c.popupShown);
    owner.handles = c.ownerHandles;
    b->showPopup(c.popupShown);
    EXPECT_EQ(c.consumed, b->handleKey(c.key));
    EXPECT_EQ(c.shownAfter, b->getPopup()->isShown());
  }
  // The owner records one key per case, whether it handles it or not, so index 4 is the keypad
  // Enter case.
  EXPECT_EQ(ret, owner.keys[4]) << "the owner hears keypad Enter as Return";
}

TEST_F(Superbox, ActionsSetTheTextAndPressEnter) {
  fake::FakeSuperbox* b = box(dialog.get(), "find");
  fake::EventLog log;
  b->addObserver(&log, true);
  EXPECT_TRUE(b->doAction("settext", "a\\b\nc"));
  // The text is stored raw; the backslash and newline are escaped only in the description checked
  // further down.
  EXPECT_STREQ("a\\b\nc", b->getText());
  EXPECT_EQ(1, log.count(MuObserver::ValueChanged));
  EXPECT_FALSE(b->doAction("settext", nullptr));

  b->showPopup(true);
  owner.handles = true;
  // The action returns the owner's answer, and the popup closes only when the owner declines.
  EXPECT_TRUE(b->doAction("pressenter", nullptr));
  EXPECT_TRUE(b->getPopup()->isShown());
  owner.handles = false;
  EXPECT_FALSE(b->doAction("pressenter", nullptr));
  EXPECT_FALSE(b->getPopup()->isShown());

  std::string d = b->describe().buf;
  EXPECT_NE(std::string::npos,
            d.find("element Superbox\nvalue a\\\\b\\nc\npopup-dialogid main_find_popup\n"))
      << d;
  b->setLocked(true);
  EXPECT_FALSE(b->doAction("settext", "x"));
  EXPECT_EQ(b, b->findPart(nullptr));
  EXPECT_EQ(nullptr, b->findPart("field"));
}

}  // namespace
