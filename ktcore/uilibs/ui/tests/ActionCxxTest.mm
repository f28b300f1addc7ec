#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "testing/LogCapture.h"
#include "plat/Exception.h"
#include "ui/ActionCxx.h"

using kttest::LogCapture;

namespace {

class Recorder : public ui::ActionCallback {
public:
  void action(id sender) override {
    senders.push_back(sender);
    if (throwNext) {
      throwNext = false;
      throw plat::Exception("handler failed");
    }
  }
  void doubleAction(id sender) override { doubles.push_back(sender); }

  std::vector<id> senders;
  std::vector<id> doubles;
  bool throwNext = false;
};

NSButton* newButton() { return [[NSButton alloc] initWithFrame:NSMakeRect(0, 0, 10, 10)]; }

class ActionCxxTest : public uitest::GuiTest {};

TEST_F(ActionCxxTest, ControlsReachTheCallbackWithThemselvesAsSender) {
  Recorder r;
  NSButton* a = newButton();
  NSButton* b = newButton();
  {
    ui::ActionCxx holder(&r, a);
    holder.attach(b);
    [a performClick:nil];
    [b performClick:nil];
    [(id)holder.target() performSelector:@selector(doubleClick:) withObject:a];
  }
  ASSERT_EQ(2u, r.senders.size());
  EXPECT_EQ(a, r.senders[0]);
  EXPECT_EQ(b, r.senders[1]);
  EXPECT_EQ(std::vector<id>{a}, r.doubles);
  [a release];
  [b release];
}

TEST_F(ActionCxxTest, NullCallbackIgnoresTheAction) {
  NSButton* a = newButton();
  ui::ActionCxx holder(nullptr, a);
  [a performClick:nil];
  [(id)holder.target() performSelector:@selector(doubleClick:) withObject:a];
  [a release];
}

TEST_F(ActionCxxTest, ThrowingHandlerIsLoggedOnceAndTheNextClickWorks) {
  kttest::LogCapture log({"ActionCxx"});
  Recorder r;
  NSButton* a = newButton();
  ui::ActionCxx holder(&r, a);
  r.throwNext = true;
  [a performClick:nil];
  [a performClick:nil];
  EXPECT_EQ(2u, r.senders.size());
  EXPECT_EQ(std::vector<std::string>{"0 ActionCxx: Unhandled exception: handler failed"},
            log.lines);
  [a release];
}

TEST_F(ActionCxxTest, ControlsOutlivingTheHolderReachNothing) {
  Recorder r;
  NSButton* a = newButton();
  delete new ui::ActionCxx(&r, a);
  EXPECT_EQ(nil, [a target]);
  [a performClick:nil];  // would message the freed target
  EXPECT_TRUE(r.senders.empty());
  [a release];
}

}  // namespace
