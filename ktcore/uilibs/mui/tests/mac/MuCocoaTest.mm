// The Cocoa peer, the layout's view and the labelled control on a real display: frames of
// laid-out views, insets, flipped and unflipped superviews, finding elements by view.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <memory>

#include "testing/mui/FakePlatform.h"
#include "MacTestSupport.h"
#include "mui/MuDialog.h"
#include "mui/MuLayout.h"
#include "mui/MuSpacer.h"
#include "mui/mac/MuCommonMac.h"
#include "mui/mac/MuLayoutMac.h"
#include "testing/gui/GuiCapture.h"
#include "ui/FlippedViews.h"
#include "ui/viewUtil.h"

using namespace mui;

// Records the mouse events that a view passed on to AppKit's responder chain.
@interface KtPassedOn : NSResponder {
@public
  int count;
}
@end

@implementation KtPassedOn
- (void)mouseDown:(NSEvent*)event {
  count++;
}
- (void)mouseDragged:(NSEvent*)event {
  count++;
}
- (void)rightMouseDown:(NSEvent*)event {
  count++;
}
@end

namespace {

// A leaf over an AppKit button, preferring the size the button fits in.
class ButtonLeaf : public MuElement {
public:
  ButtonLeaf(MuContainer* parent, const char* name, const char* title,
             rfb::Point lead = rfb::Point(), rfb::Point trail = rfb::Point())
      : MuElement(parent, name, title),
        button_([[NSButton alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]) {
    [button_ setTitle:[NSString stringWithUTF8String:title]];
    [button_ setBezelStyle:NSRoundedBezelStyle];
    NSSize fit = ui::sizeToFit(button_, true);
    fit_ = rfb::Point(int(fit.width), int(fit.height));
    setPeer(new MuCommonMac(this, button_, lead, trail));
  }
  ~ButtonLeaf() override { [button_ release]; }
  int getPreferredWidth(int) override { return fit_.x; }
  int getPreferredHeight(int) override { return fit_.y; }
  NSButton* button() const { return button_; }
  void setFit(rfb::Point fit) { fit_ = fit; }

  static ButtonLeaf* add(MuContainer* parent, const char* name, const char* title) {
    ButtonLeaf* b = new ButtonLeaf(parent, name, title);
    parent->addChild(b);
    return b;
  }

private:
  NSButton* button_;
  rfb::Point fit_;
};

rfb::Rect rectOf(NSRect r) {
  return rfb::Rect(int(r.origin.x), int(r.origin.y), int(r.origin.x + r.size.width),
                   int(r.origin.y + r.size.height));
}

class Cocoa : public ::testing::Test {
protected:
  Cocoa() {
    muLayoutFactory = &MuLayoutMac::factory;
    window_ = [[NSWindow alloc] initWithContentRect:NSMakeRect(100, 100, 420, 260)
                                          styleMask:NSTitledWindowMask
                                            backing:NSBackingStoreBuffered
                                              defer:NO];
    [window_ setReleasedWhenClosed:NO];
    content_ = [[NSViewFlipped alloc] initWithFrame:NSMakeRect(0, 0, 420, 260)];
    [window_ setContentView:content_];
    [content_ release];
  }
  ~Cocoa() override {
    dialog_.reset();
    [window_ close];
    [window_ release];
  }

  // A dialog whose content panel is a Cocoa layout shown in the window.
  MuLayout* dialogWithLayout(int orientation) {
    dialog_ = fake::FakeToolkit::dialog("dlg", 420, 260);
    MuLayout* layout = MuLayout::create(dialog_.get(), "main", orientation);
    [content_ addSubview:MuCommonMac::viewOf(layout, true)];
    return layout;
  }

  fake::FakeToolkit toolkit_;  // the Cocoa layout hook replaces the fake one
  std::unique_ptr<MuDialog> dialog_;
  NSWindow* window_;
  NSView* content_;
};

TEST_F(Cocoa, LaidOutViewsHaveTheFramesTheLayoutComputed) {
  MuLayout* main = dialogWithLayout(MuLayout::Vertical);
  ButtonLeaf* top = ButtonLeaf::add(main, "top", "A wide first button");
  MuLayout* row = MuLayout::create(main, "row", MuLayout::Horizontal);
  ButtonLeaf* ok = ButtonLeaf::add(row, "ok", "OK");
  MuSpacer* gap = MuSpacer::create(row, 0, 0);
  row->setChildLayout(gap, MuLayout::Stretch, 1);
  ButtonLeaf* cancel = ButtonLeaf::add(row, "cancel", "Cancel");
  main->setChildLayout(row, MuLayout::Natural | MuLayout::End, 1);
  dialog_->setSize(rfb::Point(420, 260));
  [window_ orderFront:nil];
  ASSERT_TRUE(kttest::waitUntilShown(window_));

  // Every view stands, in the window, where the element's absolute position says.
  for (MuElement* e : std::initializer_list<MuElement*>{main, top, row, ok, cancel}) {
    NSView* view = MuCommonMac::viewOf(e, true);
    rfb::Point pos = e->getAbsolutePosition(), size = e->getSize();
    SCOPED_TRACE(e->getName());
    EXPECT_EQ(rfb::Rect(pos.x, pos.y, pos.x + size.x, pos.y + size.y),
              rectOf([view convertRect:[view bounds] toView:content_]));
  }
  // And those positions are the layout's, computed from the preferred sizes.
  int m = dialog_->getMargin(), spacing = main->getSpacing();
  EXPECT_EQ(rfb::Point(m, m), main->getPosition());
  EXPECT_EQ(rfb::Point(420 - 2 * m, top->getPreferredHeight(0)), top->getSize());
  EXPECT_EQ(top->getSize().y + spacing, row->getPosition().y);
  EXPECT_EQ(row->getPreferredWidth(0), row->getSize().x);
  EXPECT_EQ(420 - 2 * m - row->getSize().x, row->getPosition().x);  // aligned to the end
  EXPECT_EQ(ok->getSize().x + spacing + 0 + spacing, cancel->getPosition().x);
  EXPECT_EQ(ok->getPreferredWidth(0), ok->getSize().x);
  EXPECT_LT(ok->getSize().x, top->getSize().x);

  std::string shot = kttest::screenshotPath("mui_layout");
  EXPECT_TRUE(kttest::saveWindowPng(window_, shot));
}

TEST_F(Cocoa, TheLayoutFollowsItsViewsFrameAndLetsRemovedViewsGo) {
  MuLayout* main = dialogWithLayout(MuLayout::Horizontal);
  ButtonLeaf* a = ButtonLeaf::add(main, "a", "A");
  ButtonLeaf* b = ButtonLeaf::add(main, "b", "B");
  main->setChildLayout(b, MuLayout::Stretch, 1);
  NSView* view = MuCommonMac::viewOf(main, true);
  [view setFrameSize:NSMakeSize(300, 40)];  // as autoresizing or a splitter would
  EXPECT_EQ(300 - a->getSize().x - main->getSpacing(), b->getSize().x);
  NSButton* bView = b->button();
  [bView retain];
  main->remove(b);
  EXPECT_EQ(nil, [bView superview]);
  [bView release];
  EXPECT_EQ(1u, [[view subviews] count]);
}

// A move leaves the children where the last layout put them; a resize from outside
// lays them out again.
TEST_F(Cocoa, TheLayoutLaysOutAgainWhenItsViewIsResizedNotWhenMoved) {
  MuLayout* main = dialogWithLayout(MuLayout::Horizontal);
  ButtonLeaf* a = ButtonLeaf::add(main, "a", "A");
  NSView* view = MuCommonMac::viewOf(main, true);
  [view setFrameSize:NSMakeSize(300, 40)];
  int laidOut = a->getSize().x;
  a->setFit(rfb::Point(laidOut + 20, 20));
  [view setFrameOrigin:NSMakePoint(5, 6)];
  EXPECT_EQ(laidOut, a->getSize().x);
  [view setFrameSize:NSMakeSize(310, 40)];
  EXPECT_EQ(laidOut + 20, a->getSize().x);
}

TEST_F(Cocoa, APeerLaysOutTheBoxInsideItsInsets) {
  dialog_ = fake::FakeToolkit::dialog("dlg", 100, 100);
  ButtonLeaf* b = new ButtonLeaf(dialog_.get(), "b", "B", rfb::Point(2, 3), rfb::Point(4, 5));
  dialog_->addChild(b);
  [content_ addSubview:b->button()];
  b->setSize(rfb::Point(100, 20));
  b->setPosition(rfb::Point(10, 10));
  NSRect frame = [b->button() frame];
  EXPECT_EQ(rfb::Rect(8, 7, 8 + 106, 7 + 28), rectOf(frame));
  EXPECT_EQ(rfb::Point(100, 20), b->getSize());
  EXPECT_EQ(rfb::Point(10, 10), b->getPosition());

  // In a superview that is not flipped, y is counted from the top all the same.
  NSView* plain = [[NSView alloc] initWithFrame:NSMakeRect(0, 0, 200, 100)];
  [content_ addSubview:plain];
  [plain addSubview:b->button()];
  [b->button() setFrame:NSMakeRect(8, 100 - 7 - 28, 106, 28)];
  EXPECT_EQ(rfb::Point(10, 10), b->getPosition());
  [plain release];
}

TEST_F(Cocoa, ElementsAreFoundByTheirViews) {
  MuLayout* main = dialogWithLayout(MuLayout::Vertical);
  MuLayout* inner = MuLayout::create(main, "inner", MuLayout::Horizontal);
  MuSpacer::create(inner, 1, 1);
  ButtonLeaf* deep = ButtonLeaf::add(inner, "deep", "Deep");
  NSView* stranger = [[[NSView alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)] autorelease];
  EXPECT_EQ(deep, MuCommonMac::findElementForView(dialog_.get(), deep->button()));
  EXPECT_EQ(inner,
            MuCommonMac::findElementForView(dialog_.get(), MuCommonMac::viewOf(inner, true)));
  EXPECT_EQ(nullptr, MuCommonMac::findElementForView(dialog_.get(), stranger));
  EXPECT_EQ(nullptr, MuCommonMac::findElementForView(nullptr, stranger));
  EXPECT_EQ(nil, MuCommonMac::viewOf(dialog_.get(), false));  // a fake peer
  EXPECT_DEATH(MuCommonMac::viewOf(dialog_.get(), true), "!assertCommon \\|\\| c");
  EXPECT_DEATH(MuCommonMac::viewOf(nullptr, false), "Assertion 'element' failed");
}

TEST_F(Cocoa, EnablingReachesControlsOnly) {
  MuLayout* main = dialogWithLayout(MuLayout::Vertical);
  ButtonLeaf* b = ButtonLeaf::add(main, "b", "B");
  b->setLocked(true);
  EXPECT_FALSE([b->button() isEnabled]);
  b->setLocked(false);
  EXPECT_TRUE([b->button() isEnabled]);
  main->setEnabled(false);  // a plain view: nothing to tell
  b->setShown(false);
  EXPECT_TRUE([b->button() isHidden]);
  EXPECT_FALSE(b->isShown());
}

TEST_F(Cocoa, FocusGoesToTheViewAndIsFoundThroughTheTree) {
  struct FieldLeaf : MuElement {
    explicit FieldLeaf(MuContainer* parent)
        : MuElement(parent, "field", nullptr),
          field([[NSTextField alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]) {
      setPeer(new MuCommonMac(this, field, rfb::Point(), rfb::Point()));
    }
    ~FieldLeaf() override { [field release]; }
    NSTextField* field;
  };
  MuLayout* main = dialogWithLayout(MuLayout::Vertical);
  ButtonLeaf::add(main, "b", "B");
  FieldLeaf* field = new FieldLeaf(main);
  main->addChild(field);
  dialog_->setSize(rfb::Point(420, 260));
  [window_ makeKeyAndOrderFront:nil];
  ASSERT_TRUE(kttest::waitUntilShown(window_));
  field->setFocus();
  // The field editor holds the focus for the field.
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field, dialog_->findFocused());
}

struct AnswerMouse : ktutil::MouseCallback {
  bool answer = false;
  std::vector<int> types;
  bool mouseEvent(const ktutil::MouseEvent& event) override {
    types.push_back(event.type);
    return answer;
  }
};

// A single click at the same place in the window.
NSEvent* mouseAt(NSEventType type, NSWindow* window) {
  return muitest::mouseIn(type, window, NSMakePoint(50, 200));
}

TEST_F(Cocoa, TheLayoutViewPassesMouseEventsOnByTheForwardingRule) {
  MuLayout* main = dialogWithLayout(MuLayout::Vertical);
  dialog_->setSize(rfb::Point(420, 260));
  NSView* view = MuCommonMac::viewOf(main, true);
  KtPassedOn* passedOn = [[[KtPassedOn alloc] init] autorelease];
  [view setNextResponder:passedOn];
  AnswerMouse mouse;
  main->setMouseDelegate(&mouse);

  struct Case {
    const char* what;
    NSEventType type;
    bool answer;
    bool passedOn;
  } cases[] = {
      {"press taken", NSLeftMouseDown, true, true},
      {"press refused", NSLeftMouseDown, false, false},
      {"drag taken", NSLeftMouseDragged, true, true},
      {"drag refused", NSLeftMouseDragged, false, false},
      // Right clicks reach AppKit unless the handler took them; it sends none itself.
      {"right click", NSRightMouseDown, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mouse.answer = c.answer;
    passedOn->count = 0;
    NSEvent* event = mouseAt(c.type, window_);
    if (c.type == NSLeftMouseDown)
      [view mouseDown:event];
    else if (c.type == NSLeftMouseDragged)
      [view mouseDragged:event];
    else
      [view rightMouseDown:event];
    EXPECT_EQ(c.passedOn ? 1 : 0, passedOn->count);
  }
  ASSERT_FALSE(mouse.types.empty());
  EXPECT_EQ(ktutil::MouseEvent::Press, mouse.types.front());

  // A context menu the element took gives no menu.
  mouse.answer = true;
  NSEvent* right = mouseAt(NSRightMouseDown, window_);
  EXPECT_EQ(nil, [view menuForEvent:right]);
  EXPECT_EQ(ktutil::MouseEvent::ContextMenu, mouse.types.back());
  main->setMouseDelegate(nullptr);
}

}  // namespace
