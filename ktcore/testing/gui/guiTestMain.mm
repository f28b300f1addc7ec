// GoogleTest main of GUI test binaries: the application object exists before any
// test, and every test runs inside its own autorelease pool.
#import <Foundation/NSAutoreleasePool.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "testing/gui/makeApplication.h"

namespace {

class PoolPerTest : public testing::EmptyTestEventListener {
public:
  void OnTestStart(const testing::TestInfo&) override { pool_ = [[NSAutoreleasePool alloc] init]; }
  void OnTestEnd(const testing::TestInfo&) override {
    [pool_ release];
    pool_ = nil;
  }

private:
  NSAutoreleasePool* pool_ = nil;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const char* display = getenv("DISPLAY");
  if (!display || !*display) {
    // Without a display GNUstep's back end ends the process with a less helpful message.
    fprintf(stderr, "GUI tests need an X display: run them with ctest, which starts one, "
                    "or set DISPLAY.\n");
    return 1;
  }
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  kttest::makeApplication();
  testing::UnitTest::GetInstance()->listeners().Append(new PoolPerTest);
  int rc = RUN_ALL_TESTS();
  [pool release];
  return rc;
}
