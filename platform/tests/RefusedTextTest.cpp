#include "RefusedText.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

const double kGapMs = 1000;

// What befell the characters of a case, one after another, at their times.
enum class Event { Refused, Found };
struct Step {
  Event event;
  double atMs;
};
struct Case {
  const char* what;
  std::vector<Step> before;
  double nextMs;
  bool atOnce;
};

}  // namespace

// A character is refused without a wait only while it follows a refused one of
// the same text, within the gap of the last refusal.
TEST(RefusedText, RefusesAtOnceOnlyTheRestOfTheText) {
  const Case cases[] = {
      {"nothing refused yet", {}, 0, false},
      {"within the gap of a refusal", {{Event::Refused, 0}}, kGapMs, true},
      {"after the gap: a later text waits again", {{Event::Refused, 0}}, kGapMs + 1, false},
      {"the gap runs from the last refusal",
       {{Event::Refused, 0}, {Event::Refused, kGapMs}},
       2 * kGapMs,
       true},
      {"a key found since", {{Event::Refused, 0}, {Event::Found, 1}}, 2, false},
      {"refused again after a key was found",
       {{Event::Refused, 0}, {Event::Found, 1}, {Event::Refused, 2}},
       3,
       true},
  };
  for (const Case& c : cases) {
    platform::RefusedText text(kGapMs);
    for (const Step& s : c.before) {
      if (s.event == Event::Refused)
        text.refused(s.atMs);
      else
        text.found();
    }
    EXPECT_EQ(c.atOnce, text.atOnce(c.nextMs)) << c.what;
  }
}
