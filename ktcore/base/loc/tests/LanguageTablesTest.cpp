// Whichever way a language is first reached, it holds the texts of every
// catalogue registered before, and a built-in text added later comes behind them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "loc/LanguageTables.h"
#include "plat/Exception.h"

namespace {

using loc::LanguageTables;

const char* const kKeys[] = {"lt_a", "lt_b"};
const char* const kDe[] = {"A-de", "B-de"};
const char* const kEn[] = {"A-en", "B-en"};
const char* const kOther[] = {"-", "-"};
const loc::Catalogue kFirst = {
    kKeys,
    2,
    {{"de", kDe}, {"es", kOther}, {"fr", kOther}, {"en", kEn}, {"pt", kOther}, {"zh", kOther}}};

const char* const kLaterKeys[] = {"lt_c"};
const char* const kLaterDe[] = {"C-de"};
const char* const kLaterOther[] = {"-"};
const loc::Catalogue kLater = {kLaterKeys,
                               1,
                               {{"de", kLaterDe},
                                {"es", kLaterOther},
                                {"fr", kLaterOther},
                                {"en", kLaterOther},
                                {"pt", kLaterOther},
                                {"zh", kLaterOther}}};

// The text of key in de, as the tables hold it now; "" when absent.
std::string german(LanguageTables& tables, const char* key) {
  LanguageTables::KeyTable* table = tables.find("de");
  if (!table) return "";
  LanguageTables::KeyTable::iterator it = table->find(key);
  return it == table->end() ? "" : it->second.text;
}

struct FirstUse {
  const char* name;
  std::function<void(LanguageTables&)> reach;
};

const FirstUse kFirstUses[] = {
    {"find", [](LanguageTables& t) { t.find("de"); }},
    {"obtain", [](LanguageTables& t) { t.obtain("de"); }},
    {"all", [](LanguageTables& t) { t.all(); }},
    {"addBuiltIn", [](LanguageTables& t) { t.addBuiltIn("de", "lt_a", "direct"); }},
    {"another language", [](LanguageTables& t) { t.find("en"); }},
};

TEST(LanguageTables, EveryFirstUseSeesTheCataloguesRegisteredBefore) {
  for (const FirstUse& use : kFirstUses) {
    LanguageTables tables;
    tables.addCatalogue(&kFirst);
    use.reach(tables);
    // The catalogue came first: a built-in text added now does not replace it.
    tables.addBuiltIn("de", "lt_b", "direct");
    EXPECT_EQ("A-de", german(tables, "lt_a")) << use.name;
    EXPECT_EQ("B-de", german(tables, "lt_b")) << use.name;
    tables.addCatalogue(&kLater);
    use.reach(tables);
    EXPECT_EQ("C-de", german(tables, "lt_c")) << use.name;
    EXPECT_EQ(1u, tables.all().at("en").count(plat::StrRef("lt_a"))) << use.name;
  }
}

TEST(LanguageTables, ALanguageNoCatalogueHasIsMadeOnlyWhenWritten) {
  LanguageTables tables;
  tables.addCatalogue(&kFirst);
  EXPECT_EQ(nullptr, tables.find("xx"));
  EXPECT_EQ(nullptr, tables.find("DE"));  // languages differ by case
  EXPECT_EQ(nullptr, tables.find(nullptr));
  tables.obtain("xx");
  ASSERT_NE(nullptr, tables.find("xx"));
  EXPECT_TRUE(tables.find("xx")->empty());
}

// A text under no language could never be read: storing one is the caller's
// error, and the tables stay as they were; reading finds nothing.
TEST(LanguageTables, NoLanguageIsRefusedWhenWritten) {
  LanguageTables tables;
  tables.addCatalogue(&kFirst);
  EXPECT_THROW(tables.obtain(nullptr), plat::AssertionFail);
  EXPECT_THROW(tables.addBuiltIn(nullptr, "lt_a", "nowhere"), plat::AssertionFail);
  EXPECT_EQ(nullptr, tables.find(nullptr));
  EXPECT_EQ(6u, tables.all().size());
  EXPECT_EQ("A-de", german(tables, "lt_a"));
}

}  // namespace
