// Key-value observation that forwards to a C++ interface, and plain
// registration of a Cocoa observer. Objective-C++ only, beyond the forward
// declarations.
#ifndef OS_KVOREGISTER_H
#define OS_KVOREGISTER_H

namespace os {

class KvoRegister;
class KvoCallback;

}  // namespace os

#ifdef __OBJC__
@class NSString;
@class KvoRegisterOC;

namespace os {

class KvoCallback {
public:
  virtual void observe(KvoRegister* registration, id object, NSString* keyPath) = 0;
  virtual ~KvoCallback() {}
};

// Observes keyPath of object (new values) through a trampoline. A
// plat::Exception thrown by the callback is logged and goes no further.
class KvoRegister {
public:
  KvoRegister(KvoCallback* callback, id object, NSString* keyPath);
  ~KvoRegister();
  KvoRegister(const KvoRegister&) = delete;
  KvoRegister& operator=(const KvoRegister&) = delete;

  KvoCallback* getCallback() const { return callback; }

private:
  KvoRegisterOC* trampoline;
  KvoCallback* callback;
  id observer;
  id object;
  NSString* keyPath;
};

// Registers a given observer object for keyPath of object; removed on destruction.
class KvoObserver {
public:
  KvoObserver(id observer, id object, NSString* keyPath, int options, void* context);
  ~KvoObserver();
  KvoObserver(const KvoObserver&) = delete;
  KvoObserver& operator=(const KvoObserver&) = delete;

private:
  id observer;
  id object;
  NSString* keyPath;
};

}  // namespace os
#endif

#endif
