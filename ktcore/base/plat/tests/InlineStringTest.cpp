/*
 * Checks a string that keeps short text inside the object and longer text elsewhere, and that
 * tells null from empty. The room is set to 8 bytes so that the sample texts fall on both sides of
 * the boundary. The tests pair those texts to cross it in both directions by copy, move,
 * assignment and self-assignment, and check the length after each kind of change.
 */
#include "plat/InlineString.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

typedef plat::InlineString<8> Small;

// Texts on both sides of the inline room (7 bytes and the terminator).
const char* const kTexts[] = {"", "a", "1234567", "12345678", "a much longer text than eight"};

}  // namespace

TEST(InlineString, NullUntilAssignedAndAfterReset) {
  Small s;
  EXPECT_TRUE(s.isNull());
  s.assign("abc");
  EXPECT_STREQ("abc", s.c_str());
  s.assign(nullptr);
  EXPECT_TRUE(s.isNull());
  s.assign("a longer text than eight");
  s.reset();
  EXPECT_TRUE(s.isNull());
  Small fromNull(nullptr);
  EXPECT_TRUE(fromNull.isNull());
}

TEST(InlineString, CopiesMovesAndReassignsAcrossTheInlineRoom) {
  for (const char* a : kTexts) {
    for (const char* b : kTexts) {
      Small s(a);
      EXPECT_STREQ(a, s.c_str());
      Small copy(s);
      EXPECT_STREQ(a, copy.c_str());
      // Each copy needs storage of its own, or assigning to one would change the other.
      EXPECT_NE(s.c_str(), copy.c_str());
      copy.assign(b);
      EXPECT_STREQ(b, copy.c_str());
      EXPECT_STREQ(a, s.c_str());
      Small moved(std::move(copy));
      EXPECT_STREQ(b, moved.c_str());
      // A moved-from string becomes null, not empty, and can be assigned again.
      EXPECT_TRUE(copy.isNull());
      moved = s;
      EXPECT_STREQ(a, moved.c_str());
      s = std::move(moved);
      EXPECT_STREQ(a, s.c_str());
      s.assign(b, strlen(b));
      EXPECT_STREQ(b, s.c_str());
    }
  }
}

TEST(InlineString, AssignsFromItsOwnText) {
  for (const char* t : kTexts) {
    Small s(t);
    // The source lies in the string's own storage, so assign must not free or overwrite it before
    // copying.
    s.assign(s.c_str());
    EXPECT_STREQ(t, s.c_str());
    Small& same = s;
    s = same;
    EXPECT_STREQ(t, s.c_str());
    s = std::move(same);
    EXPECT_STREQ(t, s.c_str());
    // A tail of the held text, and a cut that leaves the inline room.
    std::string whole(t);
    if (!whole.empty()) {
      // For "12345678" the tail has 7 characters, so text too long for the room moves into it
      // while being its own source.
      s.assign(s.c_str() + 1);
      EXPECT_EQ(whole.substr(1), s.c_str());
    }
    Small longer("a long text of twenty");
    longer.assign(longer.c_str() + 2, 3);
    EXPECT_STREQ("lon", longer.c_str());
  }
}

TEST(InlineString, AdoptsAndKeepsLengths) {
  Small s("x");
  // adopt takes over this new[] array without copying, even though "abc" would fit inline, so the
  // test does not delete it.
  char* heap = new char[4];
  strcpy(heap, "abc");
  s.adopt(heap);
  EXPECT_EQ(heap, s.c_str());
  EXPECT_EQ(3u, s.length());
  for (const char* t : kTexts) {
    s.assign(t);
    EXPECT_EQ(strlen(t), s.length());
    Small copy(s);
    EXPECT_EQ(strlen(t), copy.length());
    Small moved(std::move(copy));
    EXPECT_EQ(strlen(t), moved.length());
    // The length must be cleared along with the text when a string is moved from.
    EXPECT_EQ(0u, copy.length());
  }
  s.reset();
  EXPECT_EQ(0u, s.length());
}
