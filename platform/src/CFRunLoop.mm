#include "RunLoopObjects.h"

#include <cmath>

#include "platform/ScopedPool.h"

const CFStringRef kCFRunLoopDefaultMode = (CFStringRef) @"NSDefaultRunLoopMode";
const CFStringRef kCFRunLoopCommonModes = (CFStringRef) @"kCFRunLoopCommonModes";

namespace {

// Runs longer than this count as "until stopped".
const CFTimeInterval kForever = 1.0e10;

NSMutableArray* commonModes() {
  static NSMutableArray* modes = nil;
  if (!modes) {
    ScopedPool pool;
    modes =
        [[NSMutableArray alloc] initWithObjects:@"NSDefaultRunLoopMode", @"NSModalPanelRunLoopMode",
                                                @"NSEventTrackingRunLoopMode", nil];
  }
  return modes;
}

thread_local KtCFRunLoop* thrLoop = nil;

}  // namespace

@interface KtCFRunLoopTimer : NSObject {
@public
  CFRunLoopTimerCallBack callout;
  CFRunLoopTimerContext context;
  CFTimeInterval interval;
  CFAbsoluteTime fireDate;  // kept while no NSTimer exists
  unsigned long dateMoves;  // counts every change of the fire date
  NSTimer* nsTimer;         // retained; nil while in no mode
  NSMutableArray* modes;
  KtCFRunLoop* loop;  // not retained
  BOOL valid;
}
- (void)fire:(NSTimer*)t;
- (void)moveOnFrom:(CFAbsoluteTime)date;
- (void)setDate:(CFAbsoluteTime)date;
- (void)rebuild;
- (void)dropNsTimer;
@end

@interface KtCFWaker : NSObject
+ (void)wake:(NSTimer*)timer;
@end

@implementation KtCFWaker
+ (void)wake:(NSTimer*)timer {
}
@end

@interface KtCFRunLoop ()
// Takes the timer out of its modes until the innermost run ends.
- (void)hold:(KtCFRunLoopTimer*)timer;
- (void)releaseHeld;
@end

@implementation KtCFRunLoop
- (id)init {
  if ((self = [super init])) {
    nsLoop = [NSRunLoop currentRunLoop];
    thread = [[NSThread currentThread] retain];
    lock = [NSLock new];
    runModes = [NSMutableArray new];
    heldTimers = [NSMutableArray new];
  }
  return self;
}

- (void)dealloc {
  [heldTimers release];
  [runModes release];
  [lock release];
  [thread release];
  [super dealloc];
}

- (BOOL)isOwnThread {
  return [NSThread currentThread] == thread;
}

- (BOOL)isStopping {
  [lock lock];
  BOOL stopping = stopRequested;
  [lock unlock];
  return stopping;
}

- (void)hold:(KtCFRunLoopTimer*)timer {
  [timer dropNsTimer];
  [heldTimers addObject:timer];
}

- (void)releaseHeld {
  NSUInteger n = [heldTimers count];
  if (n == 0) return;
  ScopedPool pool;
  // A timer held twice is listed twice: the first rebuild brings it back.
  NSArray* timers = [[heldTimers copy] autorelease];
  [heldTimers removeAllObjects];
  for (NSUInteger i = 0; i < n; i++) {
    KtCFRunLoopTimer* t = [timers objectAtIndex:i];
    if (!t->nsTimer) [t rebuild];
  }
}

- (NSString*)innermostMode {
  [lock lock];
  NSString* mode = [[runModes lastObject] retain];
  [lock unlock];
  return [mode autorelease];
}

// On the loop's thread a timer due now ends the current wait. Another thread
// must not touch the loop's NSRunLoop: a selector performed on the loop's
// thread writes to that thread's own wake-up pipe, which ends its wait at
// once, and adds the timer there.
- (void)wake {
  NSString* mode = [self innermostMode];
  if (!mode) return;
  if (![self isOwnThread]) {
    NSMutableArray* modes = [NSMutableArray arrayWithArray:commonModes()];
    if (![modes containsObject:mode]) [modes addObject:mode];
    [self performSelector:@selector(wake)
                 onThread:thread
               withObject:nil
            waitUntilDone:NO
                    modes:modes];
    return;
  }
  NSTimer* t = [NSTimer timerWithTimeInterval:0
                                       target:[KtCFWaker class]
                                     selector:@selector(wake:)
                                     userInfo:nil
                                      repeats:NO];
  [nsLoop addTimer:t forMode:mode];
}

// Performed on the loop's thread for an add from another thread.
- (void)addTimerHere:(NSArray*)timerAndMode {
  CFRunLoopAddTimer((CFRunLoopRef)self, (CFRunLoopTimerRef)[timerAndMode objectAtIndex:0],
                    (CFStringRef)[timerAndMode objectAtIndex:1]);
}
@end

namespace ktcf {

NSArray* expandModes(CFStringRef mode) {
  if (CFEqual(mode, kCFRunLoopCommonModes)) return commonModes();
  return [NSArray arrayWithObject:(NSString*)mode];
}

KtCFRunLoop* currentLoop() {
  if (!thrLoop) {
    ScopedPool pool;
    thrLoop = [KtCFRunLoop new];
  }
  return thrLoop;
}

}  // namespace ktcf

// --- running -------------------------------------------------------------------

namespace {

// One nested run: its mode is on the loop's stack while it lasts, and a stop
// meant for it does not outlive it.
class RunScope {
public:
  RunScope(KtCFRunLoop* rl, NSString* mode, BOOL returnAfterHandled)
      : loop(rl), outerHandled(rl->handled), outerReturnAfter(rl->returnAfterHandled) {
    [loop->lock lock];
    [loop->runModes addObject:mode];
    loop->stopRequested = NO;
    [loop->lock unlock];
    loop->returnAfterHandled = returnAfterHandled;
  }
  ~RunScope() {
    [loop->lock lock];
    [loop->runModes removeLastObject];
    loop->stopRequested = NO;
    [loop->lock unlock];
    [loop releaseHeld];
    loop->handled = outerHandled || loop->handled;
    loop->returnAfterHandled = outerReturnAfter;
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

private:
  KtCFRunLoop* loop;
  BOOL outerHandled;
  BOOL outerReturnAfter;
};

}  // namespace

extern "C" CFRunLoopRef CFRunLoopGetCurrent(void) { return (CFRunLoopRef)ktcf::currentLoop(); }

extern "C" CFRunLoopRunResult CFRunLoopRunInMode(CFStringRef mode, CFTimeInterval seconds,
                                                 Boolean returnAfterSourceHandled) {
  KtCFRunLoop* rl = ktcf::currentLoop();
  ScopedPool outer;
  NSString* m = (NSString*)mode;
  if (CFEqual(mode, kCFRunLoopCommonModes)) m = (NSString*)kCFRunLoopDefaultMode;
  NSDate* limit =
      seconds >= kForever ? [NSDate distantFuture] : [NSDate dateWithTimeIntervalSinceNow:seconds];
  RunScope scope(rl, m, returnAfterSourceHandled);
  for (;;) {
    ScopedPool pass;
    rl->handled = NO;
    BOOL ran = [rl->nsLoop runMode:m beforeDate:limit];
    [rl->lock lock];
    BOOL stopped = rl->stopRequested;
    [rl->lock unlock];
    if (stopped) return kCFRunLoopRunStopped;
    if (!ran) return kCFRunLoopRunFinished;
    if (returnAfterSourceHandled && rl->handled) return kCFRunLoopRunHandledSource;
    if ([limit timeIntervalSinceNow] <= 0) return kCFRunLoopRunTimedOut;
  }
}

extern "C" void CFRunLoopRun(void) {
  CFRunLoopRunResult r;
  do {
    r = CFRunLoopRunInMode(kCFRunLoopDefaultMode, kForever, false);
  } while (r != kCFRunLoopRunStopped && r != kCFRunLoopRunFinished);
}

extern "C" void CFRunLoopStop(CFRunLoopRef rlRef) {
  KtCFRunLoop* rl = (KtCFRunLoop*)rlRef;
  if (!rl) return;
  ScopedPool pool;
  [rl->lock lock];
  BOOL running = [rl->runModes count] != 0;
  if (running) rl->stopRequested = YES;
  [rl->lock unlock];
  if (running) [rl wake];
}

extern "C" void CFRunLoopWakeUp(CFRunLoopRef rlRef) {
  KtCFRunLoop* rl = (KtCFRunLoop*)rlRef;
  if (!rl) return;
  ScopedPool pool;
  [rl wake];
}

extern "C" CFStringRef CFRunLoopCopyCurrentMode(CFRunLoopRef rlRef) {
  KtCFRunLoop* rl = (KtCFRunLoop*)rlRef;
  if (!rl) return nullptr;
  [rl->lock lock];
  NSString* mode = [rl->runModes lastObject];
  [rl->lock unlock];
  return (CFStringRef)mode;
}

extern "C" void CFRunLoopAddCommonMode(CFRunLoopRef, CFStringRef mode) {
  ScopedPool pool;
  NSMutableArray* modes = commonModes();
  if (![modes containsObject:(NSString*)mode]) [modes addObject:(NSString*)mode];
}

// --- sources ---------------------------------------------------------------------

@implementation KtCFRunLoopSource
- (void)dealloc {
  [socket release];
  [super dealloc];
}
@end

extern "C" void CFRunLoopAddSource(CFRunLoopRef rlRef, CFRunLoopSourceRef sourceRef,
                                   CFStringRef mode) {
  KtCFRunLoopSource* src = (KtCFRunLoopSource*)sourceRef;
  if (!src || !src->valid) return;
  ScopedPool pool;
  NSArray* modes = ktcf::expandModes(mode);
  for (NSUInteger i = 0; i < [modes count]; i++)
    [src->socket addMode:[modes objectAtIndex:i] loop:(KtCFRunLoop*)rlRef];
}

extern "C" void CFRunLoopRemoveSource(CFRunLoopRef, CFRunLoopSourceRef sourceRef,
                                      CFStringRef mode) {
  KtCFRunLoopSource* src = (KtCFRunLoopSource*)sourceRef;
  if (!src || !src->valid) return;
  ScopedPool pool;
  NSArray* modes = ktcf::expandModes(mode);
  for (NSUInteger i = 0; i < [modes count]; i++) [src->socket removeMode:[modes objectAtIndex:i]];
}

extern "C" Boolean CFRunLoopContainsSource(CFRunLoopRef, CFRunLoopSourceRef sourceRef,
                                           CFStringRef mode) {
  KtCFRunLoopSource* src = (KtCFRunLoopSource*)sourceRef;
  if (!src || !src->valid) return false;
  ScopedPool pool;
  NSArray* modes = ktcf::expandModes(mode);
  KtCFSocket* s = src->socket;
  for (NSUInteger i = 0; i < [modes count]; i++)
    if (![s->modes containsObject:[modes objectAtIndex:i]]) return false;
  return true;
}

extern "C" void CFRunLoopSourceInvalidate(CFRunLoopSourceRef sourceRef) {
  KtCFRunLoopSource* src = (KtCFRunLoopSource*)sourceRef;
  if (!src || !src->valid) return;
  ScopedPool pool;
  ktcf::Keep keep(src);
  src->valid = NO;
  [src->socket removeAllModes];
}

extern "C" Boolean CFRunLoopSourceIsValid(CFRunLoopSourceRef sourceRef) {
  KtCFRunLoopSource* src = (KtCFRunLoopSource*)sourceRef;
  return src && src->valid;
}

// --- timers ----------------------------------------------------------------------

@implementation KtCFRunLoopTimer
- (void)dealloc {
  [self dropNsTimer];
  [modes release];
  if (context.release && context.info) context.release(context.info);
  [super dealloc];
}

- (CFAbsoluteTime)nextFireDate {
  return nsTimer ? [[nsTimer fireDate] timeIntervalSinceReferenceDate] : fireDate;
}

- (void)dropNsTimer {
  if (!nsTimer) return;
  fireDate = [[nsTimer fireDate] timeIntervalSinceReferenceDate];
  NSTimer* t = nsTimer;
  nsTimer = nil;
  [t invalidate];
  // The run loop may be firing it right now.
  [t autorelease];
}

// GNUstep cannot take a timer out of one mode only: the NSTimer is replaced
// by a new one in the remaining modes.
- (void)rebuild {
  [self dropNsTimer];
  if (!valid || [modes count] == 0) return;
  NSDate* date = [NSDate dateWithTimeIntervalSinceReferenceDate:fireDate];
  nsTimer = [[NSTimer alloc] initWithFireDate:date
                                     interval:(interval > 0 ? interval : 0)
                                       target:self
                                     selector:@selector(fire:)
                                     userInfo:nil
                                      repeats:(interval > 0 ? YES : NO)];
  for (NSUInteger i = 0; i < [modes count]; i++)
    [loop->nsLoop addTimer:nsTimer forMode:[modes objectAtIndex:i]];
}

// GNUstep takes the firing NSTimer out of the current mode's list until its
// callout returns, so a run of that mode started from the callout (a modal
// dialog opened by a timer inside another) would never see the timer again.
// So the timer moves to a fresh NSTimer in every mode before the callout, due
// at the date it fired for: a run started from the callout fires it again
// unless the callout has moved the date (the run-loop manager moves it only
// once its pass is over). An unmoved date moves on by the interval when the
// callout returns. The fired NSTimer is invalidated; GNUstep drops it.
- (void)fire:(NSTimer*)t {
  if (t != nsTimer || !valid) return;
  ktcf::Keep keep(self);
  // GNUstep goes on firing what is due until its pass ends; a stopped run
  // calls out no more, and the timer stays due for the run after it.
  if (loop && [loop isStopping]) {
    [loop hold:self];
    return;
  }
  if (loop) loop->handled = YES;
  CFAbsoluteTime firedFor = [[t fireDate] timeIntervalSinceReferenceDate];
  if (interval <= 0) {
    // One-shot: GNUstep has invalidated the NSTimer already.
    valid = NO;
    [modes removeAllObjects];
    [self dropNsTimer];
  } else {
    [self rebuild];
  }
  unsigned long movesBefore = dateMoves;
  try {
    callout((CFRunLoopTimerRef)self, context.info);
  } catch (...) {
    if (dateMoves == movesBefore) [self moveOnFrom:firedFor];
    throw;
  }
  if (dateMoves == movesBefore) [self moveOnFrom:firedFor];
  // A fired timer does not end GNUstep's wait; a source event does.
  if (loop && loop->returnAfterHandled) [loop wake];
}

// To the first date after now on the interval's grid from date, as GNUstep
// moves a repeating timer on.
- (void)moveOnFrom:(CFAbsoluteTime)date {
  if (!valid || interval <= 0) return;
  CFAbsoluteTime now = CFAbsoluteTimeGetCurrent();
  CFAbsoluteTime next = date + interval;
  if (next < now) next += interval * (floor((now - next) / interval) + 1);
  [self setDate:next];
}

- (void)setDate:(CFAbsoluteTime)date {
  dateMoves++;
  fireDate = date;
  if (nsTimer) [nsTimer setFireDate:[NSDate dateWithTimeIntervalSinceReferenceDate:date]];
}
@end

extern "C" CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef, CFAbsoluteTime fireDate,
                                                  CFTimeInterval interval, CFOptionFlags, CFIndex,
                                                  CFRunLoopTimerCallBack callout,
                                                  CFRunLoopTimerContext* context) {
  ScopedPool pool;
  KtCFRunLoopTimer* t = [KtCFRunLoopTimer new];
  t->callout = callout;
  if (context) {
    t->context = *context;
    if (t->context.retain && t->context.info)
      t->context.info = (void*)t->context.retain(t->context.info);
  }
  t->interval = interval;
  t->fireDate = fireDate;
  t->modes = [NSMutableArray new];
  t->valid = YES;
  return (CFRunLoopTimerRef)t;
}

extern "C" void CFRunLoopAddTimer(CFRunLoopRef rlRef, CFRunLoopTimerRef timerRef,
                                  CFStringRef mode) {
  KtCFRunLoopTimer* t = (KtCFRunLoopTimer*)timerRef;
  KtCFRunLoop* rl = (KtCFRunLoop*)rlRef;
  if (!t || !t->valid || !rl) return;
  ScopedPool pool;
  if (![rl isOwnThread]) {
    // Only the loop's thread may change its NSRunLoop; performing there also wakes it.
    NSArray* timerAndMode = [NSArray arrayWithObjects:t, (NSString*)mode, nil];
    [rl performSelector:@selector(addTimerHere:)
               onThread:rl->thread
             withObject:timerAndMode
          waitUntilDone:NO
                  modes:commonModes()];
    return;
  }
  if (t->loop && t->loop != rl) return;  // a timer belongs to one loop
  t->loop = rl;
  NSArray* modes = ktcf::expandModes(mode);
  for (NSUInteger i = 0; i < [modes count]; i++) {
    NSString* m = [modes objectAtIndex:i];
    if ([t->modes containsObject:m]) continue;
    [t->modes addObject:m];
    if (t->nsTimer)
      [rl->nsLoop addTimer:t->nsTimer forMode:m];
    else
      [t rebuild];
  }
}

extern "C" void CFRunLoopRemoveTimer(CFRunLoopRef, CFRunLoopTimerRef timerRef, CFStringRef mode) {
  KtCFRunLoopTimer* t = (KtCFRunLoopTimer*)timerRef;
  if (!t || !t->valid) return;
  ScopedPool pool;
  ktcf::Keep keep(t);
  NSArray* modes = ktcf::expandModes(mode);
  bool changed = false;
  for (NSUInteger i = 0; i < [modes count]; i++) {
    NSString* m = [modes objectAtIndex:i];
    if (![t->modes containsObject:m]) continue;
    [t->modes removeObject:m];
    changed = true;
  }
  if (changed) [t rebuild];
}

extern "C" Boolean CFRunLoopContainsTimer(CFRunLoopRef, CFRunLoopTimerRef timerRef,
                                          CFStringRef mode) {
  KtCFRunLoopTimer* t = (KtCFRunLoopTimer*)timerRef;
  if (!t || !t->valid) return false;
  ScopedPool pool;
  NSArray* modes = ktcf::expandModes(mode);
  for (NSUInteger i = 0; i < [modes count]; i++)
    if (![t->modes containsObject:[modes objectAtIndex:i]]) return false;
  return true;
}

extern "C" void CFRunLoopTimerSetNextFireDate(CFRunLoopTimerRef timerRef, CFAbsoluteTime fireDate) {
  KtCFRunLoopTimer* t = (KtCFRunLoopTimer*)timerRef;
  if (!t || !t->valid) return;
  ScopedPool pool;
  [t setDate:fireDate];
}

extern "C" CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef timerRef) {
  KtCFRunLoopTimer* t = (KtCFRunLoopTimer*)timerRef;
  if (!t || !t->valid) return 0;
  ScopedPool pool;
  return [t nextFireDate];
}

extern "C" CFTimeInterval CFRunLoopTimerGetInterval(CFRunLoopTimerRef timerRef) {
  KtCFRunLoopTimer* t = (KtCFRunLoopTimer*)timerRef;
  return t ? t->interval : 0;
}

extern "C" void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timerRef) {
  KtCFRunLoopTimer* t = (KtCFRunLoopTimer*)timerRef;
  if (!t || !t->valid) return;
  ScopedPool pool;
  ktcf::Keep keep(t);
  t->valid = NO;
  [t->modes removeAllObjects];
  [t dropNsTimer];
}

extern "C" Boolean CFRunLoopTimerIsValid(CFRunLoopTimerRef timerRef) {
  KtCFRunLoopTimer* t = (KtCFRunLoopTimer*)timerRef;
  return t && t->valid;
}
