/*
 * Exercises the process-wide translation store through its public calls. Texts are added under a
 * language and a key, a locale is turned into an ordered list of candidate languages, and a
 * look-up goes through that list with English at its end. The store, the log capture and the
 * Locale parameter are shared by all cases, so the fixture clears the log before each one and puts
 * the locale and the directories back after it, while added texts stay. Later cases register whole
 * catalogues, rebuild the process map under concurrent readers and nest maps that belong to one
 * thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "io/ioTranslations.h"
#include "loc/LocaleSetter.h"
#include "loc/Localize.h"
#include "loc/TransMap.h"
#include "loc/format.h"
#include "loc/locTranslations.h"
#include "loc/localeParam.h"
#include "plat/String.h"
#include "plat/platTranslations.h"
#include "testSupport.h"

namespace {

// setLocale sets the Locale parameter at this priority and TearDown unsets it at the same one; if
// the two differed, a case's locale could stay in force for the next case.
const int kTestPriority = 50;

// Built-in texts of the tests, registered before main like a catalogue.
struct TestCatalogue {
  // Runs during static initialisation, so instance() has to work before main and before init is
  // called on the store.
  TestCatalogue() {
    loc::Localize* s = loc::Localize::instance();
    s->add("de", "loctest_both", "Deutsch");
    s->add("de", "loctest_first", "erster");
    // A deliberate duplicate: the second text for the same language and key must lose against
    // "erster".
    s->add("de", "loctest_first", "zweiter");
    s->add("de", "loctest_percent", "100%% sicher");
    s->add("de", "loctest_plural_many", "Dinge");
    s->add("de", "loctest_plural_sing", "Ding");
    s->add("de", "loctest_thread", "Faden");
    s->add("en", "loctest_both", "English");
    // Without a German text of its own, this key shows that a German locale falls through to
    // English.
    s->add("en", "loctest_en_only", "only English");
    s->add("de", "loctest_file_both", "Deutsch");
    s->add("en", "loctest_file_both", "English");
    s->add("en", "loctest_file_en_only", "only English");
    // The percent sign is doubled as in a format string; a raw look-up must give "100% sure".
    s->add("en", "loctest_percent", "100%% sure");
    s->add("en", "loctest_plural_many", "things");
    s->add("en", "loctest_plural_sing", "thing");
    s->add("en", "loctest_thread", "thread");
    s->add("fr", "loctest_plural_many", "choses");
    s->add("fr", "loctest_plural_sing", "chose");
  }
} testCatalogue;

// Passed to init and setDirs where a case wants no directory searched for .po files.
std::vector<plat::String> noDirs;

// Catalogues laid out as the generated ones, registered by the tests that use
// them: their languages are all still to be added when the test begins.
const char* const kLazyKeys[] = {"loctest_lazy_direct", "loctest_lazy_file",
                                 "loctest_lazy_plural_many", "loctest_lazy_plural_sing",
                                 "loctest_lazy_text"};
// The arrays run parallel to kLazyKeys: kLazyDe[2], "Dinge", belongs to kLazyKeys[2],
// "loctest_lazy_plural_many". A new key needs a text at the same position in all six arrays,
// because the catalogue has a single count for them.
const char* const kLazyDe[] = {"Katalog", "Katalogdatei", "Dinge", "Ding", "Text"};
const char* const kLazyEs[] = {"catálogo", "archivo", "cosas", "cosa", "texto"};
const char* const kLazyFr[] = {"catalogue", "fichier", "choses", "chose", "texte"};
const char* const kLazyEn[] = {"catalogue", "catalogue file", "things", "thing", "text"};
// "texto pt" differs from the Spanish "texto", so a text served from the wrong one of these two
// languages fails the comparison.
const char* const kLazyPt[] = {"catálogo", "arquivo", "coisas", "coisa", "texto pt"};
const char* const kLazyZh[] = {"目录", "文件", "东西们", "东西", "文本"};
const unsigned kLazyCount = sizeof(kLazyKeys) / sizeof(kLazyKeys[0]);
// Has static storage, so the address given to addCatalogue stays valid when a language is first
// needed much later.
const loc::Catalogue kLazyCatalogue = {kLazyKeys,
                                       kLazyCount,
                                       {{"de", kLazyDe},
                                        {"es", kLazyEs},
                                        {"fr", kLazyFr},
                                        {"en", kLazyEn},
                                        {"pt", kLazyPt},
                                        {"zh", kLazyZh}}};

// Kept apart from kLazyCatalogue so that none of its languages has been used when the threads
// start. Its count is the literal 1 below, which has to follow the number of keys here.
const char* const kThreadKeys[] = {"loctest_lazy_thread"};
const char* const kThreadDe[] = {"Faden"};
const char* const kThreadEs[] = {"hilo"};
const char* const kThreadFr[] = {"fil"};
const char* const kThreadEn[] = {"thread"};
const char* const kThreadPt[] = {"linha"};
const char* const kThreadZh[] = {"线程"};
const loc::Catalogue kThreadCatalogue = {kThreadKeys,
                                         1,
                                         {{"de", kThreadDe},
                                          {"es", kThreadEs},
                                          {"fr", kThreadFr},
                                          {"en", kThreadEn},
                                          {"pt", kThreadPt},
                                          {"zh", kThreadZh}}};

// Pairs a locale with the text array it must lead to. The locales carry a territory while the
// catalogue has plain languages, so "de_DE" has to find its text through the candidate "de".
struct LazyCase {
  const char* locale;
  const char* const* texts;
};
const LazyCase kLazyCases[] = {{"de_DE", kLazyDe}, {"es_ES", kLazyEs}, {"fr_FR", kLazyFr},
                               {"en_US", kLazyEn}, {"pt_BR", kLazyPt}, {"zh_CN", kLazyZh}};
// Index of "loctest_lazy_text" in kLazyKeys, the last of five; it must move when a key is inserted
// before that one.
const unsigned kLazyText = 4;

class Localize : public ::testing::Test {
protected:
  // The static flag keeps init to one call per process, even when the suite is set up again by a
  // repeated run.
  static void SetUpTestSuite() {
    static bool initialised = false;
    if (!initialised) loc::Localize::instance()->init(noDirs);
    initialised = true;
  }

  void SetUp() override { loctest::LogCapture::instance().clear(); }

  // Undoes what a case may have changed for the whole process. Without setDirs, a later case would
  // still search the temporary directories of an earlier one.
  void TearDown() override {
    loc::localeParam.unsetParam(kTestPriority, true);
    loc::Localize::instance()->setDirs(noDirs);
  }

  // Goes through the parameter and not the store, so a case also tests that a changed setting
  // reaches the process map.
  static void setLocale(const char* value) { loc::localeParam.setParam(value, kTestPriority); }

  // Looks up for raw use, which the final false selects; a text that will be formatted is asked
  // for with true. The result is copied into a std::string, so comparisons are by content and
  // don't depend on the returned pointer.
  static std::string tr(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }

  // Joins the locales of the process map in search order, for example "de_DE,de,en_US,en".
  static std::string candidates() {
    std::string out;
    for (const plat::String& s : loc::TransMap::process()->locales) {
      if (!out.empty()) out += ",";
      out += s.c_str();
    }
    return out;
  }

  loctest::LogCapture& log = loctest::LogCapture::instance();
};

TEST_F(Localize, FirstRegisteredTextWins) {
  EXPECT_STREQ("erster", loc::Localize::instance()->findEntry("de", "loctest_first")->text);
}

TEST_F(Localize, FileTextReplacesBuiltInAndLaterAddChangesNothing) {
  loc::Localize* s = loc::Localize::instance();
  s->add("xx", "loctest_replace", "built-in");
  // The three calls test the ranking: the owned text replaces the earlier built-in one, and the
  // add that follows must not win it back.
  s->addOwned("xx", "loctest_replace", "from file");
  s->add("xx", "loctest_replace", "again");
  const loc::Translation* t = s->findEntry("xx", "loctest_replace");
  ASSERT_NE(nullptr, t);
  EXPECT_STREQ("from file", t->text);
  EXPECT_TRUE(t->owned);
  // Language names are compared by case, so "XX" is not the language "xx".
  EXPECT_EQ(nullptr, s->findEntry("XX", "loctest_replace"));
}

TEST_F(Localize, LocaleChoosesCandidatesAndEnglishIsLastResort) {
  setLocale("de_DE");
  // Each locale is followed by its bare language, giving four candidates, whereas localesString
  // names just the two full locales.
  EXPECT_EQ("de_DE,de,en_US,en", candidates());
  EXPECT_EQ("de_DE:en_US", std::string(loc::Localize::instance()->localesString().c_str()));
  EXPECT_EQ("Deutsch", tr("loctest_both"));
  EXPECT_EQ("only English", tr("loctest_en_only"));
  EXPECT_TRUE(log.has("Locales de_DE:en_US"));

  // The test catalogue has nothing for ja, so both Japanese candidates fail and the English text
  // is reached.
  setLocale("ja_JP");
  EXPECT_EQ("English", tr("loctest_both"));
  EXPECT_EQ("ja_JP,ja,en_US,en", candidates());
}

TEST_F(Localize, SameLocaleAgainNeitherLogsNorRebuilds) {
  setLocale("fr_FR");
  // Has to come after the first setLocale, whose own log lines would otherwise satisfy the
  // searches below.
  log.clear();
  setLocale("fr");  // normalises to the same list
  EXPECT_FALSE(log.has("Locales "));
  EXPECT_FALSE(log.has("TransMap"));
}

TEST_F(Localize, FilesOverrideBuiltInsLaterDirectoriesWin) {
  // A locale of this run's own: the texts a file gave stay in the store after
  // the case (a caller may hold them), so a repeat must not meet them.
  const std::string locale = loctest::uniqueLocale();
  const std::string po = "/strings." + locale + ".po";
  std::string first = loctest::makeTempDir(), second = loctest::makeTempDir();
  // This file gives both keys and the second file gives one. The shared key shows which directory
  // wins; the other shows that the second file doesn't discard what the first one gave.
  loctest::writeFile(first + po,
                     "msgid \"loctest_file_both\"\nmsgstr \"aus erster Datei\"\n\n"
                     "msgid \"loctest_file_en_only\"\nmsgstr \"jetzt Deutsch\"\n");
  loctest::writeFile(second + po, "msgid \"loctest_file_both\"\nmsgstr \"aus zweiter Datei\"\n");
  setLocale(locale.c_str());
  // Asked for before the files are read: the map then holds the English text,
  // which the file's text of the earlier candidate must replace.
  EXPECT_EQ("only English", tr("loctest_file_en_only"));
  std::vector<plat::String> dirs = {plat::String(first.c_str()), plat::String(second.c_str())};
  // No locale is set between this call and the look-ups, so setDirs alone must read the files and
  // bring the process map up to date.
  loc::Localize::instance()->setDirs(dirs);
  EXPECT_EQ("aus zweiter Datei", tr("loctest_file_both"));
  EXPECT_EQ("jetzt Deutsch", tr("loctest_file_en_only"));
  EXPECT_TRUE(log.has("Loaded strings from " + second + po));

  // Re-reading replaces texts even of candidates loaded before; a caller that
  // kept the old text holds a copy.
  plat::String kept(loc::translate("loctest_file_both", nullptr, 0, false));
  // Only the file's content changes; the same directory list is then set again, which must be
  // enough to have it read anew.
  loctest::writeFile(second + po, "msgid \"loctest_file_both\"\nmsgstr \"neu\"\n");
  loc::Localize::instance()->setDirs(dirs);
  EXPECT_EQ("neu", tr("loctest_file_both"));
  EXPECT_STREQ("aus zweiter Datei", kept.c_str());
}

TEST_F(Localize, CandidateIsReadOnceUntilDirectoriesAreSetAgain) {
  std::string dir = loctest::makeTempDir();
  std::vector<plat::String> dirs = {plat::String(dir.c_str())};
  loc::Localize* s = loc::Localize::instance();
  s->setDirs(dirs);
  const std::string locale = loctest::uniqueLocale();
  std::vector<plat::String> cand = {plat::String(locale.c_str())};
  EXPECT_FALSE(s->loadLocales(cand));
  loctest::writeFile(dir + "/strings." + locale + ".po", "msgid \"loctest_k\"\nmsgstr \"v\"\n");
  // The file exists now, but the candidate already counts as read, so nothing is loaded.
  EXPECT_FALSE(s->loadLocales(cand));
  s->setDirs(dirs);
  // The locale isn't among the current candidates, so setDirs makes it readable again without
  // loading it. It takes the explicit loadLocales below to bring the text in.
  EXPECT_EQ(nullptr, s->findEntry(locale.c_str(), "loctest_k"));
  s->setDirs(dirs);
  EXPECT_TRUE(s->loadLocales(cand));
  ASSERT_NE(nullptr, s->findEntry(locale.c_str(), "loctest_k"));
  EXPECT_STREQ("v", s->findEntry(locale.c_str(), "loctest_k")->text);
}

TEST_F(Localize, MissingKeyReturnsTheCallersPointerAndLogs) {
  const char* key = "loctest_no_such_key";
  // Both sides are char pointers, so this compares addresses: the caller gets its own key back and
  // not a copy.
  EXPECT_EQ(key, loc::translate(key, "some/file.cpp", 12, false));
  EXPECT_TRUE(log.has("Missing translation for \"loctest_no_such_key\" (some/file.cpp:12)"));
  log.clear();
  // Without a file name the location is left out of the message, although a line number is given.
  EXPECT_EQ(key, loc::translate(key, nullptr, 12, false));
  EXPECT_TRUE(log.has("Missing translation for \"loctest_no_such_key\""));
  // The streamed text is evaluated only if the check fails, and then there is at least one line to
  // index.
  EXPECT_FALSE(log.has("(")) << log.lines()[0].text;
  log.clear();
  // tryTranslate reports a missing key by returning null and logs nothing.
  EXPECT_EQ(nullptr, loc::tryTranslate(key, false));
  EXPECT_EQ(nullptr, loc::tryTranslate("LOCTEST_BOTH", false));  // keys differ by case
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Localize, FormattedUseReducesPercentOnce) {
  setLocale("en_US");
  EXPECT_EQ("100% sure", tr("loctest_percent"));
  // The second look-up must find the text already reduced and leave it alone.
  EXPECT_EQ("100% sure", tr("loctest_percent"));
  // The key has been used raw above, so asking for it as a format must be fatal. The statement
  // runs in a child process and leaves this one's state untouched.
  EXPECT_DEATH(loc::translate("loctest_percent", nullptr, 0, true),
               "raw == \\(state == TR_RAW\\).*Can't use same string as both raw and formatted - "
               "loctest_percent");
}

TEST_F(Localize, BadUtf8BuiltInTextIsFatal) {
  // The byte c3 opens a two-byte sequence and needs a continuation byte from 80 to bf; "(" is 28,
  // so the text is malformed.
  EXPECT_DEATH(loc::Localize::instance()->add("de", "loctest_bad", "\xc3("),
               "isValidUtf8\\(str\\).*Bad UTF-8 in loctest_bad");
}

TEST_F(Localize, PluralLookup) {
  loc::Localize* s = loc::Localize::instance();
  setLocale("fr_FR");
  // The key is a stem to which "_sing" or "_many" belongs. French takes the singular for 0,
  // whereas German below takes the plural for 0 and the singular for 1.
  EXPECT_STREQ("chose", s->translatePlural("loctest_plural", 0, nullptr, 0));
  EXPECT_STREQ("choses", s->translatePlural("loctest_plural", 2, nullptr, 0));
  setLocale("de_DE");
  EXPECT_STREQ("Dinge", s->translatePlural("loctest_plural", 0, nullptr, 0));
  EXPECT_STREQ("Ding", s->translatePlural("loctest_plural", 1, nullptr, 0));
  const char* key = "loctest_nothing";
  EXPECT_EQ(key, s->translatePlural(key, 1, "f.cpp", 3));
  EXPECT_TRUE(log.has("Missing plural translation for \"loctest_nothing\" (f.cpp:3)"));
}

// Runs before any test here calls a catalogue function: the registration
// objects of the platform's own units have registered all three at start-up.
TEST_F(Localize, PlatformCataloguesRegisterBeforeMain) {
  const char* const keys[] = {"plat_bad_argument", "loc_param_locale", "io_error_endpoint_general"};
  const char* const languages[] = {"de", "es", "fr", "en", "pt", "zh"};
  for (const char* key : keys)
    for (const char* lang : languages)
      EXPECT_NE(nullptr, loc::Localize::instance()->findEntry(lang, key)) << key << " " << lang;
}

TEST_F(Localize, ASecondRegistrationObjectAddsNothing) {
  const loc::Translation* before = loc::Localize::instance()->findEntry("fr", "loc_param_locale");
  ASSERT_NE(nullptr, before);
  // Saved separately because before points at the entry itself, which would show a changed text on
  // both sides of the comparison.
  const char* text = before->text;
  loc::TranslationsInit again;
  (void)again;
  // Addresses are compared because adding an equal text again would pass a comparison by content.
  EXPECT_EQ(before, loc::Localize::instance()->findEntry("fr", "loc_param_locale"));
  EXPECT_EQ(text, before->text);
}

TEST_F(Localize, PlatformCatalogueTexts) {
  plat::registerTranslations();
  io::registerTranslations();
  setLocale("en_US");
  EXPECT_EQ("Invalid endpoint: incorrect % escape", tr("io_error_endpoint_badescape"));
  EXPECT_EQ(
      "Parameters can be turned on with -<param> or off with -<param>=0\n"
      "Values can be specified as -<param> <value>\n"
      "Other valid forms are <param>=<value> -<param>=<value> --<param>=<value>\n"
      "Names are case-insensitive.  Valid parameters are listed below.",
      tr("plat_configuration_param_usage"));
  loc::FormatArg x("x");
  loc::FormatArg* args = &x;
  // This text has a place for an argument, so it is looked up with true and then formatted.
  EXPECT_STREQ("Bad argument 'x'.",
               loc::formatToNew(loc::translate("plat_bad_argument", __FILE__, __LINE__, true), args)
                   .c_str());
  setLocale("de_DE");
  // The first 30 characters are exactly the first sentence, so the rest of the text is left open.
  EXPECT_EQ("Zu verwendendes Gebietsschema.", tr("loc_param_locale").substr(0, 30));
}

// A catalogue's language enters the store when first needed; every way of
// reading or writing that language sees it as if it had been added at once.
TEST_F(Localize, ARegisteredCatalogueIsThereAtTheFirstUseOfEachLanguage) {
  loc::Localize* s = loc::Localize::instance();
  // Set before the catalogue is registered, so the process map in use was built without it.
  setLocale("pt_BR");
  s->addCatalogue(&kLazyCatalogue);
  // Plural look-ups read the language tables, not the map built before.
  EXPECT_STREQ("coisas", s->translatePlural("loctest_lazy_plural", 2, nullptr, 0));
  // Written before first read: the catalogue came first, so its text stays...
  s->add("de", "loctest_lazy_direct", "direct");
  EXPECT_STREQ("Katalog", s->findEntry("de", "loctest_lazy_direct")->text);
  // ...and a file's text replaces it.
  s->addOwned("fr", "loctest_lazy_file", "from a file");
  // By now de and fr have been written to by this case, while es and zh are first needed here, so
  // the loop covers both ways in.
  for (const LazyCase& c : kLazyCases) {
    setLocale(c.locale);
    EXPECT_EQ(c.texts[kLazyText], tr("loctest_lazy_text")) << c.locale;
  }
  setLocale("fr_FR");
  EXPECT_EQ("from a file", tr("loctest_lazy_file"));
  EXPECT_FALSE(log.has("Missing translation"));
  EXPECT_EQ(1u, s->getLanguages().at("zh").count(plat::StrRef("loctest_lazy_text")));
}

// Threads with locales of their own make the first look-ups of their languages
// at the same time.
TEST_F(Localize, FirstLookupsOnSeveralThreadsFindTheirTexts) {
  loc::Localize::instance()->addCatalogue(&kThreadCatalogue);
  const LazyCase cases[] = {{"de_DE", kThreadDe}, {"es_ES", kThreadEs}, {"fr_FR", kThreadFr},
                            {"en_US", kThreadEn}, {"pt_BR", kThreadPt}, {"zh_CN", kThreadZh}};
  // Each thread writes only its own element and the results are read after the joins, so no lock
  // is needed.
  std::string found[sizeof(cases) / sizeof(cases[0])];
  std::vector<std::thread> threads;
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
    threads.emplace_back([&cases, &found, i] {
      // Gives the thread a map of its own until the lambda ends; the text is copied into found
      // before that.
      loc::LocaleSetter setter(cases[i].locale);
      found[i] = loc::translate("loctest_lazy_thread", __FILE__, __LINE__, false);
    });
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
    EXPECT_EQ(cases[i].texts[0], found[i]) << cases[i].locale;
}

// The main thread switches Locale, which rebuilds the process map each time,
// while other threads look texts up in it and make maps of their own: every
// lookup finds one whole map's text. Each switch waits until the readers have
// looked up again since the one before, so that they read throughout.
TEST_F(Localize, LookupsOnOtherThreadsWhileTheProcessMapIsRebuilt) {
  const int kReaders = 3;
  const int kSwitches = 30;
  // Limits each single wait, not the whole case, so that a stuck reader gives a failure instead of
  // a hang.
  const std::chrono::seconds kDeadline(60);
  setLocale("de_DE");  // loaded here: the readers' own maps read no file
  std::mutex m;
  std::condition_variable progressed;
  long lookups = 0;
  bool stop = false;
  std::vector<std::string> wrong;
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; r++)
    readers.emplace_back([&] {
      for (;;) {
        // Either language is right here, since a switch may fall before or after the look-up; only
        // a third text or the bare key is wrong.
        std::string both = loc::translate("loctest_both", __FILE__, __LINE__, false);
        std::string own;
        {
          // The block ends the thread's own map before the next round, so that the look-up of
          // "loctest_both" goes to the process map again.
          loc::LocaleSetter german("de_DE");
          own = loc::translate("loctest_thread", __FILE__, __LINE__, false);
        }
        std::lock_guard<std::mutex> lock(m);
        if (both != "Deutsch" && both != "English") wrong.push_back(both);
        if (own != "Faden") wrong.push_back(own);
        lookups++;
        progressed.notify_all();
        // Checked after the round has been recorded, so each reader completes at least one.
        if (stop) return;
      }
    });
  bool stalled = false;
  for (int i = 0; i < kSwitches && !stalled; i++) {
    long before;
    {
      std::lock_guard<std::mutex> lock(m);
      // Read before the switch, so the wait below needs a round that was counted after this point.
      before = lookups;
    }
    // Starts with en_US because de_DE is already set, so every step is a real change. The mutex
    // isn't held here, which lets the readers run on during the rebuild.
    setLocale(i % 2 ? "de_DE" : "en_US");
    std::unique_lock<std::mutex> lock(m);
    stalled = !progressed.wait_for(lock, kDeadline, [&] { return lookups > before; });
  }
  {
    std::lock_guard<std::mutex> lock(m);
    stop = true;
  }
  // After the joins nobody else touches wrong, so the checks below read it without the mutex.
  for (std::thread& t : readers) t.join();
  EXPECT_FALSE(stalled) << "the readers stopped looking up";
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong texts, first: " << wrong.front();
  EXPECT_FALSE(log.has("Missing translation"));
}

TEST_F(Localize, ThreadMapHidesProcessMapUntilDestroyed) {
  setLocale("en_US");
  {
    loc::LocaleSetter german("de_DE");
    EXPECT_EQ("Faden", tr("loctest_thread"));
    EXPECT_STREQ("de_DE", loc::currentLocales().c_str());
    {
      // A null locale takes over the name of the enclosing setter, here the German one.
      loc::LocaleSetter inherit(nullptr);
      EXPECT_STREQ(german.name.c_str(), inherit.name.c_str());
      EXPECT_EQ("Faden", tr("loctest_thread"));
    }
  }
  EXPECT_EQ("thread", tr("loctest_thread"));
  EXPECT_STREQ("en_US", loc::currentLocales().c_str());
  // With no setter in scope, current() still gives an object, and its name is "C".
  EXPECT_STREQ("C", loc::LocaleSetter::current()->name.c_str());
}

TEST_F(Localize, OutOfOrderDestructionIsFatal) {
  // The newer object is the thread's current one, so deleting the older one first breaks the stack
  // order and fails the check. The objects left over exist only in the child process.
  EXPECT_DEATH(
      {
        loc::TransMap* outer = new loc::TransMap();
        new loc::TransMap();
        delete outer;
      },
      "thrInst == this");
  EXPECT_DEATH(
      {
        loc::LocaleSetter* outer = new loc::LocaleSetter(nullptr);
        new loc::LocaleSetter(nullptr);
        delete outer;
      },
      "thrInst == this");
}

}  // namespace
