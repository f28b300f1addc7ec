// The Objective-C objects behind CFRunLoopRef, CFRunLoopTimerRef, CFSocketRef
// and CFRunLoopSourceRef of the stand-in.
#ifndef PLATFORM_SRC_RUNLOOPOBJECTS_H
#define PLATFORM_SRC_RUNLOOPOBJECTS_H

#include <CoreFoundation/CFRunLoop.h>
#include <CoreFoundation/CFSocket.h>

#import <Foundation/Foundation.h>

@interface KtCFRunLoop : NSObject {
@public
  NSRunLoop* nsLoop;         // not retained: lives as long as its thread
  NSThread* thread;          // the loop's own thread, retained
  NSLock* lock;              // guards runModes and stopRequested
  NSMutableArray* runModes;  // modes of the nested runs, innermost last
  BOOL stopRequested;
  BOOL handled;                // a timer or source fired in the current pass
  BOOL returnAfterHandled;     // the innermost run ends once something fired
  NSMutableArray* heldTimers;  // put off by a stop; back in their modes when the run ends
}
// Ends the current wait of the innermost run; from any thread.
- (void)wake;
// A stop was asked for the innermost run: it calls out no more.
- (BOOL)isStopping;
- (BOOL)isOwnThread;
// The innermost run's mode, retained and autoreleased, or nil.
- (NSString*)innermostMode;
@end

@interface KtCFRunLoopSource : NSObject {
@public
  id socket;  // the KtCFSocket served, retained
  BOOL valid;
}
@end

@interface KtCFSocket : NSObject <RunLoopEvents> {
@public
  int fd;
  CFOptionFlags enabled;
  CFOptionFlags flags;
  CFSocketCallBack callout;
  CFSocketContext context;
  BOOL valid;
  BOOL connectDone;
  BOOL readWatched;
  BOOL writeWatched;
  KtCFRunLoopSource* source;  // not retained
  KtCFRunLoop* loop;          // not retained
  NSMutableArray* modes;      // modes the source sits in
}
- (void)updateWatchers;
- (void)addMode:(NSString*)mode loop:(KtCFRunLoop*)rl;
- (void)removeMode:(NSString*)mode;
- (void)removeAllModes;
- (void)invalidate;
@end

namespace ktcf {

// Keeps an object alive until the end of the scope, also when a callout throws.
class Keep {
public:
  explicit Keep(id o) : obj([o retain]) {}
  ~Keep() { [obj release]; }
  Keep(const Keep&) = delete;
  Keep& operator=(const Keep&) = delete;

private:
  id obj;
};

// The modes that kCFRunLoopCommonModes stands for, or mode alone.
NSArray* expandModes(CFStringRef mode);
KtCFRunLoop* currentLoop();
}

#endif
