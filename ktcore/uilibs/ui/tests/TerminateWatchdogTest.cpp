// When a terminate signal ends the process: the signal's own bound, or the
// quit's once the loop has ended, whichever comes later.
#include <gtest/gtest.h>

#include "ui/TerminateWatchdog.h"

namespace {

using ui::TerminateWatchdog;

// The expected values need kQuitMs to be at least kEndMs: a loop that ended with the signal must
// give kSignal + kQuit, the later bound. The last three cases surround the tie at kSignal + kEnd -
// kQuit: ending 1 ms later moves the deadline by 1 ms, ending 1 ms earlier leaves it at the
// signal's bound.
TEST(TerminateWatchdog, EndsAtTheLaterOfTheSignalsAndTheQuitsBound) {
  const long long kSignal = 100000, kEnd = TerminateWatchdog::kEndMs;
  const long long kQuit = TerminateWatchdog::kQuitMs, kNever = TerminateWatchdog::kNever;
  const long long kLater = 1000;
  struct Case {
    const char* name;
    long long loopEnded;
    long long deadline;
  } cases[] = {
      {"the loop still runs", kNever, kSignal + kEnd},
      {"the loop ended with the signal", kSignal, kSignal + kQuit},
      {"the loop ended after the signal", kSignal + kLater, kSignal + kLater + kQuit},
      {"the quit's bound passed before the signal", kSignal - kQuit - kLater, kSignal + kEnd},
      {"the quit's bound ends with the signal's", kSignal + kEnd - kQuit, kSignal + kEnd},
      {"the quit's bound ends just after the signal's", kSignal + kEnd - kQuit + 1,
       kSignal + kEnd + 1},
      {"the quit's bound ends just before the signal's", kSignal + kEnd - kQuit - 1,
       kSignal + kEnd},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TerminateWatchdog::deadline(kSignal, c.loopEnded), c.deadline) << c.name;
}

}  // namespace
