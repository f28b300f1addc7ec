// Cluster ends of the texts a truncated static may be cut in: a cut anywhere else
// splits what a reader sees as one character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mui/GraphemeClusters.h"

using mui::graphemeClusterEnds;

namespace {

// The expected ends are offsets in UTF-16 code units, each one past the last unit of a cluster, so
// they grow strictly and the last equals the text's length. A character outside the basic plane
// counts two units: the family is 2+1+2+1+2 = 8, and the letter after it ends at 9. Regional
// indicators pair up from the left, so three of them give 4 and then 6.
TEST(GraphemeClusters, EndOnlyAfterWholeCharacters) {
  struct Case {
    const char* what;
    std::u16string text;
    std::vector<size_t> ends;
  } cases[] = {
      {"empty", u"", {}},
      {"Latin", u"ab", {1, 2}},
      {"flags", u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", {4, 8}},
      {"a flag and a lone regional indicator", u"\U0001F1E9\U0001F1EA\U0001F1EB", {4, 6}},
      {"skin tone", u"\U0001F44D\U0001F3FDx", {4, 5}},
      {"ZWJ family", u"\U0001F468\u200D\U0001F469\u200D\U0001F467a", {8, 9}},
      {"ZWJ profession with a tone", u"\U0001F469\U0001F3FE\u200D\U0001F52C", {7}},
      {"keycap", u"1\uFE0F\u20E3!", {3, 4}},
      {"Hangul jamo LVT then LV", u"\u1100\u1161\u11A8\u1102\u1161", {3, 5}},
      {"Hangul syllable with a trailing jamo", u"\uAC00\u11A8\uB098", {2, 3}},
      {"combining marks", u"e\u0301a\u0301\u0323b", {2, 5, 6}},
      {"CJK", u"\u6F22\u5B57\U00020000", {1, 2, 4}},
      {"Hebrew with points", u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9", {3, 4, 6}},
      {"Arabic with vowel marks", u"\u0628\u064E\u062A\u0651\u064F", {2, 5}},
      {"CR LF", u"a\r\nb", {1, 3, 4}},
  };
  for (const Case& c : cases) {
    // A failed EXPECT lets the loop go on, so the trace says which text it was.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.ends, graphemeClusterEnds(c.text));
  }
}

}  // namespace
