#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "ui/ClipboardHandOver.h"
#include "xclient/Clock.h"

namespace {

// Only the keeper's line says that it holds the text; whatever else it writes
// before it closes its output, or the deadline, is no hand-over.
TEST(ClipboardHandOver, OnlyTheKeepersLineSaysItHoldsTheText) {
  struct Case {
    const char* written;
    bool closed;  // the keeper closes its output after it
    bool held;
  } cases[] = {
      {ui::kKeeperHeldLine, true, true},
      {ui::kKeeperHeldLine, false, true},
      {"", true, false},
      {"", false, false},
      {"1", true, false},
      {"1", false, false},
      {"0\n", true, false},
      {"x", true, false},
      {"\n", true, false},
      {"11\n", true, false},
      {" 1\n", true, false},
  };
  for (const Case& c : cases) {
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    std::string written = c.written;
    ASSERT_EQ(write(ready[1], written.data(), written.size()), ssize_t(written.size()));
    if (c.closed) close(ready[1]);
    // What is written is there before the deadline: one that has passed
    // leaves only what waits to be read.
    EXPECT_EQ(ui::keeperSaysHeld(ready[0], xclient::nowMs()), c.held)
        << "'" << written << "'" << (c.closed ? ", closed" : "");
    close(ready[0]);
    if (!c.closed) close(ready[1]);
  }
}

}  // namespace
