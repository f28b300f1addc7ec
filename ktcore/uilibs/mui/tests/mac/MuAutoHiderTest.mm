// The Cocoa auto-hider: its panel in and out of a window, the default button it gives the
// window, and the events of the panel's elements.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <memory>

#include "testing/mui/FakePlatform.h"
#include "mui/MuButton.h"
#include "mui/mac/MuAutoHiderMac.h"
#include "mui/mac/MuButtonMac.h"
#include "mui/mac/MuCommonMac.h"
#include "mui/mac/MuFrameMac.h"
#include "testing/gui/TestWindow.h"

using namespace mui;

namespace {

class Slides : public ui::AutoHider::Callback {
public:
  void autoHiderChanged(bool animating, bool shown, ui::AutoHider*) override {
    calls.push_back(std::make_pair(animating, shown));
  }
  std::vector<std::pair<bool, bool>> calls;
};

class AutoHider : public ::testing::Test {
protected:
  AutoHider() {
    muAutoHiderFactory = &MuAutoHiderMac::factory;
    muButtonFactory = &MuButtonMac::factory;
    muFrameFactory = &MuFrameMac::factory;
    window_ = kttest::makeWindow(NSMakeRect(140, 140, 400, 300));
  }
  ~AutoHider() override { kttest::closeWindow(window_); }

  fake::FakeToolkit toolkit_;
  NSWindow* window_;
};

TEST_F(AutoHider, DefaultButtonReachesTheWindowOnlyOnceAttached) {
  rfb::Point size(200, 40);
  std::unique_ptr<MuAutoHider> hider(
      MuAutoHider::create("bar", &size, ui::AutoHider::Top, 4, nullptr));
  MuElement* panel = hider->getFrame();
  MuButton* b =
      MuButton::create(static_cast<MuContainer*>(panel), "go", "Go", MuButton::Normal, 0, 0);
  hider->relayout();
  EXPECT_EQ(rfb::Point(200, 40), panel->getSize());
  NSButtonCell* before = [window_ defaultButtonCell];
  hider->setButton(MuDialog::Return, b);
  EXPECT_EQ(before, [window_ defaultButtonCell]) << "no window yet";

  hider->attachToWindow(window_);
  NSView* view = MuCommonMac::viewOf(panel, true);
  EXPECT_EQ([window_ contentView], [view superview]);
  EXPECT_EQ([static_cast<MuButtonMac*>(b)->view() cell], [window_ defaultButtonCell]);

  hider->attachToWindow(nullptr);
  EXPECT_EQ(nil, [view superview]);
  EXPECT_EQ(b, static_cast<MuContainer*>(panel)->getChild(0)) << "detached, not deleted";
  hider->attachToWindow(window_);
  EXPECT_EQ([window_ contentView], [view superview]);
  hider->attachToWindow(nullptr);
}

TEST_F(AutoHider, PassesSlidesToItsOwnerAndClicksToObservers) {
  Slides slides;
  rfb::Point size(200, 40);
  std::unique_ptr<MuAutoHider> hider(
      MuAutoHider::create("bar", &size, ui::AutoHider::Bottom, 4, &slides));
  MuButton* b = MuButton::create(static_cast<MuContainer*>(hider->getFrame()), "go", "Go",
                                 MuButton::Normal, 0, 0);
  fake::EventLog log;
  hider->addObserver(&log, true);
  EXPECT_TRUE(b->doAction("click", nullptr));
  ASSERT_EQ(1u, log.entries().size());
  EXPECT_EQ(b, log.entries()[0].source);
  EXPECT_EQ(MuObserver::Clicked, log.entries()[0].event);

  ui::AutoHider* animator = hider->getAnimator();
  ASSERT_NE(nullptr, animator);
  hider->autoHiderChanged(true, false, animator);
  ASSERT_EQ(1u, slides.calls.size());
  EXPECT_EQ(std::make_pair(true, false), slides.calls[0]);

  std::unique_ptr<MuAutoHider> quiet(MuAutoHider::create("q", &size, 0, 4, nullptr));
  quiet->autoHiderChanged(true, true, quiet->getAnimator());  // nobody to tell, nothing breaks
  hider->addObserver(&log, false);
}

}  // namespace
