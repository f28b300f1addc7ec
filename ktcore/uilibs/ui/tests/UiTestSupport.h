// Timers and modal-loop drivers shared by the shell's GUI tests.
#ifndef UI_TESTS_UITESTSUPPORT_H
#define UI_TESTS_UITESTSUPPORT_H

#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "plat/Timer.h"

namespace uitest {

// Runs an action once from a plat::Timer (which fires in every loop mode) at the
// next pass of whichever loop runs next: started before a loop, it runs inside it.
class Later : public plat::Timer::Callback {
public:
  explicit Later(std::function<void()> action) : timer_(this), action_(std::move(action)) {
    timer_.start(0);
  }
  bool timerFired(plat::Timer*) override {
    action_();
    return false;
  }

private:
  plat::Timer timer_;
  std::function<void()> action_;
};

// The translation store is bound to the locale once, as product
// initialisation does; the tests read English texts. A loop that does not end
// kills the binary instead of hanging CTest.
class GuiTest : public testing::Test {
protected:
  static void SetUpTestSuite();
  void SetUp() override { alarm(60); }
  void TearDown() override { alarm(0); }
};

// What a running alert shows: its texts and its buttons in the order added.
struct AlertView {
  NSWindow* window = nil;
  std::vector<std::string> texts;
  std::vector<std::string> buttons;
  std::string defaultButton;  // the one with Return as key equivalent

  bool hasText(const std::string& text) const;
  // Clicks the button of that title; false when there is none.
  bool click(const std::string& title) const;
};

// Reads the modal window's alert, once one runs.
AlertView readAlert(NSWindow* window);

// Calls tick with the modal window from a timer in the modal-panel mode, every
// few milliseconds while a modal loop runs, until tick answers true.
void driveModal(std::function<bool(NSWindow*)> tick);

// Answers the next alert by clicking title; its view is stored in *seen.
void answerAlert(const std::string& title, AlertView* seen);

std::string utf8(NSString* s);

// A window of the caller's (release it with closeWindow), not released when closed.
NSWindow* newWindow(NSRect frame, NSUInteger styleMask);
void closeWindow(NSWindow* window);

}  // namespace uitest

#endif
