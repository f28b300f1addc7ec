// The list order must be exactly the one that inserting each entry alone gives:
// walk from the front, a user stops before the first group, a group passes all
// users, and against its own kind an entry stops before the first whose display
// text sorts after its own (strcasecmp), so equal texts keep their arrival order.
#include "sysauth/SecurityPrincipalList.h"

#include <strings.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/sysauth/TableResolver.h"

using sysauth::SecurityPrincipal;
using sysauth::SecurityPrincipalList;

namespace {

// The index at which one-by-one insertion puts entry, given the entries' current display texts.
int walkIndex(SecurityPrincipalList& list, SecurityPrincipal& entry) {
  plat::String name = entry.getDisplayName();
  int i = 0;
  for (; i < list.size(); i++) {
    SecurityPrincipal* other = list.at(i);
    if (!entry.isGroup() && other->isGroup()) break;
    if (entry.isGroup() && !other->isGroup()) continue;
    if (strcasecmp(name.c_str(), other->getDisplayName().c_str()) < 0) break;
  }
  return i;
}

std::string written(SecurityPrincipalList& list) { return list.write().c_str(); }

class ListOrderTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Several ids share one display text, some differ only in case, some fall back to the id.
    resolver.names = {{"u1", "Same"}, {"u2", "same"},  {"u3", "SAME"},  {"u4", "Other"},
                      {"u5", ""},     {"%g1", "Same"}, {"%g2", "same"}, {"%g3", "b"},
                      {"b", "B"},     {"%B", "b"}};
    SecurityPrincipal::resolver = &resolver;
  }
  void TearDown() override { SecurityPrincipal::resolver = nullptr; }

  // A random entry text; the letter tells entries with equal names apart.
  std::string randomEntry(std::mt19937& rng, int n) {
    static const char* const kIds[] = {"u1", "u2", "u3", "u4", "u5", "b",  "B",
                                       "a",  "A",  "ab", "aB", "",   "a ", "*"};
    static const char* const kGroupIds[] = {"g1", "g2", "g3", "B", "b", "a", "", "*"};
    bool group = rng() % 3 == 0;
    std::string id = group ? kGroupIds[rng() % (sizeof(kGroupIds) / sizeof(*kGroupIds))]
                           : kIds[rng() % (sizeof(kIds) / sizeof(*kIds))];
    return (group ? "%" : "") + id + ":" + char('a' + n % 26);
  }

  TableResolver resolver;
};

}  // namespace

TEST_F(ListOrderTest, ParseGivesTheOrderOfOneByOneInsertion) {
  std::mt19937 rng(10);
  for (int round = 0; round < 400; round++) {
    int count = int(rng() % 12);
    std::string text;
    SecurityPrincipalList expected;
    for (int n = 0; n < count; n++) {
      std::string entry = randomEntry(rng, n);
      text += (n ? "," : "") + entry;
      SecurityPrincipal* e = new SecurityPrincipal;
      e->parse(entry.c_str());
      int at = walkIndex(expected, *e);
      EXPECT_EQ(at, expected.insertSorted(e)) << text;
    }
    SecurityPrincipalList list;
    list.parse(text.c_str());
    EXPECT_EQ(written(expected), written(list)) << text;
  }
}

TEST_F(ListOrderTest, InsertingIntoAReadListFollowsTheWalk) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; round++) {
    std::string text;
    for (int n = 0; n < int(rng() % 8); n++) text += (n ? "," : "") + randomEntry(rng, n);
    SecurityPrincipalList list;
    list.parse(text.c_str());
    for (int n = 0; n < 4; n++) {
      SecurityPrincipal* e = new SecurityPrincipal;
      e->parse(randomEntry(rng, 20 + n).c_str());
      int at = walkIndex(list, *e);
      EXPECT_EQ(at, list.insertSorted(e)) << text;
    }
  }
}

// Display texts are taken when needed, so they may change after entries were
// placed (a resolver installed later, an entry's text set by the program). The
// list is then no longer sorted by its current texts; the new entry must still
// stand where the walk from the front puts it.
TEST_F(ListOrderTest, InsertingAfterDisplayTextsChangedFollowsTheWalk) {
  SecurityPrincipal::resolver = nullptr;
  SecurityPrincipalList list;
  list.parse("b:s,c:k,d:p");  // placed by their ids
  resolver.names = {{"b", "Zed"}, {"c", "Adam"}, {"d", "Bert"}, {"e", "Carl"}};
  SecurityPrincipal::resolver = &resolver;

  SecurityPrincipal* e = new SecurityPrincipal;
  e->parse("e:c");
  int at = walkIndex(list, *e);
  EXPECT_EQ(0, at);
  EXPECT_EQ(at, list.insertSorted(e));
  EXPECT_EQ("e:c,b:s,c:k,d:p", written(list));

  SecurityPrincipalList named;
  named.parse("a1:s,a2:k,a3:p");
  named.at(0)->setDisplayName("zz");
  SecurityPrincipal* m = new SecurityPrincipal;
  m->parse("m:p");
  at = walkIndex(named, *m);
  EXPECT_EQ(0, at);
  EXPECT_EQ(at, named.insertSorted(m));
}
