// Notification-center registrations that forward to C++ interfaces or to a
// given Cocoa observer. Objective-C++ only, beyond the forward declarations.
#ifndef OS_NOTIFICATIONREGISTER_H
#define OS_NOTIFICATIONREGISTER_H

namespace os {

class NotificationRegister;
class NotificationCallback;

}  // namespace os

#ifdef __OBJC__
@class NSNotification;
@class NSNotificationCenter;
@class NSString;
@class NotificationRegisterOC;

namespace os {

class NotificationCallback {
public:
  virtual void notify(NotificationRegister* registration, NSNotification* notification) = 0;
  virtual ~NotificationCallback() {}
};

// Connects callback to center through a trampoline. A plat::Exception thrown
// by the callback is logged as "Unhandled exception: %s" and goes no further.
class NotificationRegister {
public:
  // Registers for name (nil: none yet) from any sender.
  NotificationRegister(NotificationCallback* callback, NSNotificationCenter* center,
                       NSString* name);
  ~NotificationRegister();
  NotificationRegister(const NotificationRegister&) = delete;
  NotificationRegister& operator=(const NotificationRegister&) = delete;

  void add(NSString* name, id object);

  NotificationCallback* getCallback() const { return callback; }

private:
  NotificationRegisterOC* trampoline;
  NotificationCallback* callback;
  NSNotificationCenter* center;
  id observer;
};

// Registers a given observer object with center; removed on destruction.
class NotificationObserver {
public:
  // No registration when selector is null.
  NotificationObserver(NSNotificationCenter* center, id observer, SEL selector, NSString* name,
                       id object);
  ~NotificationObserver();
  NotificationObserver(const NotificationObserver&) = delete;
  NotificationObserver& operator=(const NotificationObserver&) = delete;

  void add(SEL selector, NSString* name, id object);

private:
  NSNotificationCenter* center;
  id observer;
};

}  // namespace os
#endif

#endif
