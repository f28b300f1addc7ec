// The backlog of keys sent to a program that cannot answer pings ends with its
// window: a later window that X gives the same id waits on none of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KeyboardCase.h"

namespace {

using kttest::ChildProcess;
using namespace keytest;

// Rounds of presses on keys already bound, each adding to the receiver's backlog
// by the model, until it is as far ahead as the model lets it be.
const int kBacklogRounds = platform::keymodel::kAnswerMs /
                           (platform::keymodel::kMostKeys * platform::keymodel::kUnansweredMs);
// A key to a window that no one has typed to waits at most for the key before it
// to be read with the key map; this leaves room for a busy machine and is far
// below the backlog an older window with the same id had.
const int kOwnKeyMs = 5 * platform::keymodel::kFirstKeyMs;
static_assert(kOwnKeyMs < platform::keymodel::kAnswerMs / 2, "the old backlog would not show");

class XKeyBacklog : public KeyboardCase {};

}  // namespace

TEST_F(XKeyBacklog, LaterWindowWithTheIdWaitsOnNoneOfTheEndedOnesKeys) {
  const int share = platform::keymodel::kMostKeys;
  std::unique_ptr<ChildProcess> ended = keyClient({"receive", "noping"});
  ASSERT_TRUE(ended->pid() > 0);
  const unsigned long window = ready(*ended);
  ASSERT_NE(0u, window);
  std::unique_ptr<ChildProcess> typist = typeTo(*ended, share);
  for (int round = 0; round < kBacklogRounds; round++) {
    typist->writeInput(std::to_string(share) + " " + std::to_string(kFirstIdeograph) + "\n");
    ASSERT_EQ("typed", typist->nextOutputLine(kWaitMs));
    ASSERT_EQ(ideographs(share), lines(*ended, share));
  }
  finish(*typist);
  ended->writeInput("\n");
  ASSERT_TRUE(ended->waitForExit(kWaitMs));
  ASSERT_TRUE(gone(watch_, window));

  std::unique_ptr<ChildProcess> later = keyClient({"receive", "noping"});
  ASSERT_TRUE(later->pid() > 0);
  ASSERT_EQ(window, ready(*later)) << "the later window did not get the ended one's id";
  std::unique_ptr<ChildProcess> next = typeTo(*later, 1, share);
  // The second key is bound once the later window has read the key map for the
  // first, which it does at once: it waits on nothing more.
  next->writeInput("1 " + std::to_string(kFirstIdeograph + share + 1) + "\n");
  EXPECT_EQ(ideographs(1, share + 1)[0], later->nextOutputLine(kOwnKeyMs));
  EXPECT_EQ("typed", next->nextOutputLine(kWaitMs));
  finish(*next);
  later->writeInput("\n");
  EXPECT_TRUE(later->waitForExit(kWaitMs));
  EXPECT_EQ(keyMapAtStart_, keyMap());
}
