// The Cocoa pager, slider, splitter, popup menu and superbox on a real display.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "testing/mui/FakePlatform.h"
#include "mui/MuLayout.h"
#include "mui/mac/MuCommonMac.h"
#include "mui/mac/MuDialogMac.h"
#include "mui/mac/MuLayoutMac.h"
#include "mui/mac/MuPagerMac.h"
#include "mui/mac/MuPopupMenuMac.h"
#include "mui/mac/MuSliderMac.h"
#include "mui/mac/MuSplitterMac.h"
#include "mui/mac/MuSuperboxMac.h"
#include "MacTestSupport.h"
#include "testing/gui/GuiCapture.h"
#include "testing/gui/RealInput.h"
#include "testing/gui/TestWindow.h"
#include "testing/xwindow/BareWindow.h"
#include "ui/FlippedViews.h"

using namespace mui;

namespace {

class WidgetViews : public ::testing::Test {
protected:
  WidgetViews() {
    muLayoutFactory = &MuLayoutMac::factory;
    muPagerFactory = &MuPagerMac::factory;
    muSliderFactory = &MuSliderMac::factory;
    muSplitterFactory = &MuSplitterMac::factory;
    muSuperboxFactory = &MuSuperboxMac::factory;
    muPopupMenuFactory = &MuPopupMenuMac::factory;
    content_ = [[NSViewFlipped alloc] initWithFrame:NSMakeRect(0, 0, 420, 260)];
    window_ = kttest::makeWindow(NSMakeRect(120, 120, 420, 260), content_);
    [content_ release];
    dialog_ = fake::FakeToolkit::dialog("dlg", 420, 260);
    main_ = MuLayout::create(dialog_.get(), "main", MuLayout::Vertical);
    [content_ addSubview:MuCommonMac::viewOf(main_, true)];
  }
  ~WidgetViews() override {
    dialog_.reset();
    kttest::closeWindow(window_);
  }

  void show() {
    dialog_->setSize(rfb::Point(420, 260));
    [window_ orderFront:nil];
    EXPECT_TRUE(kttest::waitUntilShown(window_));
  }

  fake::FakeToolkit toolkit_;
  NSView* content_;
  NSWindow* window_;
  std::unique_ptr<MuDialog> dialog_;
  MuLayout* main_;
  fake::EventLog log_;
};

// A page: a layout holding one text field, so the page's view can be seen.
MuLayout* page(MuContainer* pager, const char* name) {
  MuLayout* p = MuLayout::create(pager, name, MuLayout::Vertical);
  return p;
}

TEST_F(WidgetViews, TabbedPagerSwitchesPagesBySelectAndByTheUsersTab) {
  MuPager* pager = MuPager::create(main_, "pages", MuPager::Tabbed);
  main_->setChildLayout(pager, MuLayout::Stretch, 1);
  pager->addObserver(&log_, true);
  const char* names[] = {"one", "two", "three"};
  for (const char* n : names) pager->setPageTitle(page(pager, n), n);
  show();
  NSTabView* tabs = static_cast<MuPagerMac*>(pager)->tabView();
  ASSERT_EQ(3, [tabs numberOfTabViewItems]);
  EXPECT_EQ(0, pager->getCurrent());
  EXPECT_EQ(0u, log_.entries().size()) << "adding tabs is no choice of the user's";
  EXPECT_STREQ("two", [[[tabs tabViewItemAtIndex:1] label] UTF8String]);

  EXPECT_TRUE(pager->doAction("select", "2"));
  EXPECT_EQ(2, [tabs indexOfTabViewItem:[tabs selectedTabViewItem]]);
  EXPECT_EQ(2, pager->getCurrent());
  EXPECT_EQ(1, log_.count(MuObserver::ValueChanged));
  EXPECT_TRUE(pager->getChild(2)->isShown());
  EXPECT_FALSE(pager->getChild(0)->isShown());

  log_.clear();
  [tabs selectTabViewItemAtIndex:1];  // where a click on a tab ends
  EXPECT_EQ(1, pager->getCurrent());
  EXPECT_EQ(1, log_.count(MuObserver::ValueChanged));

  std::string shot = kttest::screenshotPath("mui_pager_tabbed");
  EXPECT_TRUE(kttest::saveWindowPng(window_, shot));

  // Clearing takes the tabs with the pages: none is left to show a deleted page.
  log_.clear();
  pager->clear();
  EXPECT_EQ(0, [tabs numberOfTabViewItems]);
  EXPECT_EQ(0u, log_.entries().size());
}

TEST_F(WidgetViews, PlainPagerShowsTheCurrentPageAlsoAfterRemovingIt) {
  MuPager* pager = MuPager::create(main_, "pages", MuPager::Plain);
  MuLayout* pages[3];
  for (int i = 0; i < 3; i++) pages[i] = page(pager, nullptr);
  NSBox* box = static_cast<MuPagerMac*>(pager)->box();
  EXPECT_EQ(MuCommonMac::viewOf(pages[0], true), [box contentView]);
  pager->selectPage(2);
  EXPECT_EQ(MuCommonMac::viewOf(pages[2], true), [box contentView]);
  pager->removeChild(pages[2]);
  EXPECT_EQ(1, pager->getCurrent());
  NSView* shown = MuCommonMac::viewOf(pages[1], true);
  EXPECT_EQ(shown, [box contentView]);
  // Really in the box, not only named its content view.
  EXPECT_EQ(box, [shown superview]);
  EXPECT_EQ(1u, [[box subviews] count]);
  [shown retain];
  pager->clear();
  EXPECT_NE(shown, [box contentView]);
  EXPECT_EQ(nil, [shown superview]);
  [shown release];
}

TEST_F(WidgetViews, SliderHasATickPerValueAndStopsOnWholeValues) {
  MuSlider* s = MuSlider::create(main_, "s", 0);
  NSSlider* slider = static_cast<MuSliderMac*>(s)->slider();
  struct Case {
    int min, max, ticks;
  } cases[] = {{0, 10, 11}, {5, 5, 1}, {-3, 3, 7}};
  for (const Case& c : cases) {
    s->setRange(c.min, c.max);
    EXPECT_EQ(c.ticks, [slider numberOfTickMarks]);
    EXPECT_EQ(c.min, s->getMinimum());
    EXPECT_EQ(c.max, s->getMaximum());
  }
  s->setRange(0, 10);
  s->addObserver(&log_, true);
  s->setValue(4);
  EXPECT_EQ(4, s->getValue());
  EXPECT_EQ(0u, log_.entries().size());
  EXPECT_TRUE([slider allowsTickMarkValuesOnly]);
  [slider setDoubleValue:6.4];
  EXPECT_EQ(6.0, [slider closestTickMarkValueToValue:6.4]);
  [slider sendAction:[slider action] to:[slider target]];
  EXPECT_EQ(1, log_.count(MuObserver::ValueChanged));
  EXPECT_EQ(28, s->getPreferredHeight(100));
  EXPECT_EQ(0, s->getPreferredWidth(28));
  MuSlider* v = MuSlider::create(main_, "v", MuSlider::Vertical);
  EXPECT_EQ(28, v->getPreferredWidth(100));
  EXPECT_EQ(0, v->getPreferredHeight(28));
}

TEST_F(WidgetViews, SplitterDropsAHiddenPanesViewAndJoinsTheOthers) {
  MuSplitter* s = MuSplitter::create(main_, "split", MuSplitter::SideBySide, 2, 0);
  main_->setChildLayout(s, MuLayout::Stretch, 1);
  MuSlider* panes[3];
  for (int i = 0; i < 3; i++) {
    panes[i] = MuSlider::create(s, nullptr, MuSlider::Vertical);
    s->setPaneSizes(i, 40, 60);
  }
  show();
  NSView* view = static_cast<MuSplitterMac*>(s)->view();
  EXPECT_EQ(3u, [[view subviews] count]);
  s->setPaneShown(false, 1);
  EXPECT_EQ(nil, [MuCommonMac::viewOf(panes[1], true) superview]);
  EXPECT_EQ(63, panes[2]->getPosition().x);
  s->setPaneShown(true, 1);
  NSArray* subviews = [view subviews];
  ASSERT_EQ(3u, [subviews count]);
  EXPECT_EQ(MuCommonMac::viewOf(panes[1], true), [subviews objectAtIndex:1]);

  s->setPaneShown(false, 1);
  EXPECT_TRUE(kttest::pingAnswered(window_));
  std::string shot = kttest::screenshotPath("mui_splitter");
  EXPECT_TRUE(kttest::saveWindowPng(window_, shot));
}

TEST_F(WidgetViews, PopupMenusAreRegisteredByNameWhileTheyLive) {
  std::unique_ptr<MuPopupMenu> x(MuPopupMenu::create("x", nullptr));
  ui::Menu* first = &x->getMenu();
  EXPECT_EQ(first, MuPopupMenuMac::findMenu("x"));
  {
    std::unique_ptr<MuPopupMenu> again(MuPopupMenu::create("x", nullptr));
    EXPECT_EQ(&again->getMenu(), MuPopupMenuMac::findMenu("x")) << "the later one takes the name";
  }
  EXPECT_EQ(nullptr, MuPopupMenuMac::findMenu("x")) << "either one leaving removes it";
  std::unique_ptr<MuPopupMenu> unnamed(MuPopupMenu::create(nullptr, nullptr));
  EXPECT_EQ(&unnamed->getMenu(), MuPopupMenuMac::findMenu(nullptr));
  x.reset();
  unnamed.reset();
  EXPECT_EQ(nullptr, MuPopupMenuMac::findMenu(nullptr));

  NSPoint p = MuPopupMenuMac::cocoaScreenPoint(rfb::Point(10, 0), 900);
  EXPECT_EQ(10, p.x);
  EXPECT_EQ(900, p.y);
}

class Owner : public MuSuperbox::Callback {
public:
  bool keyPressed(MuSuperbox*, int) override { return false; }
};

TEST_F(WidgetViews, SuperboxOpensItsPopupOnAnEditAndAClickOutsideClosesIt) {
  Owner owner;
  MuSuperbox* box = MuSuperbox::create(main_, "find", "Find:", &owner, 80);
  box->addObserver(&log_, true);
  show();
  NSTextField* field = static_cast<MuSuperboxMac*>(box)->field();
  box->setText("quiet");
  EXPECT_STREQ("quiet", box->getText());
  EXPECT_FALSE(box->getPopup()->isShown()) << "setText shows nothing";
  EXPECT_EQ(0u, log_.entries().size());

  [field setStringValue:@"q"];
  [[NSNotificationCenter defaultCenter] postNotificationName:NSControlTextDidChangeNotification
                                                      object:field];
  MuDialog* popup = box->getPopup();
  EXPECT_TRUE(popup->isShown());
  EXPECT_EQ(1, log_.count(MuObserver::ValueChanged));
  rfb::Rect r = box->getFieldRect();
  rfb::Point abs = box->getAbsolutePosition();
  EXPECT_EQ(rfb::Point(abs.x + r.tl.x, abs.y + r.br.y), popup->getPosition());
  EXPECT_EQ(r.br.x - r.tl.x, popup->getSize().x);
  EXPECT_GT(r.br.x - r.tl.x, 100);

  NSEvent* wheel = muitest::mouseIn(NSScrollWheel, window_, NSMakePoint(5, 5));
  EXPECT_TRUE(static_cast<MuSuperboxMac*>(box)->filterEvent(wheel));
  EXPECT_TRUE(popup->isShown());
  EXPECT_TRUE(
      ui::AppEventFilter::dispatch(muitest::mouseIn(NSLeftMouseDown, window_, NSMakePoint(5, 5))));
  EXPECT_FALSE(popup->isShown());
  EXPECT_FALSE(
      ui::AppEventFilter::dispatch(muitest::mouseIn(NSLeftMouseDown, window_, NSMakePoint(5, 5))))
      << "with the popup closed clicks go through";
}

// A real dialog named main holding the superbox top/find, not shown yet.
std::unique_ptr<MuDialog> findDialog(Owner* owner, MuSuperbox** box) {
  muDialogFactory = &MuDialogMac::factory;
  rfb::Point size(360, 120);
  std::unique_ptr<MuDialog> d(MuDialog::create("main", "Find", &size, 0, nullptr, nullptr));
  MuLayout* top = MuLayout::create(d.get(), "top", MuLayout::Vertical);
  *box = MuSuperbox::create(top, "find", "Find:", owner, 80);
  return d;
}

TEST_F(WidgetViews, PopupWindowOpensUnderTheFieldOfARealDialog) {
  Owner owner;
  MuSuperbox* box;
  std::unique_ptr<MuDialog> d = findDialog(&owner, &box);
  MuSlider::create(MuLayout::create(box->getPopup(), "list", MuLayout::Vertical), "s", 0);
  d->setPosition(rfb::Point(200, 150));
  d->setShown(true);
  ASSERT_TRUE(kttest::waitUntilShown((NSWindow*)d->getNativeWindow()));
  NSTextField* field = static_cast<MuSuperboxMac*>(box)->field();
  [field setStringValue:@"w"];
  [[NSNotificationCenter defaultCenter] postNotificationName:NSControlTextDidChangeNotification
                                                      object:field];
  MuDialog* popup = box->getPopup();
  ASSERT_TRUE(kttest::waitUntilShown((NSWindow*)popup->getNativeWindow()));
  ASSERT_TRUE(popup->isShown());
  EXPECT_STREQ("main_top_find_popup", popup->getName());
  NSWindow* popupWindow = (NSWindow*)popup->getNativeWindow();
  NSWindow* dialogWindow = (NSWindow*)d->getNativeWindow();
  // The popup's top-left corner is the field's bottom-left corner, on screen.
  NSRect fieldOnScreen = [dialogWindow convertRectToScreen:[field convertRect:[field bounds]
                                                                       toView:nil]];
  NSRect popupFrame = [popupWindow frame];
  EXPECT_NEAR(NSMinX(fieldOnScreen), NSMinX(popupFrame), 1);
  EXPECT_NEAR(NSMinY(fieldOnScreen), NSMaxY(popupFrame), 1);
  EXPECT_NEAR(NSWidth(fieldOnScreen), NSWidth(popupFrame), 1);
  EXPECT_EQ(80, popup->getSize().y);
  EXPECT_NEAR(80, NSHeight(popupFrame), 1);
  kttest::saveDisplayPng(kttest::screenshotPath("mui_superbox_popup"));
  // A click in the dialog, outside the popup, closes it and is swallowed.
  EXPECT_TRUE(ui::AppEventFilter::dispatch(
      muitest::mouseIn(NSLeftMouseDown, dialogWindow, NSMakePoint(5, 5))));
  EXPECT_FALSE(popup->isShown());
  d->setShown(false);
}

// Another X client that takes the keyboard focus to a window of its own, as the window
// manager does when the user switches to another application.
const int kOtherSize = 8;
const int kMapTimeoutMs = 30000;

TEST_F(WidgetViews, SuperboxPopupClosesWhenTheUserSwitchesToAnotherApplication) {
  Owner owner;
  MuSuperbox* box;
  std::unique_ptr<MuDialog> d = findDialog(&owner, &box);
  d->setPosition(rfb::Point(200, 150));
  d->setShown(true);
  NSWindow* dialogWindow = (NSWindow*)d->getNativeWindow();
  [NSApp activateIgnoringOtherApps:YES];
  [dialogWindow makeKeyAndOrderFront:nil];
  ASSERT_TRUE(kttest::waitUntilShown(dialogWindow));
  // The X input focus, which the other application takes from it.
  kttest::focusWindow(dialogWindow);
  box->setFocus();
  ASSERT_TRUE(box->hasFocus());
  ASSERT_TRUE([NSApp isActive]);

  MuDialog* popup = box->getPopup();
  box->showPopup(true);
  ASSERT_TRUE(kttest::waitUntilShown((NSWindow*)popup->getNativeWindow()));
  ASSERT_TRUE(popup->isShown());
  // On GNUstep the AppKit-defined subtype 2 is a window resize: it is no deactivation.
  NSEvent* resized = [NSEvent otherEventWithType:NSAppKitDefined
                                        location:NSZeroPoint
                                   modifierFlags:0
                                       timestamp:0
                                    windowNumber:[dialogWindow windowNumber]
                                         context:nil
                                         subtype:GSAppKitWindowResized
                                           data1:360
                                           data2:120];
  EXPECT_FALSE(ui::AppEventFilter::dispatch(resized));
  EXPECT_TRUE(popup->isShown());

  // Another program's window, not framed, small: it takes the focus.
  xwindow::BareWindow other(nullptr, 0, 0, kOtherSize, kOtherSize, true);
  ASSERT_TRUE(other.map(kMapTimeoutMs));
  other.takeFocus();
  EXPECT_TRUE(kttest::runUntil([&] { return ![NSApp isActive] && !popup->isShown(); }));
  EXPECT_FALSE([NSApp isActive]);
  EXPECT_FALSE(popup->isShown());

  d->setShown(false);
  [NSApp activateIgnoringOtherApps:YES];
  [window_ makeKeyAndOrderFront:nil];
  EXPECT_TRUE(kttest::pingAnswered(window_));
}

TEST_F(WidgetViews, EscapeInTheFocusedFieldClosesAnOpenPopupOnly) {
  Owner owner;
  MuSuperbox* box = MuSuperbox::create(main_, "find", nullptr, &owner, 80);
  show();
  [window_ makeKeyAndOrderFront:nil];
  box->setFocus();
  ASSERT_TRUE(kttest::pingAnswered(window_));
  ASSERT_TRUE(box->hasFocus());
  box->showPopup(true);
  // GNUstep's events carry X keycodes: Escape is 9, Tab 23.
  EXPECT_TRUE(ui::AppEventFilter::dispatch(muitest::keyDownIn(window_, @"\e", 9)));
  EXPECT_FALSE(box->getPopup()->isShown());
  EXPECT_FALSE(ui::AppEventFilter::dispatch(muitest::keyDownIn(window_, @"\e", 9)))
      << "nothing to close: the dialog's own Escape handling runs";
  box->showPopup(true);
  EXPECT_FALSE(ui::AppEventFilter::dispatch(muitest::keyDownIn(window_, @"\t", 23)));
  EXPECT_FALSE(box->getPopup()->isShown());
}

}  // namespace
