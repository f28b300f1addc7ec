// The Cocoa choice: item ids against positions, texts a pop-up does not have, the user's
// pick, the pop-up's width and the combo box.
#include "WidgetFixture.h"

#include <cmath>
#include <string>

#include "mui/MuChoice.h"
#include "mui/mac/MuChoiceMac.h"

using namespace mui;

namespace {

class ChoiceMac : public muitest::Widgets {
protected:
  MuChoiceMac* choice(unsigned flags, const char* label = "Scheme") {
    MuChoice* c = MuChoice::create(main_, "choice", label, flags);
    c->addObserver(&events_, true);
    return static_cast<MuChoiceMac*>(c);
  }
  std::string data(MuChoice* c) { return c->describeData().buf ? c->describeData().buf : ""; }
  fake::EventLog events_;
};

TEST_F(ChoiceMac, PositionsFollowRemovalsAndUnknownIdsSelectNothing) {
  unsigned kinds[] = {0, MuChoice::Editable};
  for (unsigned flags : kinds) {
    SCOPED_TRACE(flags);
    main_->clear();
    MuChoiceMac* c = choice(flags);
    EXPECT_EQ(0, c->addItem(10, "ten"));
    EXPECT_EQ(1, c->addItem(20, "twenty"));
    EXPECT_EQ(2, c->addItem(30, "thirty"));
    c->removeItem(20);
    c->removeItem(99);
    c->select(30);
    EXPECT_EQ(30, c->getSelected());
    EXPECT_STREQ("thirty", c->getText());
    EXPECT_EQ("10:ten\n30:thirty\n", data(c));
    c->select(77);
    EXPECT_EQ(-1, c->getSelected());
    EXPECT_EQ(2, c->getItemCount());
    c->clear();
    EXPECT_EQ(0, c->getItemCount());
    EXPECT_EQ("", data(c));
  }
}

TEST_F(ChoiceMac, EqualTitlesStayTwoItemsButAnIdIsNeverGivenTwice) {
  MuChoiceMac* c = choice(0);
  c->addItem(1, "same");
  c->addItem(2, "same");
  EXPECT_EQ(-1, c->addItem(1, "other"));
  EXPECT_EQ("1:same\n2:same\n", data(c));
  c->select(2);
  EXPECT_EQ(2, c->getSelected());
}

// A title no item has would become an item without an id.
TEST_F(ChoiceMac, APopUpRefusesTextsNoItemHas) {
  MuChoiceMac* c = choice(0);
  c->addItem(1, "System");
  c->addItem(2, "Cloud");
  const char* refused[] = {"Nobody", "", nullptr};
  for (const char* text : refused) {
    EXPECT_FALSE(c->setText(text));
    EXPECT_EQ(2, int([(NSPopUpButton*)c->control() numberOfItems]));
  }
  EXPECT_FALSE(c->doAction("settext", "Nobody"));
  EXPECT_EQ("1:System\n2:Cloud\n", data(c));
  EXPECT_TRUE(c->doAction("settext", "Cloud"));
  EXPECT_EQ(2, c->getSelected());
  EXPECT_EQ(1, events_.count(MuObserver::ValueChanged));
}

TEST_F(ChoiceMac, AnEditableChoiceShowsAnyText) {
  MuChoiceMac* c = choice(MuChoice::Editable);
  ASSERT_TRUE([c->control() isKindOfClass:[NSComboBox class]]);
  EXPECT_TRUE([(NSComboBox*)c->control() isEditable]);
  c->addItem(1, "one");
  EXPECT_TRUE(c->doAction("settext", "typed text"));
  EXPECT_STREQ("typed text", c->getText());
  EXPECT_EQ(1, events_.count(MuObserver::ValueChanged));
  EXPECT_EQ("1:one\n", data(c));
}

TEST_F(ChoiceMac, TheUsersPickSendsValueChangedAndTheClickActionClicked) {
  MuChoiceMac* c = choice(0);
  c->addItem(5, "five");
  c->addItem(6, "six");
  show();
  NSPopUpButton* popUp = (NSPopUpButton*)c->control();
  [popUp selectItemAtIndex:1];
  [NSApp sendAction:[popUp action] to:[popUp target] from:popUp];
  EXPECT_EQ(6, c->getSelected());
  EXPECT_EQ(1, events_.count(MuObserver::ValueChanged));
  EXPECT_EQ(0, events_.count(MuObserver::Clicked));
  EXPECT_TRUE(c->doAction("click", nullptr));
  EXPECT_EQ(1, events_.count(MuObserver::Clicked));
  EXPECT_EQ(1, events_.count(MuObserver::ValueChanged));
}

// The empty pop-up is measured on a choice's own pop-up: it keeps neither the item
// measured nor a selection from it.
TEST_F(ChoiceMac, MeasuringTheEmptyPopUpLeavesItEmpty) {
  NSPopUpButton* fresh = [[NSPopUpButton alloc] initWithFrame:NSMakeRect(0, 0, 1, 1) pullsDown:NO];
  [fresh setAutoenablesItems:NO];
  NSSize size = MuChoiceMac::measureEmptyPopUp(fresh);
  EXPECT_EQ(0, [fresh numberOfItems]);
  EXPECT_EQ(-1, [fresh indexOfSelectedItem]);
  EXPECT_GT(size.height, 0);
  [fresh release];
}

TEST_F(ChoiceMac, ANewChoiceHasNoItemsAndNoSelection) {
  unsigned kinds[] = {0, MuChoice::Editable};
  for (unsigned flags : kinds) {
    SCOPED_TRACE(flags);
    main_->clear();
    MuChoiceMac* c = choice(flags);
    EXPECT_EQ(0, c->getItemCount());
    EXPECT_EQ("", data(c));
    EXPECT_EQ(-1, c->getSelected());
    EXPECT_STREQ("", c->getText());
    c->addItem(1, "one");
    c->addItem(2, "two");
    EXPECT_EQ("1:one\n2:two\n", data(c));
    EXPECT_EQ(-1, c->getSelected());
  }
}

// An unlabelled pop-up is as high as GNUstep fits a pop-up with one empty item, less its
// insets (2 above, 2 below).
TEST_F(ChoiceMac, APopUpIsAsHighAsAnEmptyTitle) {
  NSPopUpButton* reference = [[NSPopUpButton alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)
                                                        pullsDown:NO];
  [reference setAutoenablesItems:NO];
  [reference addItemWithTitle:@""];
  [reference sizeToFit];
  int fitted = int(std::ceil([reference frame].size.height));
  [reference release];
  const char* titles[] = {nullptr, "", "System authentication"};
  for (const char* title : titles) {
    SCOPED_TRACE(title ? title : "(no item)");
    main_->clear();
    MuChoiceMac* c = choice(0, nullptr);
    if (title) c->addItem(1, title);
    EXPECT_EQ(fitted - 4, c->getPreferredHeight(300));
  }
}

TEST_F(ChoiceMac, APopUpGrowsWithItsWidestItem) {
  MuChoiceMac* c = choice(0, nullptr);
  c->addItem(1, "ab");
  int narrow = c->getPreferredWidth(0);
  c->addItem(2, "a considerably longer item title");
  int wide = c->getPreferredWidth(0);
  EXPECT_GT(wide, narrow + 100);
  MuChoiceMac* labelled = choice(0, "Authentication");
  labelled->addItem(1, "ab");
  EXPECT_GT(labelled->getPreferredWidth(0), narrow);
  EXPECT_GT(c->getPreferredHeight(wide), 0);
  main_->setChildLayout(c, MuLayout::Natural | MuLayout::Start, 0);
  main_->setChildLayout(labelled, MuLayout::Natural | MuLayout::Start, 0);
  show();
  screenshot("mui_choice");
}

}  // namespace
