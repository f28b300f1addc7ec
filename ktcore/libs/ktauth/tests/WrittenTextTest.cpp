// Whatever a set writes must read back as the same states: the string is handed
// to the server as it is, and a text that reads back differently grants what
// nobody chose.
#include "ktauth/Permissions.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

using ktauth::Permissions;

namespace {

void expectReadsBack(Permissions& p, const std::string& how) {
  Permissions back(p.toString());
  EXPECT_TRUE(back.sameStates(p)) << how << " wrote \"" << p.toString() << "\"";
}

// A random text of the letters grammar.
std::string randomText(std::mt19937& rng) {
  std::string t;
  if (rng() % 4 == 0) t += '+';
  for (int n = int(rng() % 5); n > 0; n--) t += char('a' + rng() % 26);
  if (rng() % 3 == 0) t += '-';
  for (int n = int(rng() % 3); n > 0; n--) t += char('a' + rng() % 26);
  if (rng() % 2 == 0) t += '!';
  for (int n = int(rng() % 3); n > 0; n--) t += rng() % 5 ? char('a' + rng() % 26) : '0';
  return t;
}

}  // namespace

// Every letter a to z has a state of its own, group letters included; the
// canonical text of a set that holds one must not expand to the group's members.
TEST(WrittenTextTest, EverySingleLetterStateReadsBack) {
  for (char c = 'a'; c <= 'z'; c++) {
    Permissions allowed, denied;
    allowed.setAllowed(c);
    denied.setDenied(c);
    expectReadsBack(allowed, std::string("allowing ") + c);
    expectReadsBack(denied, std::string("denying ") + c);
  }
}

TEST(WrittenTextTest, ReadEditedAndCombinedSetsReadBack) {
  std::mt19937 rng(3);
  for (int round = 0; round < 2000; round++) {
    std::string text = randomText(rng), other = randomText(rng);
    Permissions p(text.c_str()), o(other.c_str());
    expectReadsBack(p, "reading " + text);
    Permissions merged(p), restricted(p), normal(p);
    merged.merge(o);
    expectReadsBack(merged, text + " merged with " + other);
    restricted.restrict(o);
    expectReadsBack(restricted, text + " restricted by " + other);
    normal.normalize();
    expectReadsBack(normal, "normalizing " + text);
  }
}
