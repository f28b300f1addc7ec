// CFRunLoop stand-in over GNUstep's NSRunLoop.
//
// Differences from CoreFoundation that callers may meet:
// - kCFRunLoopCommonModes is expanded when an item is added or removed: the
//   item goes into the default, the modal-panel and the event-tracking mode
//   one by one (GNUstep does not honour NSRunLoopCommonModes).
// - Items sit in a mode at most once; removing an item from a mode takes it
//   out whatever the number of earlier adds.
// - CFRunLoopStop ends the innermost CFRunLoopRun / CFRunLoopRunInMode of the
//   loop. A stop while the loop does not run through these calls is dropped.
// - The only sources are those of CFSocketCreateRunLoopSource.
// - CFRunLoopStop, CFRunLoopWakeUp and CFRunLoopAddTimer may be called from
//   any thread; an add from another thread is made on the loop's thread once
//   that thread runs its loop in one of the common modes. Every other call is
//   made on the loop's own thread.
#ifndef PLATFORM_COREFOUNDATION_CFRUNLOOP_H
#define PLATFORM_COREFOUNDATION_CFRUNLOOP_H

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFDate.h>

CF_EXTERN_C_BEGIN

typedef struct __CFRunLoop* CFRunLoopRef;
typedef struct __CFRunLoopSource* CFRunLoopSourceRef;
typedef struct __CFRunLoopTimer* CFRunLoopTimerRef;

extern const CFStringRef kCFRunLoopDefaultMode;
extern const CFStringRef kCFRunLoopCommonModes;

typedef SInt32 CFRunLoopRunResult;
enum {
  kCFRunLoopRunFinished = 1,
  kCFRunLoopRunStopped = 2,
  kCFRunLoopRunTimedOut = 3,
  kCFRunLoopRunHandledSource = 4
};

// The calling thread's loop, made on first use and kept for the thread's life.
CFRunLoopRef CFRunLoopGetCurrent(void);
// Runs the current loop in the default mode until stopped or left without items.
void CFRunLoopRun(void);
CFRunLoopRunResult CFRunLoopRunInMode(CFStringRef mode, CFTimeInterval seconds,
                                      Boolean returnAfterSourceHandled);
void CFRunLoopStop(CFRunLoopRef rl);
void CFRunLoopWakeUp(CFRunLoopRef rl);
// The mode of the innermost run through this interface, or null; not retained.
CFStringRef CFRunLoopCopyCurrentMode(CFRunLoopRef rl);
// Makes mode one of the modes that kCFRunLoopCommonModes stands for.
void CFRunLoopAddCommonMode(CFRunLoopRef rl, CFStringRef mode);

void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode);
void CFRunLoopRemoveSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode);
Boolean CFRunLoopContainsSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode);
void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source);
Boolean CFRunLoopSourceIsValid(CFRunLoopSourceRef source);

typedef void (*CFRunLoopTimerCallBack)(CFRunLoopTimerRef timer, void* info);

typedef struct {
  CFIndex version;
  void* info;
  const void* (*retain)(const void* info);
  void (*release)(const void* info);
  CFStringRef (*copyDescription)(const void* info);
} CFRunLoopTimerContext;

// An interval of 0 or less makes a one-shot timer, invalid after it fired.
CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef allocator, CFAbsoluteTime fireDate,
                                       CFTimeInterval interval, CFOptionFlags flags, CFIndex order,
                                       CFRunLoopTimerCallBack callout,
                                       CFRunLoopTimerContext* context);
void CFRunLoopAddTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFStringRef mode);
void CFRunLoopRemoveTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFStringRef mode);
Boolean CFRunLoopContainsTimer(CFRunLoopRef rl, CFRunLoopTimerRef timer, CFStringRef mode);
void CFRunLoopTimerSetNextFireDate(CFRunLoopTimerRef timer, CFAbsoluteTime fireDate);
CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef timer);
CFTimeInterval CFRunLoopTimerGetInterval(CFRunLoopTimerRef timer);
void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer);
Boolean CFRunLoopTimerIsValid(CFRunLoopTimerRef timer);

CF_EXTERN_C_END

#endif
