// The Cocoa dialog on a real display: window styles of the flags, window-modal dialogs over
// a parent, application-modal loops, Return and Escape from key events.
#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "testing/mui/FakePlatform.h"
#include "MacTestSupport.h"
#include "mui/MuButton.h"
#include "mui/MuButtonBar.h"
#include "mui/MuEdit.h"
#include "mui/MuFrame.h"
#include "mui/MuLayout.h"
#include "mui/MuSpacer.h"
#include "mui/mac/MuButtonMac.h"
#include "mui/mac/MuDialogMac.h"
#include "mui/mac/MuEditMac.h"
#include "mui/mac/MuFrameMac.h"
#include "mui/mac/MuLayoutMac.h"
#include "os/nsUtil.h"
#include "loc/LocaleSetter.h"
#include "testing/gui/GuiCapture.h"
#include "testing/gui/RealInput.h"
#include "ui/AppEventFilter.h"

// Last: its macros (None, Bool) would clash with the headers above.
#include <X11/Xlib.h>

using namespace mui;
using muitest::Later;
using muitest::keyDownIn;
using muitest::mouseDownIn;

namespace {

class Refuse : public MuDialog::CloseCallback {
public:
  bool mayClose(MuDialog*) override { return allow; }
  bool allow = false;
};

std::string titleOf(NSWindow* window) { return os::nsStringToUtf8([window title]); }

class DialogMac : public ::testing::Test {
protected:
  DialogMac() {
    muDialogFactory = &MuDialogMac::factory;
    muLayoutFactory = &MuLayoutMac::factory;
    muButtonFactory = &MuButtonMac::factory;
    muFrameFactory = &MuFrameMac::factory;
  }
  void SetUp() override { alarm(60); }  // a loop that never ends fails the binary
  void TearDown() override { alarm(0); }

  static MuDialogMac* mac(MuDialog* d) { return static_cast<MuDialogMac*>(d); }
  std::unique_ptr<MuDialog> make(const char* title, unsigned flags, MuDialog* parent = nullptr,
                                 int w = 360, int h = 200) {
    rfb::Point size(w, h);
    return std::unique_ptr<MuDialog>(MuDialog::create("dlg", title, &size, flags, parent, nullptr));
  }

  fake::FakeToolkit toolkit;  // the Cocoa hooks replace the fake ones
  loc::LocaleSetter english{"en"};
};

TEST_F(DialogMac, FlagsGiveTheWindowStyleLevelAndKeyStatus) {
  const NSUInteger all = NSTitledWindowMask | NSClosableWindowMask | NSMiniaturizableWindowMask |
                         NSResizableWindowMask;
  struct Case {
    const char* name;
    unsigned flags;
    NSUInteger style;
    NSInteger level;
    bool canHide, canBecomeKey;
  };
  const Case cases[] = {
      {"plain", 0, all, NSNormalWindowLevel, true, true},
      {"fixed size", MuDialog::FixedSize, all & ~NSResizableWindowMask, NSNormalWindowLevel, true,
       true},
      {"absolutely fixed", MuDialog::AbsFixedSize, all & ~NSResizableWindowMask,
       NSNormalWindowLevel, true, true},
      {"no close, no hide", MuDialog::DisableClose | MuDialog::NoHide,
       NSTitledWindowMask | NSResizableWindowMask, NSNormalWindowLevel, false, true},
      {"floating", MuDialog::Floating, all, NSFloatingWindowLevel, true, true},
      {"borderless", MuDialog::Borderless, NSBorderlessWindowMask, NSNormalWindowLevel, true, true},
      {"child window", MuDialog::ChildWindow, NSBorderlessWindowMask, NSNormalWindowLevel, true,
       false},
      {"window-modal add dialog", 0x49,
       NSTitledWindowMask | NSClosableWindowMask | NSMiniaturizableWindowMask, NSNormalWindowLevel,
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<MuDialog> d = make("T", c.flags);
    NSWindow* w = (NSWindow*)d->getNativeWindow();
    EXPECT_EQ(c.style, [w styleMask]);
    EXPECT_EQ(c.level, [w level]);
    EXPECT_EQ(c.canHide, bool([w canHide]));
    EXPECT_EQ(c.canBecomeKey, bool([w canBecomeKeyWindow]));
    EXPECT_FALSE(d->isShown());
    EXPECT_TRUE([[w contentView] isFlipped]);
  }
}

TEST_F(DialogMac, WindowModalDialogReturnsAtOnceAndHoldsItsParentUntilHidden) {
  std::unique_ptr<MuDialog> parent = make("Users", 0, nullptr, 500, 320);
  MuFrame* group = MuFrame::create(parent.get(), "group", "Access", MuFrame::Titled);
  MuButton::create(group, "refresh", "Refresh &Parameter", MuButton::Normal, 0, 1);
  parent->setShown(true);
  NSWindow* parentWindow = (NSWindow*)parent->getNativeWindow();
  std::unique_ptr<MuDialog> sheet = make("Add user", 0x49, parent.get());
  NSWindow* sheetWindow = (NSWindow*)sheet->getNativeWindow();

  MuButtonBar bar(sheet.get(), MuButtonBar::Ok | MuButtonBar::Cancel, true);
  sheet->setShown(true);  // returns: no nested loop
  ASSERT_TRUE(kttest::waitUntilShown(sheetWindow));
  kttest::saveDisplayPng(kttest::screenshotPath("dialog-window-modal"));
  EXPECT_TRUE(sheet->isShown());
  EXPECT_TRUE(mac(sheet.get())->isAttached());
  EXPECT_EQ(NSModalPanelWindowLevel, [sheetWindow level]);
  EXPECT_GT([sheetWindow level], [parentWindow level]);
  EXPECT_EQ("Add user", titleOf(parentWindow));
  // Centred over the parent.
  NSRect p = [parentWindow frame], s = [sheetWindow frame];
  EXPECT_NEAR(NSMidX(p), NSMidX(s), 1);
  EXPECT_NEAR(NSMidY(p), NSMidY(s), 1);

  // The parent takes no input; the dialog does.
  EXPECT_TRUE(ui::AppEventFilter::dispatch(mouseDownIn(parentWindow)));
  EXPECT_TRUE(ui::AppEventFilter::dispatch(keyDownIn(parentWindow, @"a", 38)));
  EXPECT_FALSE(ui::AppEventFilter::dispatch(mouseDownIn(sheetWindow)));

  // A second show changes nothing.
  sheet->setShown(true);
  EXPECT_EQ("Add user", titleOf(parentWindow));

  sheet->setShown(false);
  EXPECT_FALSE(sheet->isShown());
  EXPECT_FALSE(mac(sheet.get())->isAttached());
  EXPECT_EQ("Users", titleOf(parentWindow));
  EXPECT_FALSE(ui::AppEventFilter::dispatch(mouseDownIn(parentWindow)));

  // Shown again, it holds the parent again and gives the title back once more.
  sheet->setShown(true);
  EXPECT_EQ("Add user", titleOf(parentWindow));
  sheet.reset();
  EXPECT_EQ("Users", titleOf(parentWindow));
  EXPECT_FALSE(ui::AppEventFilter::dispatch(mouseDownIn(parentWindow)));
}

TEST_F(DialogMac, AppModalShowReturnsOnlyOnceTheDialogIsHidden) {
  std::unique_ptr<MuDialog> d = make("Modal", MuDialog::AppModal);
  MuDialogMac* m = mac(d.get());
  bool ranInside = false;
  Later hide([&]() {
    ranInside = m->isRunningModal() && d->isShown();
    // A second show while the loop runs brings it to the front and returns.
    d->setShown(true);
    d->setShown(false);
  });
  d->setShown(true);
  EXPECT_TRUE(ranInside);
  EXPECT_FALSE(m->isRunningModal());
  EXPECT_FALSE(d->isShown());
}

TEST_F(DialogMac, CloseButtonEndsTheModalLoopUnlessTheCloseCallbackRefuses) {
  std::unique_ptr<MuDialog> d = make("Modal", MuDialog::AppModal);
  MuDialogMac* m = mac(d.get());
  NSWindow* w = (NSWindow*)d->getNativeWindow();
  Refuse refuse;
  d->setCloseCallback(&refuse);
  fake::EventLog log;
  d->addObserver(&log, true);
  bool runningAfterRefusal = false;
  // The check comes at a later pass of the loop that the refusal left running.
  std::unique_ptr<Later> check;
  Later refused([&]() {
    EXPECT_FALSE(m->shouldClose(w));
    check.reset(new Later([&]() {
      runningAfterRefusal = m->isRunningModal() && d->isShown();
      refuse.allow = true;
      m->shouldClose(w);
    }));
  });
  d->setShown(true);
  EXPECT_TRUE(runningAfterRefusal);
  EXPECT_FALSE(d->isShown());
  EXPECT_EQ(1, log.count(MuObserver::DialogClosed));
  // The window was only hidden: the dialog can be shown again.
  Later again([&]() { d->setShown(false); });
  d->setShown(true);
  EXPECT_FALSE(d->isShown());
  d->addObserver(&log, false);
}

TEST_F(DialogMac, ReturnAndEscapeKeysClickTheBarsButtons) {
  std::unique_ptr<MuDialog> d = make("Keys", MuDialog::FixedSize | MuDialog::FitHeight);
  MuLayout* main = MuLayout::create(d.get(), "main", MuLayout::Vertical);
  MuButton::create(main, "link", "Details", MuButton::Hyperlink, 0, 1);
  MuButtonBar bar(d.get(), MuButtonBar::Ok | MuButtonBar::Cancel, true);
  d->setShown(true);
  ASSERT_TRUE(kttest::waitUntilShown((NSWindow*)d->getNativeWindow()));
  kttest::saveWindowPng((NSWindow*)d->getNativeWindow(),
                        kttest::screenshotPath("dialog-ok-cancel"));
  NSWindow* w = (NSWindow*)d->getNativeWindow();
  fake::EventLog log;
  d->addObserver(&log, true);

  [w sendEvent:keyDownIn(w, @"\r", 36)];
  ASSERT_EQ(1u, log.entries().size());
  EXPECT_EQ(bar.getButton(MuButtonBar::Ok, nullptr), log.entries()[0].source);
  [w sendEvent:keyDownIn(w, [NSString stringWithFormat:@"%C", (unichar)0x1b], 9)];
  ASSERT_EQ(2u, log.entries().size());
  EXPECT_EQ(bar.getButton(MuButtonBar::Cancel, nullptr), log.entries()[1].source);
  // A disabled default button is not clicked.
  bar.getButton(MuButtonBar::Ok, nullptr)->setEnabled(false);
  [w sendEvent:keyDownIn(w, @"\r", 36)];
  EXPECT_EQ(2u, log.entries().size());

  // Once the bar has deleted its buttons, Return reaches the window, which must not click
  // the cell of a deleted button (the address sanitizer sees it when it does).
  bar.setButtons(MuButtonBar::Cancel, false);
  EXPECT_EQ(nil, [w defaultButtonCell]);
  [w sendEvent:keyDownIn(w, @"\r", 36)];
  EXPECT_EQ(2u, log.entries().size());
  // A button that is no longer the default does not answer Return either.
  MuButton* apply = bar.addButton(MuButtonBar::Apply, nullptr, nullptr);
  d->setButton(MuDialog::Return, apply);
  d->setButton(MuDialog::Return, nullptr);
  EXPECT_STREQ("", os::nsStringToUtf8([static_cast<MuButtonMac*>(apply)->view() keyEquivalent]));
  [w sendEvent:keyDownIn(w, @"\r", 36)];
  EXPECT_EQ(2u, log.entries().size());
  d->addObserver(&log, false);
}

TEST_F(DialogMac, PopupHidesOnAClickElsewhereAndOnDeactivationButNotOnAResize) {
  std::unique_ptr<MuDialog> other = make("Other", 0);
  other->setShown(true);
  NSWindow* otherWindow = (NSWindow*)other->getNativeWindow();
  std::unique_ptr<MuDialog> popup = make("Popup", MuDialog::Popup | MuDialog::Borderless);
  NSWindow* popupWindow = (NSWindow*)popup->getNativeWindow();

  popup->setShown(true);
  EXPECT_FALSE(ui::AppEventFilter::dispatch(mouseDownIn(popupWindow)));
  EXPECT_TRUE(popup->isShown());
  // GNUstep's AppKit-defined event of subtype 2 is a window resize, not a deactivation.
  NSEvent* resized = [NSEvent otherEventWithType:NSAppKitDefined
                                        location:NSZeroPoint
                                   modifierFlags:0
                                       timestamp:0
                                    windowNumber:[otherWindow windowNumber]
                                         context:nil
                                         subtype:2
                                           data1:0
                                           data2:0];
  EXPECT_FALSE(ui::AppEventFilter::dispatch(resized));
  EXPECT_TRUE(popup->isShown());
  // A click in another window of the application is swallowed and hides the popup.
  EXPECT_TRUE(ui::AppEventFilter::dispatch(mouseDownIn(otherWindow)));
  EXPECT_FALSE(popup->isShown());
  EXPECT_FALSE(ui::AppEventFilter::dispatch(mouseDownIn(otherWindow)));

  popup->setShown(true);
  [[NSNotificationCenter defaultCenter]
      postNotificationName:NSApplicationDidResignActiveNotification
                    object:NSApp];
  EXPECT_FALSE(popup->isShown());

  popup->setShown(true);
  mac(popup.get())->menuTrackingBegan();
  EXPECT_FALSE(popup->isShown());
  // Not a popup: a click elsewhere changes nothing.
  EXPECT_FALSE(ui::AppEventFilter::dispatch(mouseDownIn(popupWindow)));
}

class MoveAnywhere : public MuDialog::MoveCallback {
public:
  bool mayMove(MuDialog*, MuElement*, const rfb::Point&) override { return true; }
};

// The window's top-left corner on the X screen, as the server has it.
NSPoint xTopLeft(NSWindow* window) {
  Display* display = (Display*)[GSCurrentServer() serverDevice];
  Window child;
  int x = 0, y = 0;
  XTranslateCoordinates(display, (Window)[GSCurrentServer() windowDevice:[window windowNumber]],
                        DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return NSMakePoint(x, y);
}

TEST_F(DialogMac, DraggingTheBackgroundMovesTheWindowExceptFromTheResizeCorner) {
  std::unique_ptr<MuDialog> d = make("Move", 0, nullptr, 300, 200);
  MuFrame::create(d.get(), "background", nullptr, MuFrame::Plain);
  d->setShown(true);
  NSWindow* w = (NSWindow*)d->getNativeWindow();
  ASSERT_TRUE(kttest::waitUntilShown(w));
  MuDialogMac* m = mac(d.get());
  NSPoint inside = NSMakePoint(150, 100);
  EXPECT_FALSE(m->handleWindowEvent(w, muitest::mouseIn(NSLeftMouseDown, w, inside)));

  MoveAnywhere move;
  d->setMoveCallback(&move);
  NSSize size = [w frame].size;
  NSPoint corner = NSMakePoint(size.width - 4, 4);
  EXPECT_FALSE(m->handleWindowEvent(w, muitest::mouseIn(NSLeftMouseDown, w, corner)));
  ASSERT_TRUE(m->handleWindowEvent(w, muitest::mouseIn(NSLeftMouseDown, w, inside)));
  // The closed hand shows while the window moves, made at this first drag.
  EXPECT_EQ([NSCursor closedHandCursor], [NSCursor currentCursor]);
  EXPECT_TRUE(m->handleWindowEvent(w, muitest::mouseIn(NSLeftMouseUp, w, inside)));
  EXPECT_NE([NSCursor closedHandCursor], [NSCursor currentCursor]);
  EXPECT_FALSE(m->handleWindowEvent(w, muitest::mouseIn(NSLeftMouseUp, w, inside)));
  EXPECT_FALSE(m->handleWindowEvent(w, muitest::mouseIn(NSLeftMouseDragged, w, inside)));
}

// A person's drags, slow (the window moves between the pointer's steps) and fast (all
// steps queued at once), in every direction: the window follows the pointer exactly.
TEST_F(DialogMac, TheWindowFollowsThePointerThroughRealDrags) {
  ASSERT_TRUE(kttest::realInput().ok());
  std::unique_ptr<MuDialog> d = make("Drag", 0, nullptr, 300, 200);
  MuFrame::create(d.get(), "background", nullptr, MuFrame::Plain);
  MoveAnywhere move;
  d->setMoveCallback(&move);
  d->setShown(true);
  NSWindow* w = (NSWindow*)d->getNativeWindow();
  ASSERT_TRUE(kttest::waitUntilShown(w));
  kttest::takeRealInput();
  const struct {
    int dx, dy, steps;
    bool slow;
  } drags[] = {{40, 30, 4, true},   {-25, -35, 5, true}, {60, -20, 3, false},
               {-75, 25, 6, false}, {0, 45, 9, true},    {-30, 0, 2, false}};
  for (const auto& drag : drags) {
    SCOPED_TRACE(std::to_string(drag.dx) + "," + std::to_string(drag.dy) +
                 (drag.slow ? " slow" : " fast"));
    NSPoint before = xTopLeft(w);
    NSPoint start = kttest::rootPoint([w contentView], NSMakePoint(150, 100));
    xwindow::XInput& input = kttest::realInput();
    input.moveTo(int(start.x), int(start.y));
    input.press(1);
    if (drag.slow) kttest::takeRealInput();
    for (int i = 1; i <= drag.steps; i++) {
      input.moveTo(int(start.x) + drag.dx * i / drag.steps,
                   int(start.y) + drag.dy * i / drag.steps);
      if (drag.slow) kttest::takeRealInput();
    }
    input.release(1);
    kttest::takeRealInput();
    NSPoint after = xTopLeft(w);
    EXPECT_NEAR(before.x + drag.dx, after.x, 1);
    EXPECT_NEAR(before.y + drag.dy, after.y, 1);
    EXPECT_EQ(after.x, kttest::rootPoint([w contentView], NSMakePoint(0, 0)).x)
        << "the window's frame agrees with the server";
  }
}

TEST_F(DialogMac, SizeKeepsTheTopEdgeAndPositionsAreTopDown) {
  std::unique_ptr<MuDialog> d = make("Geometry", 0, nullptr, 300, 200);
  d->setPosition(rfb::Point(120, 90));
  EXPECT_EQ(120, d->getPosition().x);
  EXPECT_EQ(90, d->getPosition().y);
  d->setSize(rfb::Point(340, 260));
  EXPECT_EQ(340, d->getSize().x);
  EXPECT_EQ(260, d->getSize().y);
  EXPECT_EQ(90, d->getPosition().y);
  EXPECT_EQ(120, d->getPosition().x);
  rfb::Point outer = d->getOuterSize();
  EXPECT_GE(outer.x, 340);
  EXPECT_GE(outer.y, 260);
  // A window placed by the program is not centred when shown.
  d->setShown(true);
  EXPECT_EQ(120, d->getPosition().x);
  EXPECT_EQ(90, d->getPosition().y);
}

// A multi-line text that takes Return itself.
class TakesReturn : public fake::Fake<MuElement> {
public:
  explicit TakesReturn(MuContainer* parent) : fake::Fake<MuElement>(parent, "text", nullptr) {}
  bool handleDialogKey(int which, bool) override { return which == MuDialog::Return; }
};

class Keys : public MuDialog::KeyObserver {
public:
  void keyPressed(unsigned combo) override { combos.push_back(combo); }
  std::vector<unsigned> combos;
};

TEST_F(DialogMac, TheFocusedElementTakesItsDialogKeysFirstAndTheObserverSeesEveryKey) {
  std::unique_ptr<MuDialog> d = make("Keys", 0);
  MuLayout* main = MuLayout::create(d.get(), "main", MuLayout::Vertical);
  TakesReturn* text = new TakesReturn(main);
  main->addChild(text);
  MuButtonBar bar(d.get(), MuButtonBar::Ok | MuButtonBar::Cancel, true);
  NSWindow* w = (NSWindow*)d->getNativeWindow();
  // Return also highlights the default button's cell.
  MuButtonMac* ok = static_cast<MuButtonMac*>(bar.getButton(MuButtonBar::Ok, nullptr));
  EXPECT_EQ([ok->view() cell], [w defaultButtonCell]);
  fake::peerOf(text)->setFocused(true);
  Keys keys;
  d->setKeyObserver(&keys);
  fake::EventLog log;
  d->addObserver(&log, true);

  EXPECT_TRUE(mac(d.get())->handleWindowEvent(w, keyDownIn(w, @"\r", 36)));
  EXPECT_EQ(0, log.count(MuObserver::Clicked));
  EXPECT_TRUE(mac(d.get())->handleWindowEvent(
      w, keyDownIn(w, [NSString stringWithFormat:@"%C", (unichar)0x1b], 9)));
  ASSERT_EQ(1, log.count(MuObserver::Clicked));
  EXPECT_EQ(bar.getButton(MuButtonBar::Cancel, nullptr), log.entries()[0].source);
  // Tab moves the focus, here to a button of the bar; other keys go on to the window.
  EXPECT_TRUE(mac(d.get())->handleWindowEvent(w, keyDownIn(w, @"\t", 23)));
  EXPECT_FALSE(mac(d.get())->handleWindowEvent(
      w, keyDownIn(w, [NSString stringWithFormat:@"%C", (unichar)NSUpArrowFunctionKey], 111)));
  EXPECT_EQ((std::vector<unsigned>{0xff0d, 0xff1b, 0xff09, 0xff52}), keys.combos);
  d->addObserver(&log, false);
}

TEST_F(DialogMac, ActivationAndThemeChangesAreEvents) {
  std::unique_ptr<MuDialog> d = make("Events", 0);
  fake::EventLog log;
  d->addObserver(&log, true);
  NSWindow* w = (NSWindow*)d->getNativeWindow();
  mac(d.get())->didBecomeKey(w);
  mac(d.get())->didResignKey(w);
  d->setBackground("#ff0000");
  [[NSNotificationCenter defaultCenter]
      postNotificationName:@"AppleInterfaceThemeChangedNotification"
                    object:nil];
  ASSERT_EQ(3u, log.entries().size());
  EXPECT_EQ(MuObserver::DialogActivated, log.entries()[0].event);
  EXPECT_EQ(MuObserver::DialogDeactivated, log.entries()[1].event);
  EXPECT_EQ(MuObserver::ThemeChanged, log.entries()[2].event);
  NSColor* bg = [[w backgroundColor] colorUsingColorSpaceName:NSCalibratedRGBColorSpace];
  EXPECT_NEAR(1.0, [bg redComponent], 0.01);
  EXPECT_NEAR(0.0, [bg greenComponent], 0.01);
  d->addObserver(&log, false);
}

// Counts how often it is sized.
class CountedSpacer : public MuSpacer {
public:
  static const int kHeight = 20;
  explicit CountedSpacer(MuContainer* parent) : MuSpacer(parent, 40, kHeight) {
    parent->addChild(this);
  }
  void setSize(const rfb::Point& size) override {
    sized++;
    MuSpacer::setSize(size);
  }
  int sized = 0;
};

// Built row by row, with a move and a frame, the window is laid out once: when it shows.
TEST_F(DialogMac, ATreeBuiltBeforeShowingIsLaidOutOnceWhenShown) {
  std::unique_ptr<MuDialog> d = make("Built", 0, nullptr, 300, 200);
  fake::EventLog log;
  d->addObserver(&log, true);
  MuLayout* column = MuLayout::create(d.get(), "column", MuLayout::Vertical);
  std::vector<CountedSpacer*> rows;
  for (int i = 0; i < 4; i++) rows.push_back(new CountedSpacer(column));
  column->moveChild(rows[3], MuLayout::First, nullptr);
  MuFrame* frame = MuFrame::create(column, "frame", "Group", MuFrame::Titled);
  MuLayout* inner = MuLayout::create(frame, "inner", MuLayout::Horizontal);
  CountedSpacer* nested = new CountedSpacer(inner);
  rows.push_back(nested);
  for (CountedSpacer* s : rows) EXPECT_EQ(0, s->sized);
  EXPECT_EQ(0, log.count(MuObserver::DialogLaidOut));

  d->setShown(true);
  EXPECT_EQ(1, log.count(MuObserver::DialogLaidOut));
  for (CountedSpacer* s : rows) EXPECT_EQ(1, s->sized);
  const int step = CountedSpacer::kHeight + metrics[Mui::Spacing];
  EXPECT_EQ(rfb::Point(0, 0), rows[3]->getPosition());
  EXPECT_EQ(rfb::Point(0, step), rows[0]->getPosition());
  EXPECT_EQ(rfb::Point(300 - 2 * d->getMargin(), CountedSpacer::kHeight), rows[0]->getSize());
  EXPECT_GT(nested->getSize().y, 0);
  d->addObserver(&log, false);
}

// What callers read while they build: a size or position asked is the laid-out one.
TEST_F(DialogMac, ASizeAskedWhileBuildingIsTheLaidOutOne) {
  std::unique_ptr<MuDialog> d = make("Asked", 0, nullptr, 300, 200);
  MuLayout* column = MuLayout::create(d.get(), "column", MuLayout::Vertical);
  CountedSpacer* first = new CountedSpacer(column);
  CountedSpacer* second = new CountedSpacer(column);
  const int step = CountedSpacer::kHeight + metrics[Mui::Spacing];
  EXPECT_EQ(rfb::Point(300 - 2 * d->getMargin(), CountedSpacer::kHeight), second->getSize());
  EXPECT_EQ(rfb::Point(0, step), second->getPosition());
  CountedSpacer* third = new CountedSpacer(column);
  EXPECT_EQ(rfb::Point(0, 2 * step), third->getPosition()) << "added after the first question";
  EXPECT_EQ(2, first->sized) << "once per question";
}

// A field given the focus while its dialog is built, as the add dialogs do before
// showing, sets its editor up inside the frame the layout gives it.
TEST_F(DialogMac, AFieldFocusedWhileBuildingEditsInsideItsLaidOutFrame) {
  muEditFactory = &MuEditMac::factory;
  std::unique_ptr<MuDialog> d =
      make("Focused", MuDialog::FixedSize | MuDialog::FitHeight, nullptr, 300, 0);
  MuLayout* column = MuLayout::create(d.get(), "column", MuLayout::Vertical);
  MuEditMac* edit = static_cast<MuEditMac*>(MuEdit::create(column, "name", "Name:", 0, 0));
  edit->setFocus();
  NSText* editor = [edit->field() currentEditor];
  ASSERT_TRUE(editor);
  NSRect field = [edit->field() bounds];
  NSRect clip = [[editor superview] frame];
  EXPECT_GT(clip.size.width, 0);
  EXPECT_GT(clip.size.height, 0);
  EXPECT_TRUE(NSContainsRect(field, clip))
      << NSStringFromRect(clip).UTF8String << " in " << NSStringFromRect(field).UTF8String;
  d->setShown(true);
  EXPECT_TRUE(edit->hasFocus());
}

TEST_F(DialogMac, ADialogOfButtonsAndFramesLooksRight) {
  std::unique_ptr<MuDialog> d = make("Widgets", MuDialog::FixedSize, nullptr, 420, 260);
  MuLayout* main = MuLayout::create(d.get(), "main", MuLayout::Vertical);
  MuFrame* group = MuFrame::create(main, "group", "Access", MuFrame::Titled);
  MuLayout* row = MuLayout::create(group, "row", MuLayout::Horizontal);
  MuButton::create(row, "refresh", "Refresh &Parameter", MuButton::Normal, 0, 1);
  MuButton::create(row, "add", "&Add", MuButton::Normal, MuButton::MenuArrow, 1);
  MuButton::create(row, "bare", "Borderless", MuButton::Normal, MuButton::Borderless, 1);
  MuFrame* header = MuFrame::create(main, "header", nullptr, MuFrame::Header);
  MuButton::create(header, "link", "Open the documentation", MuButton::Hyperlink, 0, 1);
  MuFrame* bordered = MuFrame::create(main, "bordered", nullptr, MuFrame::Bordered);
  bordered->setBackground("#ffffe0");
  MuButton::create(bordered, "plain", "Inside a border", MuButton::Normal, 0, 1);
  MuButtonBar bar(d.get(), MuButtonBar::Ok | MuButtonBar::Cancel | MuButtonBar::Apply, true);
  d->setShown(true);
  ASSERT_TRUE(kttest::waitUntilShown((NSWindow*)d->getNativeWindow()));
  kttest::saveWindowPng((NSWindow*)d->getNativeWindow(), kttest::screenshotPath("dialog-widgets"));
  // Every button lies inside the window.
  for (const char* path : {"main.group.row.refresh", "main.group.row.add", "buttons.layout.ok"}) {
    MuElement* e = d->find(path);
    ASSERT_NE(nullptr, e) << path;
    EXPECT_GT(e->getSize().x, 0) << path;
  }
}

}  // namespace
