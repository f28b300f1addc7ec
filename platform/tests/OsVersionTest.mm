#include "platform/NSProcessInfoVersion.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <sys/utsname.h>

#import <Foundation/Foundation.h>
#include "platform/ScopedPool.h"

TEST(NSProcessInfoVersion, MatchesTheKernelRelease) {
  ScopedPool pool;
  NSOperatingSystemVersion v = [[NSProcessInfo processInfo] operatingSystemVersion];
  utsname u;
  ASSERT_EQ(0, uname(&u));
  int major = -1, minor = -1;
  ASSERT_EQ(2, sscanf(u.release, "%d.%d", &major, &minor));
  EXPECT_EQ(major, v.majorVersion);
  EXPECT_EQ(minor, v.minorVersion);
  EXPECT_GE(v.patchVersion, 0);
}
