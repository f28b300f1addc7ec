// CFSocket stand-in: readiness of a native descriptor, watched with GNUstep's
// -[NSRunLoop addEvent:type:watcher:forMode:] in the modes of its run-loop
// source. Only sockets made from a native descriptor exist.
#ifndef PLATFORM_COREFOUNDATION_CFSOCKET_H
#define PLATFORM_COREFOUNDATION_CFSOCKET_H

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFRunLoop.h>

CF_EXTERN_C_BEGIN

typedef const struct __CFData* CFDataRef;
typedef struct __CFSocket* CFSocketRef;
typedef int CFSocketNativeHandle;

typedef CFOptionFlags CFSocketCallBackType;
enum {
  kCFSocketNoCallBack = 0,
  kCFSocketReadCallBack = 1,
  kCFSocketAcceptCallBack = 2,
  kCFSocketDataCallBack = 3,
  kCFSocketConnectCallBack = 4,
  kCFSocketWriteCallBack = 8
};

enum {
  kCFSocketAutomaticallyReenableReadCallBack = 1,
  kCFSocketAutomaticallyReenableAcceptCallBack = 2,
  kCFSocketAutomaticallyReenableDataCallBack = 3,
  kCFSocketAutomaticallyReenableWriteCallBack = 8,
  kCFSocketLeaveErrors = 64,
  kCFSocketCloseOnInvalidate = 128
};

// For the connect callback data is null after a successful connect and
// points to the SInt32 error code after a failed one.
typedef void (*CFSocketCallBack)(CFSocketRef s, CFSocketCallBackType type, CFDataRef address,
                                 const void* data, void* info);

typedef struct {
  CFIndex version;
  void* info;
  const void* (*retain)(const void* info);
  void (*release)(const void* info);
  CFStringRef (*copyDescription)(const void* info);
} CFSocketContext;

// Only the read, connect and write callback types are served. The flags start
// as read re-enable and close-on-invalidate; write and connect fire once and
// come back when enabled again (connect fires once in the socket's life).
CFSocketRef CFSocketCreateWithNative(CFAllocatorRef allocator, CFSocketNativeHandle sock,
                                     CFOptionFlags callBackTypes, CFSocketCallBack callout,
                                     const CFSocketContext* context);
CFRunLoopSourceRef CFSocketCreateRunLoopSource(CFAllocatorRef allocator, CFSocketRef s,
                                               CFIndex order);
void CFSocketEnableCallBacks(CFSocketRef s, CFOptionFlags callBackTypes);
void CFSocketDisableCallBacks(CFSocketRef s, CFOptionFlags callBackTypes);
CFOptionFlags CFSocketGetSocketFlags(CFSocketRef s);
void CFSocketSetSocketFlags(CFSocketRef s, CFOptionFlags flags);
CFSocketNativeHandle CFSocketGetNative(CFSocketRef s);
void CFSocketInvalidate(CFSocketRef s);
Boolean CFSocketIsValid(CFSocketRef s);

CF_EXTERN_C_END

#endif
