/*
 * Pins down the results of the in-place tokenizers and of the helpers that split text into a set.
 * Most tokenizer cases run through tokens(), which calls one tokenizer over and over on a moving
 * position and returns the whole list for comparison. The position carries the state between
 * calls: it points at the rest of the text and turns null once the last piece is taken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/String.h"

namespace {

const char* kNull = "<null>";

typedef char* (*TokFn)(char** pos);

// The tokenizer takes a mutable position, so it works on a copy and not on the literal. The loop
// ends only when next sets pos to null. A null token is recorded as kNull, which keeps it apart
// from an empty token.
std::vector<std::string> tokens(const char* text, TokFn next) {
  plat::String copy(text);
  char* pos = copy.buf;
  std::vector<std::string> out;
  while (pos) {
    char* t = next(&pos);
    out.push_back(t ? t : kNull);
  }
  return out;
}

typedef std::vector<std::string> Tokens;

TEST(StrTok, EveryDelimiterEndsATokenWithoutSkipping) {
  struct Case {
    const char* text;
    Tokens expected;
  } cases[] = {
      {"a,,b,", {"a", "", "b", ""}},
      {"", {""}},
      {",a", {"", "a"}},
      {"abc", {"abc"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, tokens(c.text, [](char** p) { return plat::strTok(p, ',', false); }))
        << c.text;
}

// Text made only of delimiters yields one null token, because pos starts non-null and the first
// call finds nothing. The trailing run in ",,a,,b,," is used up together with "b", so no null
// follows it.
TEST(StrTok, SkippingRunsGivesNoEmptyTokens) {
  struct Case {
    const char* text;
    Tokens expected;
  } cases[] = {
      {",,a,,b,,", {"a", "b"}},
      {"", {kNull}},
      {",,,", {kNull}},
      {"a", {"a"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, tokens(c.text, [](char** p) { return plat::strTok(p, ',', true); }))
        << c.text;
}

TEST(StrTok, NullPositionGivesNull) {
  char* pos = nullptr;
  EXPECT_EQ(nullptr, plat::strTok(&pos, ',', false));
}

TEST(StrTokAny, ReportsTheDelimiterThatEndedTheToken) {
  char text[] = "a=b;c";
  char* pos = text;
  char found = 'x';
  EXPECT_STREQ("a", plat::strTokAny(&pos, "=;", &found, false));
  EXPECT_EQ('=', found);
  EXPECT_STREQ("b", plat::strTokAny(&pos, "=;", &found, false));
  EXPECT_EQ(';', found);
  EXPECT_STREQ("c", plat::strTokAny(&pos, "=;", &found, false));
  // The end of the text ended "c", so the delimiter is reported as NUL and pos becomes null.
  EXPECT_EQ('\0', found);
  EXPECT_EQ(nullptr, pos);
  EXPECT_EQ(Tokens({"a", "b"}),
            tokens(" a \t b ", [](char** p) { return plat::strTokAny(p, " \t", nullptr, true); }));
}

TEST(StrTokStr, SplitsAtMultiByteSeparator) {
  EXPECT_EQ(Tokens({"a", "b", "", "c"}),
            tokens("a::b::::c", [](char** p) { return plat::strTokStr(p, "::", false); }));
  EXPECT_EQ(Tokens({"a", "b"}),
            tokens("::a::::b::", [](char** p) { return plat::strTokStr(p, "::", true); }));
}

// Works from the end: the call returns what follows the last delimiter and leaves the part before
// it at pos. Without a delimiter the whole text is returned and pos becomes null.
TEST(StrTokLast, CutsAtTheLastOccurrence) {
  char text[] = "a/b/c";
  char* pos = text;
  EXPECT_STREQ("c", plat::strTokLast(&pos, '/'));
  EXPECT_STREQ("a/b", pos);
  char plain[] = "abc";
  pos = plain;
  EXPECT_STREQ("abc", plat::strTokLast(&pos, '/'));
  EXPECT_EQ(nullptr, pos);
  EXPECT_EQ(nullptr, plat::strTokLast(&pos, '/'));
}

TEST(SplitToSet, KeepsEmptyPiecesAndCollapsesDuplicates) {
  std::set<plat::String> set;
  plat::addSplitToSet("a,,b", set, ',');
  plat::addSplitToSet("b,a", set, ',');
  EXPECT_EQ((std::set<plat::String>{"", "a", "b"}), set);
  // Null text gives no pieces, while empty text gives one empty piece.
  EXPECT_TRUE(plat::splitToSet(nullptr, ',').empty());
  EXPECT_EQ(1u, plat::splitToSet("", ',').size());
}

}  // namespace
