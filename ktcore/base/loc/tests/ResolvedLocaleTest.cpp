#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <string>

#include "loc/LocaleSetter.h"
#include "loc/ResolvedLocale.h"
#include "loc/wrapText.h"
#include "os/nsUtil.h"
#include "testSupport.h"

namespace {

class ResolvedLocale : public ::testing::Test {
protected:
  void SetUp() override {
    if (!loctest::buildTestLocales()) GTEST_SKIP() << "localedef could not build the test locales";
    loctest::LogCapture::instance().clear();
  }
};

TEST_F(ResolvedLocale, ClassifiesTheCodesetOfTheNamedLocale) {
  struct Case {
    const char* name;
    int codeset;
    const char* base;
    const char* modifier;
  } cases[] = {
      {"C", loc::CODESET_ASCII, "C", nullptr},
      {"C.UTF-8", loc::CODESET_UTF8, "C", nullptr},
      {"de_DE", loc::CODESET_LATIN1, "de_DE", nullptr},
      {"de_DE.UTF-8", loc::CODESET_UTF8, "de_DE", nullptr},
      {"xx_YY.UTF-8@mod", loc::CODESET_OTHER, "xx_YY", "mod"},
  };
  for (const Case& c : cases) {
    plat::String base, modifier;
    EXPECT_EQ(c.codeset, loc::classifyLocale(c.name, base, modifier)) << c.name;
    EXPECT_STREQ(c.base, base.c_str()) << c.name;
    if (c.modifier) {
      EXPECT_STREQ(c.modifier, modifier.c_str()) << c.name;
    } else {
      EXPECT_TRUE(modifier.isNull()) << c.name;
    }
  }
}

TEST_F(ResolvedLocale, ClassifyingIgnoresTheThreadLocaleAndRestoresTheSettings) {
  setlocale(LC_ALL, "C");
  setlocale(LC_CTYPE, "C.UTF-8");
  std::string before = setlocale(LC_ALL, nullptr);
  locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(static_cast<locale_t>(0), utf8);
  locale_t previous = uselocale(utf8);
  plat::String base, modifier;
  EXPECT_EQ(loc::CODESET_LATIN1, loc::classifyLocale("de_DE", base, modifier));
  uselocale(previous);
  freelocale(utf8);
  EXPECT_EQ(before, setlocale(LC_ALL, nullptr));
  setlocale(LC_ALL, "C");
}

TEST_F(ResolvedLocale, PrefersAUtf8VariantAndCachesBindings) {
  loc::ResolvedLocale rec;
  ASSERT_TRUE(loc::resolveLocale("de_DE", rec));
  EXPECT_STREQ("de_DE.UTF-8", rec.name.c_str());
  EXPECT_EQ(loc::CODESET_UTF8, rec.codeset);

  ASSERT_TRUE(loc::resolveLocale("fr_QF", rec));
  EXPECT_STREQ("fr_QF", rec.name.c_str());
  EXPECT_EQ(loc::CODESET_LATIN1, rec.codeset);

  loc::ResolvedLocale other;
  EXPECT_FALSE(loc::resolveLocale("xx_YY", other));
  EXPECT_FALSE(loc::resolveLocale("", other));  // never the environment's locale

  // Answered from the cache: the C library no longer finds the locale.
  std::string saved = getenv("LOCPATH");
  setenv("LOCPATH", "/nonexistent", 1);
  loc::ResolvedLocale again;
  EXPECT_TRUE(loc::resolveLocale("fr_QF", again));
  EXPECT_STREQ("fr_QF", again.name.c_str());
  // A name never resolved is asked of the C library, which cannot find it now
  // (a name no system has: de_DE.UTF-8 may also be in the system's archive).
  EXPECT_FALSE(loc::resolveLocale("de_QF.UTF-8", again));
  setenv("LOCPATH", saved.c_str(), 1);
}

TEST_F(ResolvedLocale, ProcessLocaleIsTheFirstSupportedName) {
  std::vector<plat::String> list = {plat::String("xx_YY"), plat::String("de_DE")};
  loc::setProcessLocale(list);
  EXPECT_STREQ("de_DE.UTF-8", loc::getProcessLocale().name.c_str());
  EXPECT_TRUE(loctest::LogCapture::instance().has("No OS support for locale \"xx_YY\""));

  std::vector<plat::String> none = {plat::String("xx_YY")};
  loc::setProcessLocale(none);
  EXPECT_STREQ("C.UTF-8", loc::getProcessLocale().name.c_str());
}

TEST_F(ResolvedLocale, SetterInstallsTheThreadsCLocaleForItsScope) {
  std::vector<plat::String> french = {plat::String("fr_QF")};
  loc::setProcessLocale(french);
  // The setter reads the bundle's catalogues, and Foundation's first use sets
  // the process's C locale from the environment, as the program's start-up
  // does: start Foundation first so that only the setter's scope is measured.
  os::getResourcePath();
  std::string outside = nl_langinfo(CODESET);
  {
    loc::LocaleSetter german("de_DE");
    EXPECT_STREQ("de_DE.UTF-8", german.name.c_str());
    EXPECT_STREQ("UTF-8", nl_langinfo(CODESET));
    {
      loc::LocaleSetter inherit(nullptr);
      EXPECT_STREQ("UTF-8", nl_langinfo(CODESET));
    }
  }
  EXPECT_EQ(outside, nl_langinfo(CODESET));
  {
    loc::LocaleSetter process(nullptr);
    EXPECT_STREQ("fr_QF", process.name.c_str());
    EXPECT_STREQ("ISO-8859-1", nl_langinfo(CODESET));
  }
  std::vector<plat::String> c = {plat::String("C")};
  loc::setProcessLocale(c);
}

// The binding of fr_QF comes from the cache after the C library stopped
// finding the locale: the setter says what the thread kept, never fr_QF.
TEST_F(ResolvedLocale, SetterThatCannotInstallItsLocaleReportsTheKeptOne) {
  loc::ResolvedLocale rec;
  ASSERT_TRUE(loc::resolveLocale("fr_QF", rec));
  std::string saved = getenv("LOCPATH");
  {
    loc::LocaleSetter german("de_DE");
    ASSERT_STREQ("de_DE.UTF-8", german.name.c_str());
    setenv("LOCPATH", "/nonexistent", 1);
    {
      loc::LocaleSetter french("fr_QF");
      EXPECT_STREQ("de_DE.UTF-8", french.name.c_str());
      EXPECT_EQ(loc::CODESET_UTF8, french.codeset);
      EXPECT_STREQ("UTF-8", nl_langinfo(CODESET));
    }
    setenv("LOCPATH", saved.c_str(), 1);
  }
  setenv("LOCPATH", "/nonexistent", 1);
  {
    std::string global = setlocale(LC_CTYPE, nullptr);
    int globalCodeset = loc::classifyCodeset(nl_langinfo(CODESET));
    loc::LocaleSetter french("fr_QF");
    EXPECT_EQ(global, french.name.c_str());
    EXPECT_EQ(globalCodeset, french.codeset);
  }
  setenv("LOCPATH", saved.c_str(), 1);
}

TEST_F(ResolvedLocale, WrapTextWrapsAndRestoresTheThreadLocale) {
  std::string outside = nl_langinfo(CODESET);
  plat::DString text;
  text.append("one two three four");
  loc::wrapText(text, 9, 0);
  EXPECT_NE(nullptr, strchr(text.c_str(), '\n')) << text.c_str();
  EXPECT_EQ(outside, nl_langinfo(CODESET));
}

}  // namespace
