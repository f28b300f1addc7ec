/*
 * Checks the locale name helpers and pluralForm, mostly with tables of input and expected text.
 * Lists of names go in through strings and are compared as one comma-joined text through join, so
 * order and repetition are checked together with the names. The environment test changes LANGUAGE
 * for the whole process and removes it again at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "loc/localeNames.h"
#include "loc/plural.h"

namespace {

// An empty list gives "", which is how the tables write that nothing was accepted.
std::string join(const std::vector<plat::String>& list) {
  std::string out;
  for (const plat::String& s : list) {
    if (!out.empty()) out += ",";
    out += s.c_str();
  }
  return out;
}

std::vector<plat::String> strings(std::initializer_list<const char*> items) {
  std::vector<plat::String> v;
  for (const char* i : items) v.push_back(plat::String(i));
  return v;
}

// "de_" has a territory, though an empty one, so no default is filled in and the result is "de".
// "DE" matches no table entry and stays as it is. "de" and "de_DE" normalise to the same name,
// which is kept once.
TEST(LocaleNames, ParseLocaleList) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"de", "de_DE"},
      {"pt", "pt_BR"},
      {"zh", "zh_CN"},
      {"en_GB.UTF-8", "en_GB"},
      {"de-AT", "de_AT"},
      {"de_", "de"},
      {"", ""},
      {":::", ""},
      {"de:de_DE:en", "de_DE,en_US"},
      {"xx", "xx"},
      {"DE", "DE"},
      {"sr@latin", "sr_RS"},
      {"ja_JP.eucJP@x:fr", "ja_JP,fr_FR"},
  };
  for (const Case& c : cases) {
    std::vector<plat::String> list;
    loc::parseLocaleList(c.text, list);
    EXPECT_EQ(c.expected, join(list)) << c.text;
  }
}

TEST(LocaleNames, PreferredTerritoryAndDefaults) {
  std::vector<plat::String> list;
  // Only the bare "fr" takes the preferred CA: "de" is another language and gets its default, and
  // "fr_BE" keeps its own territory.
  loc::parseLocaleList("fr:de:fr_BE", list, "fr", "CA");
  EXPECT_EQ("fr_CA,de_DE,fr_BE", join(list));

  EXPECT_STREQ("DE", loc::defaultCountry("de"));
  EXPECT_STREQ("ZA", loc::defaultCountry("af"));
  EXPECT_STREQ("CN", loc::defaultCountry("zh"));
  EXPECT_EQ(nullptr, loc::defaultCountry("xx"));
  EXPECT_EQ(nullptr, loc::defaultCountry(nullptr));
  EXPECT_TRUE(loc::defaultLocaleFor("", nullptr, nullptr, nullptr, "_").isNull());
  EXPECT_TRUE(loc::defaultLocaleFor(nullptr, "DE", nullptr, nullptr, "_").isNull());
  EXPECT_STREQ("de-CH", loc::defaultLocaleFor("de", "CH", nullptr, nullptr, "-").c_str());
}

// The closing "en_US" and "en" are added only where absent, so "en" yields "en,en_US". "pt-PT"
// keeps its hyphen but still gives "pt", which "pt_BR" then does not repeat.
TEST(LocaleNames, Candidates) {
  struct Case {
    std::vector<plat::String> locales;
    const char* expected;
  } cases[] = {
      {strings({"de_DE", "en_US"}), "de_DE,de,en_US,en"},
      {strings({"en"}), "en,en_US"},
      {strings({"C"}), "C,en_US,en"},
      {strings({"pt_BR", "en_US"}), "pt_BR,pt,en_US,en"},
      {strings({"pt-PT", "pt_BR"}), "pt-PT,pt,pt_BR,en_US,en"},
  };
  for (const Case& c : cases) {
    std::vector<plat::String> out;
    loc::localeCandidates(c.locales, out);
    EXPECT_EQ(c.expected, join(out)) << join(c.locales);
  }
}

TEST(LocaleNames, LanguageEnvironment) {
  std::vector<plat::String> list;
  // Clears any value inherited from the machine, which would make the next check fail.
  unsetenv("LANGUAGE");
  EXPECT_FALSE(loc::localesFromLanguageEnv("fr_CA", list));
  setenv("LANGUAGE", "fr:de", 1);
  EXPECT_TRUE(loc::localesFromLanguageEnv("fr_CA.UTF-8", list));
  // The territory of the locale argument goes to the entry of the same language, so "fr" becomes
  // "fr_CA" and not "fr_FR". The same list served the failed call above, which therefore added
  // nothing.
  EXPECT_EQ("fr_CA,de_DE", join(list));
  unsetenv("LANGUAGE");
}

// A bad part costs only itself when the language is good: "fr_F1" shrinks to "fr" and "en.bad!" to
// "en", while "1x" is dropped whole. Repeats are kept and count towards the limit, so
// "de:de:en:fr" with 2 gives "de:de".
TEST(LocaleNames, Sanitise) {
  struct Case {
    const char* text;
    int max;
    bool dropCodeset;
    const char* expected;  // null: nothing accepted
  } cases[] = {
      {"de_DE:fr", 5, false, "de_DE:fr"},
      {"de_DE@euro:1x:fr_F1", 5, false, "de_DE:fr"},
      {"de.UTF-8:en.bad!", 5, false, "de.UTF-8:en"},
      {"de.UTF-8", 5, true, "de"},
      {"de:de:en:fr", 2, false, "de:de"},
      {"12:!!", 5, false, nullptr},
      {"abcdefghijklmnopq", 5, false, nullptr},
  };
  for (const Case& c : cases) {
    // Starting with a text proves that a list with nothing acceptable resets out to null.
    plat::String out("stale");
    loc::sanitiseLocaleList(out, c.text, c.max, c.dropCodeset);
    if (c.expected) {
      EXPECT_STREQ(c.expected, out.c_str()) << c.text;
    } else {
      EXPECT_TRUE(out.isNull()) << c.text;
    }
  }
}

// Zero separates the rules: "sing" for "fr" and "pt", "many" for "en" and "pt_PT". One separates
// "zh" and "ja", which have a single form, from the others. The largest 32-bit count must still be
// "many".
TEST(LocaleNames, PluralForm) {
  struct Case {
    const char* locale;
    unsigned count;
    const char* form;
  } cases[] = {
      {"fr", 0, "sing"},           {"fr_FR", 1, "sing"}, {"fr", 2, "many"},    {"en", 0, "many"},
      {"en", 1, "sing"},           {"en_US", 2, "many"}, {"zh", 1, "many"},    {"ja_JP", 1, "many"},
      {"pt_BR", 1, "sing"},        {"pt", 0, "sing"},    {"pt_PT", 0, "many"}, {"pt_PT", 1, "sing"},
      {"de", 4294967295u, "many"}, {"FR", 0, "many"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.form, loc::pluralForm(c.locale, c.count)) << c.locale << " " << c.count;
}

}  // namespace
