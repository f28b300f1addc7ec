/*
 * Checks the text catalogues, one by one and as a set. The parameterised tests run once for each
 * catalogue, on its keys and then on its texts, whose placeholders must match the English ones in
 * each language. The others look across catalogues for shared keys, the total and clashing menu
 * letters, and at what a second registration does. Texts come from the one store behind
 * Localize::instance, so each test that looks one up registers what it needs first and does not
 * lean on another test having run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "catalogues.h"
#include "loc/Localize.h"
#include "plat/utf8.h"

namespace {

const char* const kLanguages[] = {"de", "es", "fr", "en", "pt", "zh"};
const char kReference[] = "en";

// The directives of a text, sorted: "%%", or '%', modifiers and a letter.
// A '%' that starts no directive gives a token ending in '?'.
std::vector<std::string> directives(const char* text) {
  // For "%1$S of %D, 5%" the result is "%1$S", "%?", "%D": the last '%' meets the end of the text
  // and so starts no directive.
  std::vector<std::string> out;
  for (const char* p = strchr(text, '%'); p; p = strchr(p, '%')) {
    if (p[1] == '%') {
      out.push_back("%%");
      p += 2;
      continue;
    }
    // The loop asks for *q first because strchr also finds the terminating zero, and the scan
    // would run past the text.
    const char* q = p + 1;
    while (*q && (strchr("+.$", *q) || isdigit(static_cast<unsigned char>(*q)))) q++;
    bool letter = *q == 'D' || *q == 'S' || *q == 'X';
    out.push_back(std::string(p, q - p) + (letter ? std::string(1, *q) : "?"));
    // After a bad directive the scan resumes at the character that stopped it, which may be a '%'
    // itself: "%5%D" gives "%5?" and then "%D".
    p = letter ? q + 1 : q;
  }
  // Sorting lets a translation put its placeholders in another order; repeats are kept, so their
  // number must match too.
  std::sort(out.begin(), out.end());
  return out;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += x + " ";
  return s;
}

// Empty is refused, so a key that is nothing but its prefix fails.
bool isKeyWord(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(islower(static_cast<unsigned char>(c)) || isdigit(static_cast<unsigned char>(c)) ||
          c == '_'))
      return false;
  return true;
}

class Catalogues : public ::testing::TestWithParam<cattest::Catalogue> {};

TEST_P(Catalogues, KeysAreOrderedNamedAndCounted) {
  const cattest::Catalogue& c = GetParam();
  EXPECT_EQ(c.expectedCount, *c.keyCount);
  for (unsigned i = 0; i < *c.keyCount; i++) {
    const char* key = c.keys[i];
    if (i) {
      // Strictly less in byte order, so a key repeated next to itself fails as well.
      EXPECT_LT(strcmp(c.keys[i - 1], key), 0) << c.keys[i - 1] << " / " << key;
    }
    std::string rest = key;
    if (!c.prefixes.empty()) {
      // The first prefix in the list that fits is cut, not the longest: with "a_" listed before
      // "a_b_", the key "a_b_c" leaves "b_c".
      auto prefix = std::find_if(c.prefixes.begin(), c.prefixes.end(),
                                 [&](const char* p) { return strncmp(key, p, strlen(p)) == 0; });
      if (prefix == c.prefixes.end()) {
        ADD_FAILURE() << key << " has none of the catalogue's prefixes";
        continue;
      }
      rest = key + strlen(*prefix);
    }
    EXPECT_TRUE(isKeyWord(rest)) << key;
  }
}

TEST_P(Catalogues, EveryKeyInSixLanguagesWithTheSamePlaceholders) {
  const cattest::Catalogue& c = GetParam();
  loc::Localize* store = loc::Localize::instance();
  c.registerFn();  // a no-op when a unit of the catalogue registered it at start-up
  for (unsigned i = 0; i < *c.keyCount; i++) {
    const char* key = c.keys[i];
    const loc::Translation* ref = store->findEntry(kReference, key);
    // Fatal, unlike a missing translation below: without the English text there is nothing to
    // compare with.
    ASSERT_NE(nullptr, ref) << key;
    std::vector<std::string> expected = directives(ref->text);
    for (const std::string& d : expected)
      EXPECT_EQ(std::string::npos, d.find('?')) << key << ": bad directive " << d << " in en";
    for (const char* lang : kLanguages) {
      const loc::Translation* t = store->findEntry(lang, key);
      if (!t) {
        ADD_FAILURE() << key << " has no " << lang << " text";
        continue;
      }
      EXPECT_FALSE(t->owned) << key << " " << lang << ": built-in texts are literals";
      EXPECT_TRUE(plat::isValidUtf8(t->text)) << key << " " << lang;
      EXPECT_EQ(joined(expected), joined(directives(t->text))) << key << " " << lang;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, Catalogues, ::testing::ValuesIn(cattest::catalogues()),
                         [](const ::testing::TestParamInfo<cattest::Catalogue>& info) {
                           std::string n = info.param.name;
                           // GoogleTest refuses names with spaces or punctuation, so "menu bar-2"
                           // becomes "menubar2"; names that differ only in such characters would
                           // collide.
                           n.erase(std::remove_if(n.begin(), n.end(),
                                                  [](char ch) {
                                                    return !isalnum(static_cast<unsigned char>(ch));
                                                  }),
                                   n.end());
                           return n;
                         });

TEST(CatalogueSet, NoKeyInTwoCataloguesAndTheTotal) {
  std::map<std::string, std::string> owner;
  unsigned total = 0;
  for (const cattest::Catalogue& c : cattest::catalogues()) {
    total += *c.keyCount;
    for (unsigned i = 0; i < *c.keyCount; i++) {
      // emplace keeps the first owner, so on a duplicate r.first names the catalogue that already
      // had the key.
      auto r = owner.emplace(c.keys[i], c.name);
      EXPECT_TRUE(r.second) << c.keys[i] << " in " << r.first->second << " and " << c.name;
    }
  }
  // The total is compared only when the number of catalogues is the expected one.
  if (cattest::catalogues().size() == cattest::kCatalogueCount) {
    EXPECT_EQ(cattest::kTotalKeys, total);
  }
}

TEST(CatalogueSet, RegisteringAgainChangesNothing) {
  ASSERT_FALSE(cattest::catalogues().empty());
  const cattest::Catalogue& c = cattest::catalogues().front();
  c.registerFn();
  const loc::Translation* before = loc::Localize::instance()->findEntry("de", c.keys[0]);
  ASSERT_NE(nullptr, before);
  const char* text = before->text;
  c.registerFn();
  c.registerFn();
  // Addresses are compared, not contents: a new entry or another copy of the same text would fail.
  EXPECT_EQ(before, loc::Localize::instance()->findEntry("de", c.keys[0]));
  EXPECT_EQ(text, before->text);
}

// The menu bar's titles share one keyboard: two with the same mnemonic letter
// would make one of them unreachable by key.
TEST(CatalogueSet, MenuBarTitlesHaveDistinctMnemonics) {
  const char* const titles[] = {"ui_menu_file", "ui_menu_edit", "ui_menu_view", "ui_menu_window",
                                "ui_menu_help"};
  for (const auto& c : cattest::catalogues()) c.registerFn();
  for (const char* lang : kLanguages) {
    // A new map for each language, as letters clash only within one language's menu bar.
    std::map<char, std::string> seen;
    for (const char* key : titles) {
      const loc::Translation* t = loc::Localize::instance()->findEntry(lang, key);
      ASSERT_NE(nullptr, t) << lang << " " << key;
      const char* amp = strchr(t->text, '&');
      // A title with no '&', or with nothing after it, claims no letter.
      if (!amp || !amp[1]) continue;
      // Case is folded, so "&File" and "&fit" clash on f.
      char letter = char(tolower(static_cast<unsigned char>(amp[1])));
      auto [it, fresh] = seen.emplace(letter, key);
      EXPECT_TRUE(fresh) << lang << ": " << key << " and " << it->second << " both use " << letter;
    }
  }
}

}  // namespace
