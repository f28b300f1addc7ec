// UTF-16 units one at a time: what each gives to type, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ktutil/Utf16Joiner.h"

namespace {

// A step as text: "U+1F600" typed, "lone U+D83D" refused, "-" neither (a high half waits).
std::string shown(const ktutil::Utf16Joiner::Step& step) {
  std::string s;
  char hex[32];
  // Zero means no lone half. One step can carry both a refused half and a character, and the half
  // is written first because its unit came first.
  if (step.lone) {
    snprintf(hex, sizeof hex, "lone U+%04X", step.lone);
    s += hex;
  }
  if (step.complete) {
    snprintf(hex, sizeof hex, "U+%04X", step.character);
    s += (s.empty() ? "" : " ") + std::string(hex);
  }
  return s.empty() ? "-" : s;
}

}  // namespace

// Lists one expected step per unit. For a pair the character is 0x10000 + (high - 0xD800) x 0x400
// + (low - 0xDC00): D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
TEST(Utf16Joiner, PairsGiveOneCharacterAndLoneHalvesNone) {
  const struct {
    const char* what;
    std::vector<unsigned> units;
    std::vector<std::string> steps;
  } cases[] = {
      {"plain units", {'a', 0xe9, 0x4e01}, {"U+0061", "U+00E9", "U+4E01"}},
      {"a pair", {0xd83d, 0xde00}, {"-", "U+1F600"}},
      {"the first and last pairs",
       {0xd800, 0xdc00, 0xdbff, 0xdfff},
       {"-", "U+10000", "-", "U+10FFFF"}},
      {"a code point above U+FFFF", {0x1f600}, {"U+1F600"}},
      {"a low half alone", {0xde00, 'a'}, {"lone U+DE00", "U+0061"}},
      {"a high half before a plain unit", {0xd83d, 'a'}, {"-", "lone U+D83D U+0061"}},
      {"a high half before another pair",
       {0xd83d, 0xd83d, 0xde00},
       {"-", "lone U+D83D", "U+1F600"}},
      {"a high half before a code point", {0xd83d, 0x1f600}, {"-", "lone U+D83D U+1F600"}},
      {"two low halves after a high one",
       {0xd83d, 0xde00, 0xde00},
       {"-", "U+1F600", "lone U+DE00"}},
      {"beyond U+10FFFF, left to the caller to refuse", {0x110000}, {"U+110000"}},
  };
  for (const auto& c : cases) {
    // A new joiner for each case, since it remembers a waiting high half between calls and must
    // not carry one over.
    ktutil::Utf16Joiner joiner;
    std::vector<std::string> steps;
    for (unsigned unit : c.units) steps.push_back(shown(joiner.take(unit)));
    // Compares the whole sequence, so a character reported one unit too early or too late fails as
    // well.
    EXPECT_EQ(c.steps, steps) << c.what;
  }
}
