#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "ui/ClipboardHandOver.h"
#include "xclient/Clock.h"

namespace {

// Only the keeper's lines say that it holds the text or that the clipboard is
// another copy by now; whatever else it writes before it closes its output is a
// failure, and no whole line by the deadline is late.
TEST(ClipboardHandOver, OnlyTheKeepersLinesSayWhatItDid) {
  using ui::KeeperAnswer;
  struct Case {
    const char* written;
    bool closed;  // the keeper closes its output after it
    KeeperAnswer answer;
  } cases[] = {
      {ui::kKeeperHeldLine, true, KeeperAnswer::Held},
      {ui::kKeeperHeldLine, false, KeeperAnswer::Held},
      {ui::kKeeperNotOursLine, true, KeeperAnswer::NotOurs},
      {ui::kKeeperNotOursLine, false, KeeperAnswer::NotOurs},
      {"", true, KeeperAnswer::Failed},
      {"", false, KeeperAnswer::Late},
      {"1", true, KeeperAnswer::Failed},
      {"1", false, KeeperAnswer::Late},
      {"x", true, KeeperAnswer::Failed},
      {"\n", true, KeeperAnswer::Failed},
      {"11\n", true, KeeperAnswer::Failed},
      {"111", false, KeeperAnswer::Failed},
      {" 1\n", true, KeeperAnswer::Failed},
  };
  for (const Case& c : cases) {
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    std::string written = c.written;
    ASSERT_EQ(write(ready[1], written.data(), written.size()), ssize_t(written.size()));
    if (c.closed) close(ready[1]);
    // What is written is there before the deadline: one that has passed
    // leaves only what waits to be read.
    EXPECT_EQ(int(ui::keeperAnswer(ready[0], xclient::nowMs())), int(c.answer))
        << "'" << written << "'" << (c.closed ? ", closed" : "");
    close(ready[0]);
    if (!c.closed) close(ready[1]);
  }
}

}  // namespace
