// The end on an Objective-C exception that nothing catches: its line is
// logged first and the program's own step runs before the end, so that a line
// kept in memory (logging not yet set up) still reaches standard error.
#import <Foundation/Foundation.h>

#include <pthread.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "plat/LogDestMem.h"
#include "plat/LogSrc.h"
#include "ui/UncaughtExceptionEnd.h"

namespace {

plat::LogSrc uncaughtTestLog("uncaughtTest");

// What a program without its logging set up does: the kept messages to
// standard error.
void sayKeptOnStderr() {
  for (const plat::LogDestMem::Entry& e : plat::LogDestMem::instance().entries())
    fprintf(stderr, "kept %s: %s\n", e.source.c_str(), e.text.c_str());
}

// On a thread of its own, whose stack holds no handler (the test's holds
// gtest's).
void* raiseOnThread(void*) {
  [[NSAutoreleasePool alloc] init];
  [NSException raise:@"EarlyTrouble" format:@"raised before logging"];
  return nullptr;
}

void raiseUncaught() {
  ui::UncaughtExceptionEnd::install(uncaughtTestLog, sayKeptOnStderr);
  pthread_t thread;
  if (pthread_create(&thread, nullptr, raiseOnThread, nullptr) == 0) pthread_join(thread, nullptr);
}

}  // namespace

TEST(UncaughtExceptionEnd, KeptLinesAreSaidBeforeTheEnd) {
  // A child of its own, started afresh: nothing has set up logging there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(raiseUncaught(), testing::ExitedWithCode(ui::UncaughtExceptionEnd::kStatus),
              "kept uncaughtTest: Uncaught exception EarlyTrouble: raised before logging\n");
}
