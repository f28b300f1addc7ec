/*
 * Opens a test's own connection to its X server, and starts and ends the typists that type to a
 * receiver.
 */
#include "KeyboardCase.h"

namespace keytest {

using kttest::ChildProcess;

void KeyboardCase::SetUp() {
  ASSERT_FALSE(display().empty()) << "Xvfb did not start";
  watch_ = XOpenDisplay(display().c_str());
  ASSERT_TRUE(watch_) << "no connection to " << display();
  keyMapAtStart_ = keyMap();
  ASSERT_FALSE(keyMapAtStart_.empty());
}

void KeyboardCase::closeWatch() {
  if (watch_) XCloseDisplay(watch_);
  // Null lets a test close early, since TearDown calls this again.
  watch_ = nullptr;
}

std::unique_ptr<ChildProcess> KeyboardCase::typeTo(ChildProcess& receiver, int count, int from) {
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(count, false, from));
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
  EXPECT_TRUE(typist->pid() > 0);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs)) << typist->err();
  EXPECT_EQ(ideographs(count, from), lines(receiver, count));
  return typist;
}

void KeyboardCase::finish(ChildProcess& typist, int status) {
  typist.writeInput("\n");
  ASSERT_TRUE(typist.waitForExit(kWaitMs));
  EXPECT_EQ(status, typist.status()) << typist.err();
}

}  // namespace keytest
