#include "RunLoopObjects.h"

#include <sys/socket.h>
#include <unistd.h>

#include "platform/ScopedPool.h"

namespace {

const CFOptionFlags kServedTypes =
    kCFSocketReadCallBack | kCFSocketConnectCallBack | kCFSocketWriteCallBack;
const CFOptionFlags kDefaultFlags =
    kCFSocketAutomaticallyReenableReadCallBack | kCFSocketCloseOnInvalidate;

void* fdData(int fd) { return reinterpret_cast<void*>(static_cast<intptr_t>(fd)); }

}  // namespace

@implementation KtCFSocket
- (void)dealloc {
  [self removeAllModes];
  [modes release];
  if (context.release && context.info) context.release(context.info);
  [super dealloc];
}

- (BOOL)wantsRead {
  return valid && (enabled & kCFSocketReadCallBack);
}

- (BOOL)wantsWrite {
  if (!valid) return NO;
  if (enabled & kCFSocketWriteCallBack) return YES;
  return (enabled & kCFSocketConnectCallBack) && !connectDone;
}

- (void)watch:(RunLoopEventType)type inMode:(NSString*)mode on:(BOOL)on {
  NSRunLoop* rl = loop->nsLoop;
  if (on)
    [rl addEvent:fdData(fd) type:type watcher:self forMode:mode];
  else
    [rl removeEvent:fdData(fd) type:type forMode:mode all:YES];
}

- (void)updateWatchers {
  BOOL r = [self wantsRead] && [modes count] > 0;
  BOOL w = [self wantsWrite] && [modes count] > 0;
  for (NSUInteger i = 0; i < [modes count]; i++) {
    NSString* m = [modes objectAtIndex:i];
    if (r != readWatched) [self watch:ET_RDESC inMode:m on:r];
    if (w != writeWatched) [self watch:ET_WDESC inMode:m on:w];
  }
  readWatched = r;
  writeWatched = w;
}

- (void)addMode:(NSString*)mode loop:(KtCFRunLoop*)rl {
  if (!valid || [modes containsObject:mode]) return;
  if (loop && loop != rl) return;  // a socket serves one loop
  loop = rl;
  [modes addObject:mode];
  if (readWatched) [self watch:ET_RDESC inMode:mode on:YES];
  if (writeWatched) [self watch:ET_WDESC inMode:mode on:YES];
  [self updateWatchers];
}

- (void)removeMode:(NSString*)mode {
  if (![modes containsObject:mode]) return;
  if (readWatched) [self watch:ET_RDESC inMode:mode on:NO];
  if (writeWatched) [self watch:ET_WDESC inMode:mode on:NO];
  [modes removeObject:mode];
  if ([modes count] == 0) readWatched = writeWatched = NO;
}

- (void)removeAllModes {
  while ([modes count] > 0) [self removeMode:[modes lastObject]];
}

- (void)invalidate {
  if (!valid) return;
  ktcf::Keep keep(self);
  valid = NO;
  [self removeAllModes];
  if (source) {
    source->valid = NO;
    source = nil;
  }
  if ((flags & kCFSocketCloseOnInvalidate) && fd >= 0) close(fd);
}

- (void)call:(CFSocketCallBackType)type data:(const void*)data {
  callout((CFSocketRef)self, type, nullptr, data, context.info);
}

- (void)receivedEvent:(void*)data
                 type:(RunLoopEventType)type
                extra:(void*)extra
              forMode:(NSString*)mode {
  // Descriptors are watched by level: the event comes back in the next run.
  if (!valid || (loop && [loop isStopping])) return;
  ktcf::Keep keep(self);
  if (loop) loop->handled = YES;
  if (type == ET_RDESC) {
    if (!(enabled & kCFSocketReadCallBack)) return;
    if (!(flags & kCFSocketAutomaticallyReenableReadCallBack)) {
      enabled &= ~kCFSocketReadCallBack;
      [self updateWatchers];
    }
    [self call:kCFSocketReadCallBack data:nullptr];
    return;
  }
  if (type != ET_WDESC) return;
  if ((enabled & kCFSocketConnectCallBack) && !connectDone) {
    // The end of a connect is one event: the connect callback alone.
    connectDone = YES;
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0) err = errno;
    enabled &= ~kCFSocketConnectCallBack;
    if (!(flags & kCFSocketAutomaticallyReenableWriteCallBack)) enabled &= ~kCFSocketWriteCallBack;
    [self updateWatchers];
    SInt32 code = err;
    [self call:kCFSocketConnectCallBack data:(err ? &code : nullptr)];
    return;
  }
  if (!(enabled & kCFSocketWriteCallBack)) return;
  if (!(flags & kCFSocketAutomaticallyReenableWriteCallBack)) {
    enabled &= ~kCFSocketWriteCallBack;
    [self updateWatchers];
  }
  [self call:kCFSocketWriteCallBack data:nullptr];
}
@end

extern "C" CFSocketRef CFSocketCreateWithNative(CFAllocatorRef, CFSocketNativeHandle sock,
                                                CFOptionFlags callBackTypes,
                                                CFSocketCallBack callout,
                                                const CFSocketContext* context) {
  if (sock < 0) return nullptr;
  ScopedPool pool;
  KtCFSocket* s = [KtCFSocket new];
  s->fd = sock;
  s->enabled = callBackTypes & kServedTypes;
  s->flags = kDefaultFlags;
  s->callout = callout;
  if (context) {
    s->context = *context;
    if (s->context.retain && s->context.info)
      s->context.info = (void*)s->context.retain(s->context.info);
  }
  s->valid = YES;
  s->modes = [NSMutableArray new];
  return (CFSocketRef)s;
}

extern "C" CFRunLoopSourceRef CFSocketCreateRunLoopSource(CFAllocatorRef, CFSocketRef sRef,
                                                          CFIndex) {
  KtCFSocket* s = (KtCFSocket*)sRef;
  if (!s || !s->valid) return nullptr;
  if (s->source) return (CFRunLoopSourceRef)[s->source retain];
  ScopedPool pool;
  KtCFRunLoopSource* src = [KtCFRunLoopSource new];
  src->socket = [s retain];
  src->valid = YES;
  s->source = src;
  return (CFRunLoopSourceRef)src;
}

extern "C" void CFSocketEnableCallBacks(CFSocketRef sRef, CFOptionFlags types) {
  KtCFSocket* s = (KtCFSocket*)sRef;
  if (!s || !s->valid) return;
  ScopedPool pool;
  s->enabled |= types & kServedTypes;
  [s updateWatchers];
}

extern "C" void CFSocketDisableCallBacks(CFSocketRef sRef, CFOptionFlags types) {
  KtCFSocket* s = (KtCFSocket*)sRef;
  if (!s || !s->valid) return;
  ScopedPool pool;
  s->enabled &= ~types;
  [s updateWatchers];
}

extern "C" CFOptionFlags CFSocketGetSocketFlags(CFSocketRef sRef) {
  KtCFSocket* s = (KtCFSocket*)sRef;
  return s ? s->flags : 0;
}

extern "C" void CFSocketSetSocketFlags(CFSocketRef sRef, CFOptionFlags flags) {
  KtCFSocket* s = (KtCFSocket*)sRef;
  if (s) s->flags = flags;
}

extern "C" CFSocketNativeHandle CFSocketGetNative(CFSocketRef sRef) {
  KtCFSocket* s = (KtCFSocket*)sRef;
  return s ? s->fd : -1;
}

extern "C" void CFSocketInvalidate(CFSocketRef sRef) {
  KtCFSocket* s = (KtCFSocket*)sRef;
  if (!s) return;
  ScopedPool pool;
  [s invalidate];
}

extern "C" Boolean CFSocketIsValid(CFSocketRef sRef) {
  KtCFSocket* s = (KtCFSocket*)sRef;
  return s && s->valid;
}
