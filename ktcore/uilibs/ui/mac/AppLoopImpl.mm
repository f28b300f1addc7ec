#include "ui/AppLoop.h"

#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "plat/Assert.h"
#include "plat/Exception.h"
#include "plat/backingScale.h"
#include "os/swapMethod.h"
#include "platform/XKeyboard.h"
#include "ui/TerminateWatchdog.h"
#include "ui/mac/AppLoopAppOC.h"
#include "ui/mac/DisplayConnection.h"
#include "ui/screens.h"

namespace {
// Set by the signal handler, taken on the loop's thread.
volatile sig_atomic_t terminateSignalled_ = 0;
const int kTerminateSignals[] = {SIGTERM, SIGINT};
}  // namespace

// Empties the wake-up pipe whenever the run loop finds it readable, and turns
// a caught terminating signal into a terminate request.
@interface AppLoopWakerOC : NSObject <RunLoopEvents> {
@public
  int fd;
}
@end

@implementation AppLoopWakerOC
- (void)receivedEvent:(void*)data
                 type:(RunLoopEventType)type
                extra:(void*)extra
              forMode:(NSString*)mode {
  char buf[64];
  while (read(fd, buf, sizeof buf) > 0) {
  }
  // Before the loop exists the flag is left for it (start-up's nested loops
  // come here too).
  if (terminateSignalled_ && os::AppLoop::current()) {
    terminateSignalled_ = 0;
    [NSApp terminate:NSApp];
  }
}
@end

// What macOS has and GNUstep lacks.
@protocol AppLoopActivationPolicy
- (BOOL)setActivationPolicy:(long)policy;
@end

namespace ui {

namespace {

AppDelegate* appDelegate_ = nullptr;
bool accessory_ = false;
bool quitPending_ = false;
// The write end of the wake-up pipe; the pipe lasts as long as the process.
int wakeFd_ = -1;

// Only async-signal-safe calls: flags and writes to the wake-up pipes. A character
// being typed stops waiting on its receiver, so that the loop takes the request
// at once; the exit gives the keyboard's keys back. Where the main thread is
// blocked outside the loop, the watchdog ends the process.
void onTerminateSignal(int) {
  int saved = errno;
  terminateSignalled_ = 1;
  platform::XKeyboard::interrupt();
  AppLoopImpl::wakeUp();
  TerminateWatchdog::signalled();
  errno = saved;
}

void catchTerminateSignalsNow() {
  struct sigaction action = {};
  action.sa_handler = onTerminateSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : kTerminateSignals) sigaction(sig, &action, nullptr);
}

// GNUstep's X11 back end installs handlers of its own (plain signal()) as it is
// loaded, in -[NSApplication init], just before the connect; theirs send
// terminate: from the handler itself. The connect is the first thing after that
// which can wait on the display, so ours go back in place there.
typedef id (*ConnectFn)(id, SEL, NSDictionary*);
ConnectFn backEndConnect_ = nullptr;

id serverWithOurHandlers(id self, SEL selector, NSDictionary* attributes) {
  catchTerminateSignalsNow();
  return backEndConnect_(self, selector, attributes);
}

// The back end's reading of the display, swapped out for readAndWake.
typedef void (*ReadFn)(id, SEL, void*, RunLoopEventType, void*, NSString*);
ReadFn backEndRead_ = nullptr;

// The back end queues the events it reads where only the application's event
// wait looks, and that wait looks before it sleeps: a read made anywhere but in
// that wait's own poll (a nested loop waiting on another process, a performer
// run just before the poll) would leave them queued until other input came.
void readAndWake(id self, SEL selector, void* data, RunLoopEventType type, void* extra,
                 NSString* mode) {
  backEndRead_(self, selector, data, type, extra, mode);
  AppLoopImpl::wakeUp();
}

void applyAccessory() {
  const long kRegular = 0, kAccessory = 1;
  if ([NSApp respondsToSelector:@selector(setActivationPolicy:)])
    [(id<AppLoopActivationPolicy>)NSApp setActivationPolicy:accessory_ ? kAccessory : kRegular];
}

}  // namespace

AppLoopImpl::AppLoopImpl() {
  id oc = connectApplication([AppLoopAppOC class]);
  PLAT_ASSERT([NSApp isKindOfClass:[AppLoopAppOC class]] && NSApp == oc);
  // After the application object: GNUstep's screens need its display connection.
  plat::backingScale = backingScaleFactor();
  [NSApp setDelegate:NSApp];
  if (accessory_) applyAccessory();
}

AppLoopImpl::~AppLoopImpl() {}

void AppLoopImpl::run() {
  // The window is up: from here keys may be typed, which a signal's end gives
  // back on the watchdog's thread.
  TerminateWatchdog::startThread();
  [NSApp run];
  TerminateWatchdog::loopEnded();
}

void AppLoopImpl::stop() {
  quitPending_ = true;
  postLoopEvent(kQuitEventSubtype);
  endTrackingForQuit();
  if ([NSApp modalWindow]) [NSApp stopModal];
  wakeUp();
}

void AppLoopImpl::setAppDelegate(AppDelegate* delegate) { appDelegate_ = delegate; }

AppDelegate* AppLoopImpl::appDelegate() { return appDelegate_; }

void AppLoopImpl::prepareWakeUp() {
  if (wakeFd_ >= 0) return;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
    throw plat::SystemException("Could not make the main loop's wake-up pipe", errno);
  AppLoopWakerOC* watcher = [[AppLoopWakerOC alloc] init];  // kept to exit
  watcher->fd = fds[0];
  NSRunLoop* loop = [NSRunLoop currentRunLoop];
  NSString* modes[] = {NSDefaultRunLoopMode, NSModalPanelRunLoopMode, NSEventTrackingRunLoopMode};
  for (NSString* mode : modes)
    [loop addEvent:(void*)(intptr_t)fds[0] type:ET_RDESC watcher:watcher forMode:mode];
  wakeFd_ = fds[1];
  id server = GSCurrentServer();
  SEL read = @selector(receivedEvent:type:extra:forMode:);
  if (!backEndRead_ && [server respondsToSelector:read])
    backEndRead_ = os::swapMethod<ReadFn>([server class], read, readAndWake);
}

void AppLoopImpl::catchTerminateSignals() {
  TerminateWatchdog::start();
  catchTerminateSignalsNow();
}

void AppLoopImpl::catchTerminateSignalsAgainBeforeConnecting() {
  if (backEndConnect_) return;
  backEndConnect_ =
      os::swapMethod<ConnectFn>(object_getClass([GSDisplayServer class]),
                                @selector(serverWithAttributes:), serverWithOurHandlers);
}

void AppLoopImpl::terminateSignalled() { onTerminateSignal(0); }

void AppLoopImpl::wakeUp() {
  if (wakeFd_ < 0) return;
  // A full pipe already holds a pending wake-up.
  const char byte = 0;
  while (write(wakeFd_, &byte, 1) < 0 && errno == EINTR) {
  }
}

void AppLoopImpl::postWakeUp() {
  postLoopEvent(kWakeUpEventSubtype);
  wakeUp();
}

bool AppLoopImpl::quitPending() { return quitPending_; }

void AppLoopImpl::quitTaken() { quitPending_ = false; }

AppLoop::AppLoop() : os::AppLoop(std::unique_ptr<os::AppLoop::Impl>(new AppLoopImpl)) {
  // Taken here also when no run loop has run since the signal came.
  if (!terminateSignalled_) return;
  terminateSignalled_ = 0;
  [NSApp terminate:NSApp];
  // run returns at once.
  if (isQuitRequested()) TerminateWatchdog::loopEnded();
}

AppLoop::~AppLoop() {}

AppLoopImpl* AppLoop::impl() const {
  AppLoopImpl* p = dynamic_cast<AppLoopImpl*>(getImpl());
  PLAT_ASSERT_MSG(p, "%s is null", "ui::AppLoopImpl*");
  return p;
}

bool AppLoop::accessoryMode() { return accessory_; }

void AppLoop::setAccessoryMode(bool accessory) {
  accessory_ = accessory;
  if (os::AppLoop::current()) applyAccessory();
}

}  // namespace ui
