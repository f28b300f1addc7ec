// The keyboard's waits within one call, on an X server of the case's own: a
// signal ends every wait of the call that follows it, wherever it comes.
#include <functional>

#include <gtest/gtest.h>

#include "XKeyWaits.h"
#include "XPendingList.h"
#include "XServerClock.h"
#include "platform/XKeyboard.h"
#include "testing/platform/PrivateXServer.h"
#include "xclient/Clock.h"

namespace {

// Far beyond any wait that ends at once: one that runs this long was not ended.
const int kWaitMs = 20000;

class KeyWaits : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
    display_ = XOpenDisplay(server_.display().c_str());
    ASSERT_TRUE(display_);
    XSetWindowAttributes attributes;
    attributes.event_mask = PropertyChangeMask;
    const Window witness = XCreateWindow(display_, DefaultRootWindow(display_), -1, -1, 1, 1, 0, 0,
                                         InputOnly, CopyFromParent, CWEventMask, &attributes);
    clock_.reset(new platform::XServerClock(display_, witness, atom("_KT_TEST_CLOCK")));
    backlog_.reset(new platform::XPendingList(display_, atom("_KT_TEST_BACKLOG"), *clock_,
                                              platform::XPendingList::Ids::Windows));
    receivers_.reset(new platform::XKeyReceivers(display_, [](const XSelectionRequestEvent&) {}));
    waits_.reset(new platform::XKeyWaits(display_, *receivers_, *backlog_));
  }
  void TearDown() override {
    waits_.reset();
    receivers_.reset();
    backlog_.reset();
    clock_.reset();
    if (display_) XCloseDisplay(display_);
  }
  Atom atom(const char* name) { return XInternAtom(display_, name, False); }
  bool waitUntil(const std::function<bool()>& done) {
    return waits_->until(xclient::nowMs() + kWaitMs, done);
  }

  kttest::PrivateXServer server_;
  Display* display_ = nullptr;
  std::unique_ptr<platform::XServerClock> clock_;
  std::unique_ptr<platform::XPendingList> backlog_;
  std::unique_ptr<platform::XKeyReceivers> receivers_;
  std::unique_ptr<platform::XKeyWaits> waits_;
};

}  // namespace

// The signal comes after one wait of a call has ended (its receiver answered) and
// before the next begins: that one ends at once, not at its deadline; the call
// after waits again.
TEST_F(KeyWaits, SignalBetweenTwoWaitsEndsTheNext) {
  waits_->beginCall();
  EXPECT_TRUE(waitUntil([] { return true; }));
  EXPECT_FALSE(waits_->interrupted());
  platform::XKeyboard::interrupt();
  EXPECT_FALSE(waitUntil([] { return false; }));
  EXPECT_TRUE(waits_->interrupted()) << "the wait ran to its deadline";
  EXPECT_FALSE(waitUntil([] { return false; })) << "a later wait of the call";
  EXPECT_TRUE(waits_->interrupted());

  waits_->beginCall();
  EXPECT_FALSE(waits_->interrupted());
  EXPECT_TRUE(waitUntil([] { return true; }));
}
