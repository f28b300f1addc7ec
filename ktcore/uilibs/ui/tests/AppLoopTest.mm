#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "os/AppLoop.h"
#include "ui/AppDelegate.h"
#include "ui/AppEventFilter.h"
#include "ui/AppLoop.h"
#include "ui/mac/AppLoopAppOC.h"
#include "ui/msgBox.h"

@interface TerminateCounterOC : NSObject {
@public
  int count;
}
- (void)willTerminate:(NSNotification*)n;
@end

@implementation TerminateCounterOC
- (void)willTerminate:(NSNotification*)n {
  ++count;
}
@end

namespace {

using uitest::GuiTest;
using uitest::Later;

// Counts the will-terminate notifications while it lives.
class TerminateCounter {
public:
  TerminateCounter() : oc_([[TerminateCounterOC alloc] init]) {
    [[NSNotificationCenter defaultCenter] addObserver:oc_
                                             selector:@selector(willTerminate:)
                                                 name:NSApplicationWillTerminateNotification
                                               object:nil];
  }
  ~TerminateCounter() {
    [[NSNotificationCenter defaultCenter] removeObserver:oc_];
    [oc_ release];
  }
  int count() const { return oc_->count; }

private:
  TerminateCounterOC* oc_;
};

NSEvent* appEvent(short subtype, NSInteger windowNumber = 0) {
  return [NSEvent otherEventWithType:NSApplicationDefined
                            location:NSMakePoint(0, 0)
                       modifierFlags:0
                           timestamp:0
                        windowNumber:windowNumber
                             context:nil
                             subtype:subtype
                               data1:0
                               data2:0];
}

// Records the order it is asked in; may consume, or run an action first.
class Filter : public ui::AppEventFilter {
public:
  Filter(const char* n, std::vector<std::string>* l) : name(n), log(l) {}
  bool filterEvent(NSEvent* event) override {
    log->push_back(name);
    if (onEvent) onEvent(event);
    return consume;
  }
  void menuTrackingBegan() override { log->push_back(name + " menu"); }

  std::string name;
  std::vector<std::string>* log;
  bool consume = false;
  std::function<void(NSEvent*)> onEvent;
};

class AppLoopTest : public GuiTest {};

TEST_F(AppLoopTest, QuitFromATimerEndsRunWithItsCodeEachTime) {
  ui::AppLoop loop;
  TerminateCounter terminated;
  for (int code : {7, 0, 3}) {
    Later quit([code] { os::AppLoop::quit(code); });
    EXPECT_EQ(code, loop.run());
  }
  EXPECT_EQ(3, terminated.count());
  EXPECT_FALSE(loop.isQuitRequested());
}

TEST_F(AppLoopTest, TerminateRequestQuitsWithZero) {
  ui::AppLoop loop;
  TerminateCounter terminated;
  Later quit([] {
    os::AppLoop::quit(5);
    [NSApp terminate:nil];
  });
  EXPECT_EQ(0, loop.run());
  EXPECT_EQ(1, terminated.count());
}

TEST_F(AppLoopTest, QuitEndsRunningMessageBoxesAndModalLoopsFirst) {
  ui::AppLoop loop;
  TerminateCounter terminated;
  bool answer = true;
  // A box shown from a timer, quit while it waits: the quit's timer is started as the
  // box opens, so that it fires in the box's own loop however late the box comes.
  std::unique_ptr<Later> quit;
  Later box([&] {
    quit.reset(new Later([] { os::AppLoop::quit(4); }));
    answer = ui::msgBox(nil, "quit meanwhile", ui::kMsgBoxOkCancel, nullptr);
  });
  EXPECT_EQ(4, loop.run());
  EXPECT_FALSE(answer);
  EXPECT_EQ(nil, [NSApp modalWindow]);
  EXPECT_EQ(1, terminated.count());
}

TEST_F(AppLoopTest, QuitInsideABoxOpenedByAnEventOfAModalWindow) {
  ui::AppLoop loop;
  NSWindow* dialog = uitest::newWindow(NSMakeRect(100, 100, 200, 100), NSTitledWindowMask);
  // The box runs inside the dialog's modal session, from the dispatch of an
  // event of the dialog, as a click on one of its buttons would.
  std::vector<std::string> log;
  Filter opener("opener", &log);
  bool answer = true;
  // Each step starts the next, which then runs inside the loop the step opened.
  std::unique_ptr<Later> quit;
  opener.onEvent = [&](NSEvent* e) {
    if ([e type] == NSApplicationDefined && [e subtype] == 1) {
      quit.reset(new Later([] { os::AppLoop::quit(6); }));
      answer = ui::msgBox(nil, "inner", ui::kMsgBoxYesNo, nullptr);
    }
  };
  opener.setEnabled(true);
  NSInteger result = 0;
  Later modal([&] {
    [NSApp postEvent:appEvent(1, [dialog windowNumber]) atStart:NO];
    result = [NSApp runModalForWindow:dialog];
  });
  EXPECT_EQ(6, loop.run());
  EXPECT_FALSE(answer);
  EXPECT_EQ(NSRunStoppedResponse, result);
  opener.setEnabled(false);
  uitest::closeWindow(dialog);
}

TEST_F(AppLoopTest, StaleWakeUpFromAnEarlierRunDoesNotEndTheNext) {
  ui::AppLoop loop;
  std::vector<std::string> log;
  Filter quitter("q", &log);
  quitter.onEvent = [](NSEvent* e) {
    if ([e type] == NSApplicationDefined && [e subtype] == 1) os::AppLoop::quit(9);
  };
  quitter.setEnabled(true);
  // The quit is requested while a wake-up of an earlier run still waits.
  [NSApp postEvent:appEvent(1) atStart:NO];
  [NSApp postEvent:appEvent(ui::kWakeUpEventSubtype) atStart:NO];
  EXPECT_EQ(9, loop.run());
  quitter.setEnabled(false);
}

TEST_F(AppLoopTest, EventsWithoutALoopPassThrough) {
  ASSERT_EQ(nullptr, os::AppLoop::current());
  [NSApp sendEvent:appEvent(ui::kWakeUpEventSubtype)];
  [NSApp sendEvent:appEvent(ui::kQuitEventSubtype)];
}

TEST_F(AppLoopTest, FiltersAreAskedByAddressUntilOneConsumes) {
  std::vector<std::string> log;
  // In one array, so that their addresses ascend with their names.
  Filter f[3] = {{"a", &log}, {"b", &log}, {"c", &log}};
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> first, second;
  };
  Case cases[] = {
      {"all decline", [] {}, {"a", "b"}, {"a", "b"}},
      {"the lower consumes", [&] { f[0].consume = true; }, {"a"}, {"a"}},
      {"the lower disables the higher",
       [&] { f[0].onEvent = [&](NSEvent*) { f[1].setEnabled(false); }; },
       {"a"},
       {"a"}},
      {"one enabled meanwhile waits for the next event",
       [&] { f[0].onEvent = [&](NSEvent*) { f[2].setEnabled(true); }; },
       {"a", "b"},
       {"a", "b", "c"}},
  };
  for (Case& c : cases) {
    for (Filter& x : f) {
      x.consume = false;
      x.onEvent = nullptr;
      x.setEnabled(false);
    }
    f[0].setEnabled(true);
    f[1].setEnabled(true);
    c.arrange();
    log.clear();
    [NSApp sendEvent:appEvent(2)];
    EXPECT_EQ(c.first, log) << c.what;
    log.clear();
    [NSApp sendEvent:appEvent(2)];
    EXPECT_EQ(c.second, log) << c.what;
  }
}

TEST_F(AppLoopTest, MenuTrackingReachesFiltersWhileAnyIsEnabled) {
  std::vector<std::string> log;
  Filter a("a", &log), b("b", &log);
  NSNotificationCenter* center = [NSNotificationCenter defaultCenter];
  a.setEnabled(true);
  b.setEnabled(true);
  [center postNotificationName:NSMenuDidBeginTrackingNotification object:[NSApp mainMenu]];
  a.setEnabled(false);
  b.setEnabled(false);
  [center postNotificationName:NSMenuDidBeginTrackingNotification object:[NSApp mainMenu]];
  std::vector<std::string> want = {&a < &b ? "a menu" : "b menu", &a < &b ? "b menu" : "a menu"};
  EXPECT_EQ(want, log);
}

TEST_F(AppLoopTest, DestroyedFilterIsNoLongerAsked) {
  std::vector<std::string> log;
  {
    Filter gone("gone", &log);
    gone.setEnabled(true);
  }
  [NSApp sendEvent:appEvent(2)];
  EXPECT_TRUE(log.empty());
}

TEST_F(AppLoopTest, ConsumedKeyEventNeverReachesTheWindow) {
  NSWindow* window = uitest::newWindow(NSMakeRect(0, 0, 100, 100), NSBorderlessWindowMask);
  std::vector<std::string> log;
  Filter keys("keys", &log);
  keys.consume = true;
  keys.setEnabled(true);
  NSEvent* key = [NSEvent keyEventWithType:NSKeyDown
                                  location:NSMakePoint(0, 0)
                             modifierFlags:0
                                 timestamp:0
                              windowNumber:[window windowNumber]
                                   context:nil
                                characters:@"x"
               charactersIgnoringModifiers:@"x"
                                 isARepeat:NO
                                   keyCode:53];
  NSResponder* before = [window firstResponder];
  [NSApp sendEvent:key];
  EXPECT_EQ(std::vector<std::string>{"keys"}, log);
  EXPECT_EQ(before, [window firstResponder]);
  keys.setEnabled(false);
  uitest::closeWindow(window);
}

// Records what the application object forwards.
class Delegate : public ui::AppDelegate {
public:
  void didFinishLaunching() override { log.push_back("launched"); }
  void didBecomeActive() override { log.push_back("active"); }
  bool shouldTerminate() override { return terminate; }
  bool terminateAfterLastWindowClosed() override { return true; }
  bool openFile(NSString* path) override {
    log.push_back("open " + uitest::utf8(path));
    return true;
  }
  bool shouldHandleReopen(bool visible, const char* sender) override {
    log.push_back(std::string("reopen ") + (visible ? "visible" : "hidden") +
                  (sender ? sender : ""));
    return false;
  }
  void openUrl(NSString* url) override { log.push_back("url " + uitest::utf8(url)); }

  std::vector<std::string> log;
  bool terminate = false;
};

TEST_F(AppLoopTest, DelegateMessagesWithAndWithoutDelegate) {
  AppLoopAppOC* app = (AppLoopAppOC*)NSApp;
  ASSERT_TRUE([app isKindOfClass:[AppLoopAppOC class]]);
  EXPECT_FALSE([app applicationShouldTerminateAfterLastWindowClosed:app]);
  EXPECT_FALSE([app application:app openFile:@"/x"]);
  EXPECT_TRUE([app applicationShouldHandleReopen:app hasVisibleWindows:NO]);

  Delegate d;
  ui::AppLoopImpl::setAppDelegate(&d);
  EXPECT_TRUE([app applicationShouldTerminateAfterLastWindowClosed:app]);
  EXPECT_TRUE([app application:app openFile:@"/x"]);
  EXPECT_FALSE([app applicationShouldHandleReopen:app hasVisibleWindows:YES]);
  [app applicationDidFinishLaunching:nil];
  [app applicationDidBecomeActive:nil];
  [app getUrl:nil withReplyEvent:nil];
  ui::AppLoopImpl::setAppDelegate(nullptr);
  std::vector<std::string> want = {"open /x", "reopen visible", "launched", "active", "url "};
  EXPECT_EQ(want, d.log);
}

TEST_F(AppLoopTest, TerminateAsksTheDelegate) {
  ui::AppLoop loop;
  Delegate d;
  ui::AppLoopImpl::setAppDelegate(&d);
  // The second request comes at a later pass of the loop that the refusal left running.
  std::unique_ptr<Later> quit;
  Later refused([&] {
    [NSApp terminate:nil];
    quit.reset(new Later([&] {
      EXPECT_FALSE(os::AppLoop::instance().isQuitRequested());
      d.terminate = true;
      [NSApp terminate:nil];
    }));
  });
  EXPECT_EQ(0, loop.run());
  ui::AppLoopImpl::setAppDelegate(nullptr);
}

// The request is taken on the loop's thread, never inside the signal handler,
// where it would run AppKit code in the middle of whatever was interrupted.
TEST_F(AppLoopTest, TerminatingSignalsBecomeATerminateRequestOfTheLoop) {
  struct Counting : Delegate {
    bool shouldTerminate() override {
      asked++;
      return true;
    }
    int asked = 0;
  };
  ui::AppLoop loop;
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    Counting d;
    ui::AppLoopImpl::setAppDelegate(&d);
    int askedInHandler = -1;
    Later signal([&] {
      raise(sig);
      askedInHandler = d.asked;
    });
    EXPECT_EQ(0, loop.run());
    EXPECT_EQ(0, askedInHandler);
    EXPECT_EQ(1, d.asked);
    ui::AppLoopImpl::setAppDelegate(nullptr);
  }
}

// Start-up runs nested run loops before the loop exists; a request taken by
// one of them, or still waiting in the wake-up pipe, is the loop's first act.
TEST_F(AppLoopTest, TerminateRequestBeforeTheLoopExistsQuitsItAsItIsMade) {
  struct Case {
    const char* name;
    std::function<void()> request;
  };
  const Case cases[] = {
      {"terminate request", [] { [NSApp terminate:nil]; }},
      {"signal", [] { raise(SIGTERM); }},
      {"signal taken by a nested run loop",
       [] {
         raise(SIGINT);
         [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode
                                  beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.2]];
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.request();
    {
      ui::AppLoop loop;
      EXPECT_TRUE(loop.isQuitRequested());
      EXPECT_EQ(0, loop.run());
    }
    // The quit request it posted, which no loop took.
    while ([NSApp nextEventMatchingMask:NSApplicationDefinedMask
                              untilDate:[NSDate distantPast]
                                 inMode:NSDefaultRunLoopMode
                                dequeue:YES]) {
    }
    ui::AppLoopImpl::quitTaken();
  }
  // Taken once: the next loop runs.
  ui::AppLoop loop;
  EXPECT_FALSE(loop.isQuitRequested());
  Later quit([] { os::AppLoop::quit(6); });
  EXPECT_EQ(6, loop.run());
}

TEST_F(AppLoopTest, UrlWithoutDelegateShowsTheErrorBox) {
  uitest::AlertView seen;
  uitest::answerAlert("OK", &seen);
  [(AppLoopAppOC*)NSApp getUrl:nil withReplyEvent:nil];
  EXPECT_TRUE(seen.hasText("Internal error: no AppDelegate for URL scheme handler"));
  EXPECT_EQ(std::vector<std::string>{"OK"}, seen.buttons);
}

TEST_F(AppLoopTest, LoopHoldsTheShellImplementationAndKeepsTheAccessoryFlag) {
  ui::AppLoop loop;
  EXPECT_NE(nullptr, loop.impl());
  EXPECT_FALSE(ui::AppLoop::accessoryMode());
  ui::AppLoop::setAccessoryMode(true);
  EXPECT_TRUE(ui::AppLoop::accessoryMode());
  ui::AppLoop::setAccessoryMode(false);
  EXPECT_EQ((id)NSApp, (id)[NSApp delegate]);
}

// The application object leaves out ImageMagick's image representation: the
// images GNUstep's own controls and menus draw, and its application icon,
// still load.
TEST_F(AppLoopTest, GnustepImagesTheControlsDrawStillLoad) {
  const char* names[] = {
      "NSSwitch",        "NSHighlightedSwitch", "NSRadioButton", "NSHighlightedRadioButton",
      "NSMenuCheckmark", "NSMenuMixedState",    "NSMenuArrow",   "common_ret",
      "GNUstep"};
  for (const char* name : names) {
    NSImage* image = [NSImage imageNamed:[NSString stringWithUTF8String:name]];
    ASSERT_TRUE(image != nil) << name;
    EXPECT_GT([image size].width, 0) << name;
    EXPECT_TRUE([image TIFFRepresentation] != nil) << name;
  }
}

}  // namespace
