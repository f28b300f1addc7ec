// Random lists against a plain model of the string: the entries in stable sorted
// order (users before groups, names without regard to case), each written exactly
// as it was read.
#include "sysauth/SecurityPrincipalList.h"

#include <strings.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using sysauth::SecurityPrincipal;
using sysauth::SecurityPrincipalList;

namespace {

struct ModelEntry {
  bool group;
  std::string name;
  std::string letters;
  std::string text() const { return (group ? "%" : "") + name + ":" + letters; }
};

class Generator {
public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  int upTo(int n) { return std::uniform_int_distribution<int>(0, n)(rng_); }

  // Lengths around the room kept inside an entry and inside a set.
  std::string name() {
    static const char kChars[] = "abcXYZ019_.- %";
    std::string s(1, "aBz7"[upTo(3)]);
    int len = upTo(3) == 0 ? upTo(40) : 20 + upTo(8);
    for (int i = 1; i < len; i++) s += kChars[upTo(int(sizeof(kChars)) - 2)];
    return s;
  }

  // The grammar: "+"?, allowed letters, "-" cleared ones?, "!" denied ones?, any "0".
  std::string letters() {
    std::string s;
    if (upTo(5) == 0) s += '+';
    s += someLetters();
    if (upTo(3) == 0) s += "-" + someLetters();
    if (upTo(2) == 0) s += "!" + someLetters();
    if (upTo(6) == 0) s.insert(size_t(upTo(int(s.size()))), "0");
    return s;
  }

private:
  std::string someLetters() {
    std::string s;
    for (int n = upTo(upTo(4) == 0 ? 30 : 6); n > 0; n--) s += char('a' + upTo(25));
    return s;
  }

  std::mt19937 rng_;
};

std::string join(const std::vector<ModelEntry>& entries) {
  std::string out;
  for (const ModelEntry& e : entries) out += (out.empty() ? "" : ",") + e.text();
  return out;
}

}  // namespace

TEST(RoundTrip, RandomListsWriteBackAsTheModelSortsThem) {
  ASSERT_EQ(nullptr, SecurityPrincipal::resolver);
  Generator gen(20261219);
  for (int round = 0; round < 300; round++) {
    std::vector<ModelEntry> entries(size_t(gen.upTo(round < 100 ? 5 : 60)));
    for (ModelEntry& e : entries) e = ModelEntry{gen.upTo(2) == 0, gen.name(), gen.letters()};
    std::string text = join(entries);
    std::vector<ModelEntry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ModelEntry& a, const ModelEntry& b) {
      if (a.group != b.group) return !a.group;
      return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
    });

    SecurityPrincipalList list;
    list.parse(text.c_str());
    ASSERT_EQ(int(sorted.size()), list.size()) << text;
    for (int i = 0; i < list.size(); i++) {
      SecurityPrincipal* p = list.at(i);
      EXPECT_EQ(sorted[i].group, p->isGroup()) << text;
      EXPECT_EQ(sorted[i].name, p->getId()) << text;
      EXPECT_EQ(sorted[i].letters, p->getPermissions().toString()) << text;
      EXPECT_TRUE(p->getPermissions().isValid());
    }
    std::string written = list.write().c_str();
    EXPECT_EQ(join(sorted), written) << text;

    SecurityPrincipalList again;
    again.parse(written.c_str());
    EXPECT_EQ(written, again.write().c_str());
    // A changed set writes its canonical letters, which read back as the same states.
    for (int i = 0; i < again.size(); i++) {
      ktauth::Permissions& p = again.at(i)->getPermissions();
      ktauth::Permissions before = p;
      p.normalize();
      EXPECT_TRUE(ktauth::Permissions(p.toString()).sameStates(before)) << p.toString();
    }
  }
}
