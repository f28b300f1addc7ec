/*
 * Feeds .po text to the parser, the string unescaper and the loaders for files and built-in
 * resources, and checks both what reaches the translation store and what is logged. The parser
 * files each entry under the language it is given and goes on after an error, so most inputs pair
 * broken lines with the entries that must survive them. Store, log and resource cache last for the
 * whole process; cases therefore use languages and resource names of their own and clear the log
 * before the calls whose messages they check.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "loc/Localize.h"
#include "loc/poFile.h"
#include "os/nsUtil.h"
#include "plat/Exception.h"
#include "plat/fileOps.h"
#include "plat/resource.h"
#include "rdr/MemInStream.h"
#include "testSupport.h"

namespace {

using namespace std::string_literals;

// The parser puts this before the line number in its messages, as in "test.po:2 Expected msgstr".
const char kLabel[] = "test.po";
// The expected message for an oversized file spells this limit out as 4194304, so the two have to
// change together.
const int kMax = plat::kMaxTranslationResourceSize;

struct Entry {
  const char* key;
  const char* text;
};

struct Case {
  const char* name;
  // Inputs with a NUL are written with the s suffix. A plain literal would be converted only up to
  // its first NUL, and the parser would never see the rest.
  std::string input;  // NUL bytes included
  std::vector<Entry> stored;
  std::vector<const char*> messages;  // each logged once, in any order
};

// Every case parses into a language of its own, so the stored entries are exactly its own.
TEST(PoFile, Inputs) {
  const Case cases[] = {
      {"header and two entries",
       "# comment\nmsgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
       "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"\n",
       {{"a", "A"}, {"b", "B"}},
       {}},
      {"continuations joined",
       "msgid \"k\"\nmsgstr \"one \"\n\"two \"\n\"three\"\n",
       {{"k", "one two three"}},
       {}},
      {"escapes in the key",
       "msgid \"q\\\"t\\tx\"\nmsgstr \"v\\n\\\\\"\n",
       {{"q\"t\tx", "v\n\\"}},
       {}},
      {"CR dropped, no final LF", "msgid \"k\"\r\nmsgstr \"v\"", {{"k", "v"}}, {}},
      {"bad escape keeps text read before",
       "msgid \"k\"\nmsgstr \"ab\\x41\"\n\n",
       {{"k", "ab"}},
       {"test.po:2 Invalid escape code"}},
      {"entries without empty line",
       "msgid \"a\"\nmsgstr \"A\"\nmsgid \"b\"\nmsgstr \"B\"\n",
       {{"a", "A"}},
       {"test.po:3 Bad command or string", "test.po:4 Bad command or string"}},
      {"empty line inside entry",
       "msgid \"k\"\n\nmsgstr \"v\"\n\n",
       {{"k", "v"}},
       {"test.po:2 Expected msgstr"}},
      {"last entry lacks msgstr",
       "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\n",
       {{"a", "A"}},
       {"test.po:5 Expected msgstr"}},
      {"msgstr first", "msgstr \"v\"\n", {}, {"test.po:1 Expected msgid"}},
      {"context keyword refused",
       "msgctxt \"c\"\nmsgid \"k\"\nmsgstr \"v\"\n",
       {{"k", "v"}},
       {"test.po:1 Expected msgid"}},
      {"no blank after keyword", "msgid\"k\"\n", {}, {"test.po:1 Bad command or string"}},
      {"junk before",
       "msgid x\"k\"\n",
       {},
       {"test.po:1 Junk preceding string data", "test.po:2 Expected msgstr"}},
      {"junk after",
       "msgid \"k\" x\nmsgstr \"v\"\n",
       {{"k", "v"}},
       {"test.po:1 Junk following string data"}},
      {"keyword with blanks only",
       "msgid   \nmsgstr \"v\"\n",
       {},
       {"test.po:1 Junk following string data"}},
      {"missing terminator",
       "msgid \"k\nmsgid \"x\"\nmsgstr \"v\"\n",
       {{"x", "v"}},
       {"test.po:1 Missing terminator", "test.po:2 Expected msgstr"}},
      // An entry that never gets its msgstr is dropped when the next msgid comes,
      // so no text is filed under another entry's key.
      {"plural forms entry dropped",
       "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"Datei\"\nmsgstr[1] \"Dateien\"\n\n"
       "msgid \"gamma\"\nmsgstr \"Gamma\"\n",
       {{"gamma", "Gamma"}},
       {"test.po:2 Expected msgstr", "test.po:3 Expected msgstr", "test.po:4 Expected msgstr",
        "test.po:5 Expected msgstr", "test.po:6 Expected msgstr"}},
      {"msgid after an unfinished entry",
       "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"B\"\n",
       {{"b", "B"}},
       {"test.po:2 Expected msgstr", "test.po:3 Expected msgstr"}},
      {"fuzzy entries skipped",
       "#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
       "#: a.c:1\n#, fuzzy, c-format\n#| msgid \"old %s\"\nmsgid \"beta %s\"\nmsgstr \"Beta "
       "%s\"\n\n"
       "#, c-format\nmsgid \"delta %s\"\nmsgstr \"Delta %s\"\n\n"
       "#, no-fuzzy-thing\nmsgid \"eta\"\nmsgstr \"Eta\"\n",
       {{"delta %s", "Delta %s"}, {"eta", "Eta"}},
       {}},
      {"escape at end",
       "msgid \"k\\",
       {},
       {"test.po:1 Invalid escape at end", "test.po:2 Expected msgstr"}},
      {"bad UTF-8 repaired",
       "msgid \"k\"\nmsgstr \"a\xff\"\n",
       {{"k", "a\xef\xbf\xbd"}},
       {"test.po:2 Bad UTF-8 (k) for '"}},
      {"empty msgstr stores nothing", "msgid \"k\"\nmsgstr \"\"\n", {}, {}},
      // A NUL ends the line for the parse, as before: what the file gives stays,
      // and the cut is said with its line.
      {"NUL after the text",
       "msgid \"k\"\nmsgstr \"v\"\0 trailing\n"s,
       {{"k", "v"}},
       {"test.po:2 NUL byte: the rest of the line is ignored"}},
      {"NUL inside the text",
       "msgid \"k\"\nmsgstr \"ab\0cd\"\n\nmsgid \"m\"\nmsgstr \"M\"\n"s,
       {{"k", "ab"}, {"m", "M"}},
       {"test.po:2 NUL byte: the rest of the line is ignored", "test.po:2 Missing terminator"}},
      {"NUL and bad UTF-8 on one line",
       "msgid \"k\"\nmsgstr \"a\xff\"\0\n"s,
       {{"k", "a\xef\xbf\xbd"}},
       {"test.po:2 NUL byte: the rest of the line is ignored", "test.po:2 Bad UTF-8 (k) for '"}},
  };
  loctest::LogCapture& log = loctest::LogCapture::instance();
  loc::Localize* store = loc::Localize::instance();
  int n = 0;
  for (const Case& c : cases) {
    std::string lang = "po" + std::to_string(n++);
    log.clear();
    // The size is passed explicitly so that bytes after a NUL reach the parser too.
    rdr::MemInStream in(c.input.data(), static_cast<int>(c.input.size()));
    loc::parsePo(in, kLabel, lang.c_str(), store);
    const loc::Localize::Languages& langs = store->getLanguages();
    auto table = langs.find(lang.c_str());
    // A language for which nothing was stored may have no table at all, which counts as zero
    // entries.
    size_t count = table == langs.end() ? 0 : table->second.size();
    // Together with the look-ups below, the equal count shows that nothing beyond the expected
    // entries was stored.
    EXPECT_EQ(c.stored.size(), count) << c.name;
    for (const Entry& e : c.stored) {
      const loc::Translation* t = store->findEntry(lang.c_str(), e.key);
      if (!t) {
        // Records the failure and goes on, where a fatal check would end the test and skip the
        // remaining inputs.
        ADD_FAILURE() << c.name << ": " << e.key << " not stored";
        continue;
      }
      EXPECT_STREQ(e.text, t->text) << c.name;
    }
    // The number of lines is compared as well as each message, so an unexpected extra message
    // fails the case. An expected text may be just a part of its line, as with the bad UTF-8
    // messages that stop at the opening quote.
    EXPECT_EQ(c.messages.size(), log.lines().size()) << c.name;
    for (const char* m : c.messages) EXPECT_EQ(1, log.count(m)) << c.name << ": " << m;
  }
}

TEST(PoFile, EmptyTranslationKeepsTheBuiltInText) {
  loc::Localize* store = loc::Localize::instance();
  store->add("pe", "potest_builtin", "built-in");
  const char input[] = "msgid \"potest_builtin\"\nmsgstr \"\"\n";
  // One less than the array size, because the terminating NUL would otherwise be parsed as part of
  // the input.
  rdr::MemInStream in(input, sizeof(input) - 1);
  loc::parsePo(in, kLabel, "pe", store);
  // An empty msgstr means untranslated, so it must not replace the text that was there.
  EXPECT_STREQ("built-in", store->findEntry("pe", "potest_builtin")->text);
}

TEST(PoFile, UnescapeErrors) {
  struct Case {
    const char* text;
    const char* result;  // appended before the error or in full
    const char* error;   // null: no error
  } cases[] = {
      {"  \"a\\'b\\?\\a\\b\\f\\v\\r\"", "a'b?\a\b\f\v\r", nullptr},
      {"\"\"", "", nullptr},
      {"\"ab\\q\"", "ab", "Invalid escape code"},
      {"", "", "Junk following string data"},
      {"x\"a\"", "", "Junk preceding string data"},
      {"\"a\"b", "a", "Junk following string data"},
      {"\"abc", "abc", "Missing terminator"},
      {"\"a\\", "a", "Invalid escape at end"},
      {"\"\xe4\xb8\xad\"", "\xe4\xb8\xad", nullptr},
  };
  for (const auto& c : cases) {
    // Fresh for each input, because unescapePoString appends to it.
    plat::DString out;
    std::string error;
    try {
      // Text is appended as it is read, so what came before an error is still in out after the
      // throw: "ab\q" leaves "ab" and reports the invalid escape.
      loc::unescapePoString(c.text, out);
    } catch (plat::Exception& e) {
      error = e.str();
    }
    // A null error becomes an empty string here, which matches only if nothing was thrown.
    EXPECT_EQ(c.error ? c.error : "", error) << c.text;
    EXPECT_STREQ(c.result, out.c_str()) << c.text;
  }
}

TEST(PoFile, LoadFileChecksTheLocaleAndReportsUnreadableFiles) {
  loctest::LogCapture& log = loctest::LogCapture::instance();
  loc::Localize* store = loc::Localize::instance();
  std::string dir = loctest::makeTempDir();
  loctest::writeFile(dir + "/strings.pf_PF.po", "msgid \"k\"\nmsgstr \"v\"\n");
  // This file exists under the refused spelling, so the false result for "pf-PF" must come from
  // the check of the locale name and not from a missing file.
  loctest::writeFile(dir + "/strings.pf-PF.po", "msgid \"k\"\nmsgstr \"v\"\n");
  log.clear();
  EXPECT_FALSE(loc::loadPoFile(dir.c_str(), "pf-PF", store));
  EXPECT_FALSE(loc::loadPoFile(dir.c_str(), "../pf_PF", store));
  // A well-formed locale without a file is an ordinary case: the result is false and, as the next
  // line checks, nothing is logged.
  EXPECT_FALSE(loc::loadPoFile(dir.c_str(), "pf_XX", store));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(loc::loadPoFile(dir.c_str(), "pf_PF", store));
  EXPECT_STREQ("v", store->findEntry("pf_PF", "k")->text);
  EXPECT_TRUE(log.has("Loaded strings from " + dir + "/strings.pf_PF.po"));

  // A file that cannot be read ends with one line; what came before stays. An
  // empty one is refused as one in the wrapper is (getResource).
  struct Ended {
    const char* locale;
    std::string content;
    int64_t size;  // padded to it when larger than the content
    const char* why;
    std::vector<Entry> stored;
  } ended[] = {
      {"pl_PL",
       "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"" + std::string(300000, 'x') + "\"\n",
       0,
       "",
       {{"a", "A"}}},
      {"pe_PE", "", 0, "the file is empty", {}},
      {"pz_PZ",
       "msgid \"a\"\nmsgstr \"A\"\n",
       int64_t(kMax) + 1,
       "the file is 4194305 bytes, more than the 4194304 allowed",
       {}},
  };
  // The three files fail at different points. The overlong line of pl_PL is met while parsing, so
  // the entry before it stays. The empty pe_PE and the pz_PZ file, one byte over the limit, are
  // refused as a whole, so even the valid first entry of pz_PZ must not be stored.
  for (const Ended& c : ended) {
    SCOPED_TRACE(c.locale);
    const std::string path = dir + "/strings." + c.locale + ".po";
    loctest::writeFile(path, c.content);
    if (c.size > 0) {
      // Extends the file to the wanted size with zero bytes, so the test doesn't have to write
      // four megabytes itself.
      ASSERT_EQ(0, truncate(path.c_str(), c.size));
    }
    log.clear();
    EXPECT_FALSE(loc::loadPoFile(dir.c_str(), c.locale, store));
    // With an empty why, as for pl_PL, this matches the start of the line and leaves the reason
    // open.
    EXPECT_EQ(1, log.count("Error loading strings from " + path + ": " + c.why));
    EXPECT_FALSE(log.has("Loaded strings"));
    for (const Entry& e : c.stored) {
      const loc::Translation* t = store->findEntry(c.locale, e.key);
      ASSERT_NE(nullptr, t) << e.key;
      EXPECT_STREQ(e.text, t->text);
    }
    if (c.stored.empty()) {
      // Each of these files has a locale of its own, so an "a" found here could only come from the
      // refused file.
      EXPECT_EQ(nullptr, store->findEntry(c.locale, "a"));
    }
  }
}

TEST(PoFile, BuiltInResourcesAndTheirCache) {
  loc::Localize* store = loc::Localize::instance();
  // Resources stay registered for the life of the process: a fresh name each run.
  const std::string locale = loctest::uniqueLocale();
  const std::string resource = "strings." + locale + ".po";
  // Asking for the name before it is registered must not keep the later registration from being
  // found.
  EXPECT_EQ(nullptr, plat::getResource(resource.c_str(), nullptr, kMax).data);
  // Static because getResource hands out this very address later, as the comparison below shows,
  // so the bytes have to outlive the test.
  static const char po[] = "msgid \"k\"\nmsgstr \"from resource\"\n";
  plat::addResource(resource.c_str(), sizeof(po) - 1, reinterpret_cast<const unsigned char*>(po));
  plat::Buf b = plat::getResource(resource.c_str(), nullptr, kMax);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(po), b.data);
  EXPECT_EQ(static_cast<int>(sizeof(po) - 1), b.size);

  loctest::LogCapture::instance().clear();
  EXPECT_TRUE(loc::loadPoResource(locale.c_str(), store));
  EXPECT_STREQ("from resource", store->findEntry(locale.c_str(), "k")->text);
  EXPECT_TRUE(
      loctest::LogCapture::instance().has("Loaded strings from built-in resource " + resource));
  EXPECT_FALSE(loc::loadPoResource("pq_PQ", store));
}

// The bundle's resource directory of the test binary lies in the build tree;
// the files made here are removed again.
TEST(PoFile, ResourcesAreReadFromDiskOnceAndMissingOnesAgain) {
  const char* dir = os::getResourcePath();
  if (!dir) GTEST_SKIP() << "no resource directory";
  // The topmost directory made here, so that it goes again at the end.
  std::string made;
  // Walks up from the wanted directory until a path exists, keeping the last one that didn't. If
  // only "/b" exists of "/b/t/res", made becomes "/b/t"; if the directory is there already, made
  // stays empty. This must run before the directories are created.
  for (std::string d = dir; !d.empty() && !plat::pathExists(d.c_str());
       d = d.substr(0, d.rfind('/')))
    made = d;
  plat::mkDirRecursive(dir, false, false);
  // What was read stays cached for the life of the process: fresh names each run.
  static int run = 0;
  // The process id separates runs of the binary, and the counter separates repeats within one
  // process.
  std::string stem = "loctest-" + std::to_string(getpid()) + "-" + std::to_string(run++);
  std::string name = stem + ".txt", empty = stem + ".empty";
  std::string path = std::string(dir) + "/" + name, emptyPath = std::string(dir) + "/" + empty;

  // The miss must not be remembered, since the same name has to be found once the file is written.
  EXPECT_EQ(nullptr, plat::getResource(name.c_str(), nullptr, kMax).data);
  loctest::writeFile(path, "abc");
  plat::Buf first = plat::getResource(name.c_str(), nullptr, kMax);
  ASSERT_NE(nullptr, first.data);
  EXPECT_EQ("abc", std::string(reinterpret_cast<const char*>(first.data), first.size));

  loctest::writeFile(path, "changed");
  plat::Buf second = plat::getResource(name.c_str(), nullptr, kMax);
  // The same address and the size 3 show that the cached "abc" is returned; reading the changed
  // file would give 7 bytes.
  EXPECT_EQ(first.data, second.data);
  EXPECT_EQ(3, second.size);

  loctest::writeFile(emptyPath, "");
  // An empty file is treated like a missing one, with null data and size 0.
  EXPECT_EQ(nullptr, plat::getResource(empty.c_str(), nullptr, kMax).data);
  EXPECT_EQ(0, plat::getResource(empty.c_str(), nullptr, kMax).size);

  plat::tryFileRemove(path.c_str());
  plat::tryFileRemove(emptyPath.c_str());
  // Runs only if the test made the directory, so a resource directory that was there before is
  // kept.
  if (!made.empty()) plat::tryRmDir(made.c_str(), true);
}

}  // namespace
