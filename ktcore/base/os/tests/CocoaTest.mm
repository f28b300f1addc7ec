#include <gtest/gtest.h>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#import <Foundation/Foundation.h>

#include "testing/LogCapture.h"
#include "testing/os/ObjcThrown.h"
#include "os/AutoreleasePool.h"
#include "os/KvoRegister.h"
#include "os/NSAutoPtr.h"
#include "os/NotificationRegister.h"
#include "os/nsUtil.h"
#include "os/swapMethod.h"
#include "plat/BadUtf8.h"
#include "plat/CFHolder.h"

#include <CoreFoundation/CoreFoundation.h>
#include "platform/ScopedPool.h"

using kttest::LogCapture;

@interface KtObservable : NSObject {
  int value;
}
- (int)value;
- (void)setValue:(int)v;
- (NSString*)greeting;
@end

@implementation KtObservable
- (int)value {
  return value;
}
- (void)setValue:(int)v {
  value = v;
}
- (NSString*)greeting {
  return @"hello";
}
@end

// Records what key-value observation hands to a plain observer.
@interface KtKvoRecorder : NSObject {
@public
  int calls;
  void* lastContext;
  id lastOld;
  id lastNew;
}
@end

@implementation KtKvoRecorder
- (void)observeValueForKeyPath:(NSString*)keyPath
                      ofObject:(id)object
                        change:(NSDictionary*)change
                       context:(void*)context {
  calls++;
  lastContext = context;
  lastOld = [change objectForKey:NSKeyValueChangeOldKey];
  lastNew = [change objectForKey:NSKeyValueChangeNewKey];
}
@end

namespace {

NSString* const kTestNotification = @"KtOsTestNotification";

class PoolTest : public ::testing::Test {
protected:
  void SetUp() override { pool_ = [[NSAutoreleasePool alloc] init]; }
  void TearDown() override { [pool_ release]; }
  NSAutoreleasePool* pool_;
};

std::string utf8(NSString* s) { return s ? [s UTF8String] : "(nil)"; }

struct CountingCallback : os::NotificationCallback {
  void notify(os::NotificationRegister* registration, NSNotification* n) override {
    calls++;
    lastName = utf8([n name]);
    lastRegistration = registration;
    if (throwText) throw plat::Exception(throwText);
  }
  int calls = 0;
  std::string lastName;
  os::NotificationRegister* lastRegistration = nullptr;
  const char* throwText = nullptr;
};

struct CountingKvo : os::KvoCallback {
  void observe(os::KvoRegister* registration, id object, NSString* keyPath) override {
    calls++;
    lastKey = utf8(keyPath);
    lastObject = object;
    if (throwText) throw plat::Exception(throwText);
  }
  int calls = 0;
  std::string lastKey;
  id lastObject = nil;
  const char* throwText = nullptr;
};

NSString* swappedGreeting(id, SEL) { return @"swapped"; }

}  // namespace

using NsString = PoolTest;

TEST_F(NsString, ConvertsUtf8WithRepairAndLength) {
  struct Case {
    const char* text;
    int length;
    const char* expected;
  } cases[] = {
      {"plain", -1, "plain"},
      {"caf\xC3\xA9", -1, "caf\xC3\xA9"},
      {"a\xFF"
       "b",
       -1,
       "a\xEF\xBF\xBD"
       "b"},
      {"a\xFF"
       "b",
       3,
       "a\xEF\xBF\xBD"
       "b"},
      {"abcdef", 3, "abc"},
      {"caf\xC3\xA9", 4, "caf\xEF\xBF\xBD"},  // the cut splits the last character
      {"", -1, ""},
      {"abc", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, utf8(os::nsStringFromUtf8(c.text, c.length)))
        << c.text << "/" << c.length;
  EXPECT_EQ(nil, os::nsStringFromUtf8(nullptr));
  EXPECT_EQ(nil, os::nsStringFromUtf8(nullptr, 3));
  EXPECT_STREQ("x\xC3\xA9", os::nsStringToUtf8(@"x\u00E9"));
  EXPECT_EQ(nullptr, os::nsStringToUtf8(nil));
}

TEST_F(NsString, PrecomposesCanonically) {
  EXPECT_STREQ("\xC3\xA9", os::nsPrecomposedUtf8("e\xCC\x81"));
}

using RefCounting = PoolTest;

TEST_F(RefCounting, HoldersReleaseWhatTheyOwn) {
  NSObject* object = [[NSObject alloc] init];  // this test's own reference
  {
    os::NSAutoPtr<NSObject> held([object retain]);
    EXPECT_EQ(object, held.get());
    EXPECT_EQ(2u, [object retainCount]);
  }
  EXPECT_EQ(1u, [object retainCount]);
  {
    os::NSAutoPtr<NSObject> held([object retain]);
    os::NSAutoPtr<NSObject> moved(std::move(held));
    EXPECT_EQ(nullptr, held.get());
    EXPECT_EQ(object, moved.get());
  }
  EXPECT_EQ(1u, [object retainCount]);
  EXPECT_EQ(object, os::nsRetain(object));
  EXPECT_EQ(2u, [object retainCount]);
  os::nsRelease(object);
  EXPECT_EQ(1u, [object retainCount]);
  { plat::CFHolder notOwned((CFTypeRef)object, false); }
  EXPECT_EQ(1u, [object retainCount]);
  { plat::CFHolder owned((CFTypeRef)[object retain]); }
  EXPECT_EQ(1u, [object retainCount]);
  os::nsReleasePtr(nullptr);
  [object release];
}

TEST_F(RefCounting, CFHolderReleasesCreatedReferences) {
  CFStringRef s = CFStringCreateWithCString(nullptr, "held", kCFStringEncodingUTF8);
  CFRetain(s);
  CFIndex count = CFGetRetainCount(s);
  {
    plat::CFHolder holder(s);
    EXPECT_EQ(s, holder.as<CFStringRef>());
    plat::CFHolder other(std::move(holder));
    EXPECT_FALSE(holder);
    EXPECT_TRUE(other);
  }
  EXPECT_EQ(count - 1, CFGetRetainCount(s));
  CFRelease(s);
}

TEST(AutoreleasePool, DestructorReleasesItsPoolAndLeavesAnUnheldOne) {
  NSAutoreleasePool* outer = [[NSAutoreleasePool alloc] init];
  NSObject* object = [[NSObject alloc] init];
  [object retain];
  {
    os::AutoreleasePool pool;
    [object autorelease];
  }
  EXPECT_EQ(1u, [object retainCount]);
  id unheld = [NSAutoreleasePool currentPool];
  EXPECT_NE(outer, unheld);
  [[object retain] autorelease];  // lands in the pool the destructor opened
  EXPECT_EQ(1u, [unheld autoreleaseCount]);
  [outer release];  // ends the pools opened inside it
  EXPECT_EQ(1u, [object retainCount]);
  [object release];
}

TEST(AutoreleasePool, DrainReleasesAutoreleasedObjects) {
  NSObject* object = [[NSObject alloc] init];
  [object retain];
  {
    os::AutoreleasePool pool;
    [object autorelease];
    EXPECT_EQ(2u, [object retainCount]);
    pool.drain();
    EXPECT_EQ(1u, [object retainCount]);
    pool.drain();  // holds none: nothing happens
  }
  [object release];
}

using Notifications = PoolTest;

TEST_F(Notifications, ForwardUntilTheRegistrationIsGone) {
  NSNotificationCenter* center = [NSNotificationCenter defaultCenter];
  CountingCallback callback;
  {
    os::NotificationRegister registration(&callback, center, kTestNotification);
    [center postNotificationName:kTestNotification object:nil];
    EXPECT_EQ(1, callback.calls);
    EXPECT_EQ(&registration, callback.lastRegistration);
    KtObservable* sender = [[KtObservable alloc] init];
    registration.add(@"KtOsOtherNotification", sender);
    [center postNotificationName:@"KtOsOtherNotification" object:nil];  // another sender
    EXPECT_EQ(1, callback.calls);
    [center postNotificationName:@"KtOsOtherNotification" object:sender];
    EXPECT_EQ(2, callback.calls);
    EXPECT_EQ("KtOsOtherNotification", callback.lastName);
    [sender release];
  }
  [center postNotificationName:kTestNotification object:nil];
  EXPECT_EQ(2, callback.calls);
  {
    os::NotificationRegister unnamed(&callback, center, nil);
    [center postNotificationName:kTestNotification object:nil];
    EXPECT_EQ(2, callback.calls);
  }
}

TEST_F(Notifications, AThrowingCallbackIsLoggedOnceAndThePosterContinues) {
  LogCapture log({"osNSUtil"});
  NSNotificationCenter* center = [NSNotificationCenter defaultCenter];
  CountingCallback thrower, second;
  thrower.throwText = "callback failed";
  os::NotificationRegister first(&thrower, center, kTestNotification);
  os::NotificationRegister other(&second, center, kTestNotification);
  [center postNotificationName:kTestNotification object:nil];
  EXPECT_EQ(1, thrower.calls);
  EXPECT_EQ(1, second.calls);
  ASSERT_EQ(1u, log.lines.size());
  EXPECT_EQ("0 osNSUtil: Unhandled exception: callback failed", log.lines[0]);
}

// Destroys another registration from inside a notification that both receive,
// noting how often the other one had been called by then.
struct DestroyingCallback : os::NotificationCallback {
  void notify(os::NotificationRegister*, NSNotification*) override {
    victimCallsBefore = victimCallback->calls;
    delete victim;
    victim = nullptr;
  }
  os::NotificationRegister* victim = nullptr;
  const CountingCallback* victimCallback = nullptr;
  int victimCallsBefore = -1;
};

TEST_F(Notifications, ARegistrationDestroyedDuringDeliveryGetsNothingMore) {
  NSNotificationCenter* center = [NSNotificationCenter defaultCenter];
  for (bool victimRegisteredFirst : {true, false}) {  // either side of the delivery order
    DestroyingCallback destroyer;
    CountingCallback victim;
    destroyer.victimCallback = &victim;
    if (victimRegisteredFirst)
      destroyer.victim = new os::NotificationRegister(&victim, center, kTestNotification);
    os::NotificationRegister holder(&destroyer, center, kTestNotification);
    if (!victimRegisteredFirst)
      destroyer.victim = new os::NotificationRegister(&victim, center, kTestNotification);
    [center postNotificationName:kTestNotification object:nil];
    ASSERT_EQ(nullptr, destroyer.victim);
    EXPECT_EQ(destroyer.victimCallsBefore, victim.calls) << victimRegisteredFirst;
    [center postNotificationName:kTestNotification object:nil];
    EXPECT_EQ(destroyer.victimCallsBefore, victim.calls) << victimRegisteredFirst;
  }
}

TEST_F(Notifications, PlainObserversAreRegisteredAndRemoved) {
  NSNotificationCenter* center = [NSNotificationCenter defaultCenter];
  KtObservable* observer = [[KtObservable alloc] init];
  {
    os::NotificationObserver none(center, observer, nullptr, kTestNotification, nil);
    os::NotificationObserver registration(center, observer, @selector(setValue:), kTestNotification,
                                          nil);
    [center postNotificationName:kTestNotification object:nil];
    EXPECT_NE(0, [observer value]);  // the notification object arrived as the int argument
    [observer setValue:0];
    registration.add(@selector(setValue:), @"KtOsOtherNotification", observer);
    [center postNotificationName:@"KtOsOtherNotification" object:nil];  // another sender
    EXPECT_EQ(0, [observer value]);
    [center postNotificationName:@"KtOsOtherNotification" object:observer];
    EXPECT_NE(0, [observer value]);
    [observer setValue:0];
  }
  [center postNotificationName:kTestNotification object:nil];
  [center postNotificationName:@"KtOsOtherNotification" object:observer];
  EXPECT_EQ(0, [observer value]);
  [observer release];
}

using KeyValueObserving = PoolTest;

TEST_F(KeyValueObserving, ForwardsChangesUntilDestroyed) {
  KtObservable* object = [[KtObservable alloc] init];
  CountingKvo callback;
  {
    os::KvoRegister registration(&callback, object, @"value");
    [object setValue:5];
    EXPECT_EQ(1, callback.calls);
    EXPECT_EQ("value", callback.lastKey);
    EXPECT_EQ(object, callback.lastObject);
    LogCapture log({"osNSUtil"});
    callback.throwText = "kvo failed";
    [object setValue:6];
    EXPECT_EQ(2, callback.calls);
    ASSERT_EQ(1u, log.lines.size());
    EXPECT_EQ("0 osNSUtil: Unhandled exception: kvo failed", log.lines[0]);
    callback.throwText = nullptr;
  }
  [object setValue:7];
  EXPECT_EQ(2, callback.calls);
  [object release];
}

TEST_F(KeyValueObserving, PlainObserversGetTheirOptionsAndContext) {
  KtObservable* object = [[KtObservable alloc] init];
  KtKvoRecorder* recorder = [[KtKvoRecorder alloc] init];
  int context = 0;
  [object setValue:3];
  {
    os::KvoObserver registration(recorder, object, @"value",
                                 NSKeyValueObservingOptionNew | NSKeyValueObservingOptionOld,
                                 &context);
    [object setValue:4];
    EXPECT_EQ(1, recorder->calls);
    EXPECT_EQ(&context, recorder->lastContext);
    EXPECT_EQ(3, [recorder->lastOld intValue]);
    EXPECT_EQ(4, [recorder->lastNew intValue]);
  }
  [object setValue:5];
  EXPECT_EQ(1, recorder->calls);
  [recorder release];
  [object release];
}

namespace {

struct RegistrationRefused {
  int code;
};
const int kRefusalCode = 7;

// Refuses a registration and keeps the observer offered: raises exception, or
// throws RegistrationRefused when there is none.
struct Refusal {
  void refuse(id observer) {
    offered = [observer retain];
    if (exception) @throw exception;
    throw RegistrationRefused{kRefusalCode};
  }
  ~Refusal() { [offered release]; }
  id exception = nil;
  id offered = nil;
};

}  // namespace

@interface KtRefusingCenter : NSNotificationCenter {
@public
  Refusal* refusal;
}
@end

@implementation KtRefusingCenter
- (void)addObserver:(id)observer selector:(SEL)selector name:(NSString*)name object:(id)object {
  refusal->refuse(observer);
}
@end

@interface KtRefusingObservable : KtObservable {
@public
  Refusal* refusal;
}
@end

@implementation KtRefusingObservable
- (void)addObserver:(NSObject*)observer
         forKeyPath:(NSString*)keyPath
            options:(NSKeyValueObservingOptions)options
            context:(void*)context {
  refusal->refuse(observer);
}
@end

using Registrations = PoolTest;

TEST_F(Registrations, ARefusedOneHandsOnWhatWasThrownAndKeepsNothing) {
  NSException* raised = [NSException exceptionWithName:@"KtRefused" reason:@"no" userInfo:nil];
  KtRefusingCenter* center = [[KtRefusingCenter alloc] init];
  KtRefusingObservable* object = [[KtRefusingObservable alloc] init];
  KtKvoRecorder* recorder = [[KtKvoRecorder alloc] init];
  CountingCallback notified;
  CountingKvo observed;
  struct Case {
    const char* name;
    std::function<void()> registration;
    bool ownObserver;  // a trampoline, which must be released
  };
  const Case cases[] = {
      {"NotificationRegister",
       [&] { os::NotificationRegister r(&notified, center, kTestNotification); }, true},
      {"KvoRegister", [&] { os::KvoRegister r(&observed, object, @"value"); }, true},
      {"KvoObserver", [&] { os::KvoObserver r(recorder, object, @"value", 0, nullptr); }, false},
  };
  for (const Case& c : cases) {
    for (id exception : {id(raised), id(nil)}) {
      Refusal refusal;
      refusal.exception = exception;
      center->refusal = &refusal;
      object->refusal = &refusal;
      id thrown = nil;
      bool refusedArrived = false;
      try {
        thrown = objcThrown(c.registration);
      } catch (const RegistrationRefused& e) {
        refusedArrived = e.code == kRefusalCode;
      }
      if (exception) {
        EXPECT_TRUE(thrown == raised) << c.name;
      } else {
        EXPECT_TRUE(refusedArrived && !thrown) << c.name << " (C++)";
      }
      ASSERT_NE(nil, refusal.offered) << c.name;
      if (c.ownObserver) {
        EXPECT_EQ(1u, [refusal.offered retainCount]) << c.name;
      }
    }
  }
  EXPECT_EQ(0, notified.calls + observed.calls + recorder->calls);
  [recorder release];
  [object release];
  [center release];
}

TEST(SwapMethod, ReplacesAndRestoresOnlyExistingMethods) {
  ScopedPool pool;
  KtObservable* object = [[KtObservable alloc] init];
  IMP original =
      os::swapMethodImplementation([KtObservable class], @selector(greeting), (IMP)swappedGreeting);
  ASSERT_NE(nullptr, original);
  EXPECT_EQ("swapped", utf8([object greeting]));
  EXPECT_EQ((IMP)swappedGreeting,
            os::swapMethodImplementation([KtObservable class], @selector(greeting), original));
  EXPECT_EQ("hello", utf8([object greeting]));
  EXPECT_EQ(nullptr, os::swapMethodImplementation([KtObservable class], @selector(noSuchMethodKt),
                                                  (IMP)swappedGreeting));
  EXPECT_FALSE([object respondsToSelector:@selector(noSuchMethodKt)]);
  [object release];
}

TEST(Bundle, PlainExecutableHasABundlePath) {
  EXPECT_NE(nullptr, os::getBundlePath(true));
  EXPECT_EQ(os::getBundlePath(false), os::getBundlePath(true));
  os::setUIElement(true);  // an immutable information dictionary stays unchanged
}

TEST(Bundle, ApplicationWrapperResolvesItsResources) {
  int out[2];
  ASSERT_EQ(0, pipe(out));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(KT_BUNDLE_PROBE, KT_BUNDLE_PROBE, (char*)nullptr);
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  close(out[0]);
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  char real[PATH_MAX];
  ASSERT_NE(nullptr, realpath(KT_BUNDLE_PROBE, real));
  std::string app(real, strrchr(real, '/'));
  EXPECT_EQ("bundle=" + app + "\nresources=" + app + "\nidentifier=com.corvane.KtBundleProbe\n" +
                "probe=" + app + "/probe.txt\n",
            text);
}
