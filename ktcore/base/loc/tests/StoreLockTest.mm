// The store mutex is never held while Foundation runs: another thread that
// holds a Foundation lock and waits for the store would deadlock with us.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <thread>
#include <vector>

#import <Foundation/Foundation.h>

#include "loc/Localize.h"
#include "os/swapMethod.h"
#include "plat/Mutex.h"

namespace {

const int kHookNeverRan = 2;
const int kHeldDuringFoundation = 3;

IMP originalResourcePath = nullptr;
bool hookRan = false;
bool heldDuringFoundation = false;

// Whether some thread holds the store mutex, as another thread sees it.
bool storeMutexHeld() {
  bool held = false;
  std::thread probe([&] {
    pthread_mutex_t* m = loc::Localize::mutex().native();
    held = pthread_mutex_trylock(m) != 0;
    if (!held) pthread_mutex_unlock(m);
  });
  probe.join();
  return held;
}

id resourcePathHook(id self, SEL selector) {
  hookRan = true;
  if (storeMutexHeld()) heldDuringFoundation = true;
  return originalResourcePath(self, selector);
}

TEST(LocalizeDeathTest, BuiltInResourcesAreFetchedOutsideTheStoreMutex) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // A fresh process: the bundle's resource path has not been asked for yet.
  EXPECT_EXIT(
      {
        originalResourcePath = os::swapMethodImplementation(
            [NSBundle class], @selector(resourcePath), reinterpret_cast<IMP>(resourcePathHook));
        std::vector<plat::String> candidates = {plat::String("qq_QQ")};
        loc::Localize::instance()->loadLocales(candidates);
        exit(!hookRan ? kHookNeverRan : heldDuringFoundation ? kHeldDuringFoundation : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
