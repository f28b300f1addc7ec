/*
 * Checks that mach_absolute_time counts nanoseconds: its timebase is 1/1, and a sleep of 2,000,000
 * ns moves it on by at least that much.
 */
#include "mach/mach_time.h"

#include <gtest/gtest.h>
#include <ctime>

TEST(MachTime, TimebaseIsNanoseconds) {
  mach_timebase_info_data_t tb;
  ASSERT_EQ(KERN_SUCCESS, mach_timebase_info(&tb));
  EXPECT_EQ(1u, tb.numer);
  EXPECT_EQ(1u, tb.denom);
}

TEST(MachTime, AdvancesMonotonicallyWithSleep) {
  uint64_t a = mach_absolute_time();
  timespec pause = {0, 2000000};
  nanosleep(&pause, nullptr);
  uint64_t b = mach_absolute_time();
  EXPECT_GE(b - a, 2000000u);
}
