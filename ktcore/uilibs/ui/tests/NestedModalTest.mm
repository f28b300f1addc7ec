// Timers and descriptors keep firing in message boxes opened inside other message
// boxes, whatever opened them: a timer, a descriptor, at any depth.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "io/FdHandler.h"
#include "io/FdManager.h"
#include "os/AppLoop.h"
#include "ui/AppLoop.h"
#include "ui/msgBox.h"

// Quits the loop with -1 when the stand-in's timers never arrive:
// an NSTimer of its own in the modes the boxes run in.
@interface WatchdogOC : NSObject {
@public
  bool fired;
}
- (void)bark:(NSTimer*)timer;
@end

@implementation WatchdogOC
- (void)bark:(NSTimer*)timer {
  fired = true;
  os::AppLoop::quit(-1);
}
@end

namespace {

using uitest::Later;

const int kQuitCode = 9;
const int kTickMs = 20;
const int kTicks = 15;
const double kWatchdogSeconds = 5.0;
const char kOpenByte = 'o';
const char kReadByte = 'r';
const int kReadBytes = 2;

// The near end of a socket pair, read one byte for each readiness report.
class Reader : public io::FdHandler {
public:
  Reader(int fd, std::function<void(char)> onByte) : io::FdHandler(fd), onByte_(std::move(onByte)) {
    io::FdManager::current()->addHandler(this);
    io::FdManager::current()->setInterest(this, true, false);
  }
  ~Reader() override {
    if (io::FdManager* m = io::FdManager::current()) m->addHandler(this, false);
  }
  void readable() override {
    char c;
    if (read(fd, &c, 1) == 1) onByte_(c);
  }

private:
  std::function<void(char)> onByte_;
};

// Quits once it has fired kTicks times and every read has come.
class Ticker : public plat::Timer::Callback {
public:
  explicit Ticker(const int& reads) : timer_(this), reads_(reads) {}
  void start() { timer_.start(kTickMs); }
  bool timerFired(plat::Timer*) override {
    if (++ticks < kTicks || reads_ < kReadBytes) return true;
    os::AppLoop::quit(kQuitCode);
    return false;
  }
  int ticks = 0;

private:
  plat::Timer timer_;
  const int& reads_;
};

enum Opener { kByTimer, kBySocket };

std::string name(Opener o) { return o == kByTimer ? "timer" : "socket"; }

// Box i is opened by openers[i]; the innermost one measures.
class NestedBoxes {
public:
  explicit NestedBoxes(std::vector<Opener> openers)
      : openers_(std::move(openers)),
        reader_(makePair(), [this](char c) { byte(c); }),
        watchdog_([[WatchdogOC alloc] init]) {}
  ~NestedBoxes() {
    [timer_ invalidate];
    [watchdog_ release];
    close(far_);
  }

  int run() {
    timer_ = [NSTimer timerWithTimeInterval:kWatchdogSeconds
                                     target:watchdog_
                                   selector:@selector(bark:)
                                   userInfo:nil
                                    repeats:NO];
    for (NSString* mode : {NSDefaultRunLoopMode, NSModalPanelRunLoopMode})
      [[NSRunLoop currentRunLoop] addTimer:timer_ forMode:mode];
    std::unique_ptr<Later> first;
    schedule(0, first);
    return loop_.run();
  }

  bool watchdogFired() const { return watchdog_->fired; }
  int deepest = 0;
  int ticks = 0;
  int reads = 0;

private:
  int makePair() {
    int fds[2] = {-1, -1};
    EXPECT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, fds));
    far_ = fds[1];
    return fds[0];
  }

  void send(char c) { EXPECT_EQ(1, write(far_, &c, 1)); }

  // Box level's opener: a timer at the next pass of the loop, or a byte the reader reports.
  void schedule(size_t level, std::unique_ptr<Later>& holder) {
    if (openers_[level] == kBySocket) {
      pending_ = level;
      send(kOpenByte);
      return;
    }
    holder.reset(new Later([=] { open(level); }));
  }

  // Inside the opener's callback: box level runs, the innermost one measuring.
  void open(size_t level) {
    deepest = int(level) + 1;
    if (level + 1 == openers_.size()) {
      measure();
      return;
    }
    std::unique_ptr<Later> next;
    schedule(level + 1, next);
    ui::msgBox(nil, "waiting", 0, nullptr);
  }

  void byte(char c) {
    if (c == kReadByte)
      reads++;
    else
      open(pending_);
  }

  void measure() {
    Ticker ticker(reads);
    ticker.start();
    for (int i = 0; i < kReadBytes; i++) send(kReadByte);
    ui::msgBox(nil, "measuring", 0, nullptr);
    ticks = ticker.ticks;
  }

  std::vector<Opener> openers_;
  ui::AppLoop loop_;
  int far_ = -1;
  Reader reader_;
  WatchdogOC* watchdog_;
  NSTimer* timer_ = nil;
  size_t pending_ = 0;
};

class NestedModalTest : public uitest::GuiTest {};

TEST_F(NestedModalTest, TimersAndSocketsFireInTheInnermostBoxWhateverOpenedIt) {
  const std::vector<Opener> cases[] = {
      {kByTimer, kByTimer},
      {kByTimer, kBySocket},
      {kBySocket, kByTimer},
      {kBySocket, kBySocket},
      {kByTimer, kByTimer, kByTimer},
      {kBySocket, kByTimer, kBySocket},
      {kByTimer, kBySocket, kByTimer},
  };
  for (const std::vector<Opener>& openers : cases) {
    std::string what;
    // Innermost first: "timer in socket" is a box opened by a timer inside one opened by a read.
    for (Opener o : openers) what = name(o) + (what.empty() ? "" : " in " + what);
    SCOPED_TRACE(what);
    NestedBoxes boxes(openers);
    EXPECT_EQ(kQuitCode, boxes.run());
    EXPECT_FALSE(boxes.watchdogFired());
    EXPECT_EQ(int(openers.size()), boxes.deepest);
    EXPECT_GE(boxes.ticks, kTicks);
    EXPECT_EQ(kReadBytes, boxes.reads);
    EXPECT_EQ(nil, [NSApp modalWindow]);
  }
}

}  // namespace
