/*
 * Checks that the preferred languages and the current locale reported by CoreFoundation follow the
 * locale environment variables, and that loc turns those preferences into a list of locale names.
 * A table case first builds an Environment, then queries through preferredNow or systemLocalesNow,
 * which flatten the answer into one comma-separated string that is easy to compare. The
 * environment belongs to the whole process, so each case relies on the previous Environment having
 * been destroyed before it starts.
 */
#include <gtest/gtest.h>

#include <CoreFoundation/CoreFoundation.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "loc/systemLocale.h"
#include "testSupport.h"

namespace {

// LC_MESSAGES is listed although no case sets it: it has to be cleared, or a value from the
// machine running the tests would leak into the results.
const char* const kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the locale variables for one case and restores them afterwards.
class Environment {
public:
  // A null argument leaves its variable unset, which is not the same as setting it to "".
  Environment(const char* language, const char* lcAll, const char* lang) {
    for (const char* v : kVariables) {
      const char* value = getenv(v);
      // The value is copied before unsetenv, after which the pointer from getenv may no longer be
      // valid. An unset variable is saved as "" too, so had_ keeps the two cases apart.
      saved_.push_back(value ? value : "");
      had_.push_back(value != nullptr);
      unsetenv(v);
    }
    if (language) setenv("LANGUAGE", language, 1);
    if (lcAll) setenv("LC_ALL", lcAll, 1);
    if (lang) setenv("LANG", lang, 1);
  }
  ~Environment() {
    for (size_t i = 0; i < saved_.size(); i++) {
      if (had_[i])
        setenv(kVariables[i], saved_[i].c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
  }

private:
  // Both vectors run parallel to kVariables; the destructor pairs them by index.
  std::vector<std::string> saved_;
  std::vector<bool> had_;
};

std::string utf8(CFTypeRef s) {
  char buf[256];
  if (!s || CFGetTypeID(s) != CFStringGetTypeID() ||
      !CFStringGetCString(static_cast<CFStringRef>(s), buf, sizeof(buf), kCFStringEncodingUTF8))
    return "<none>";
  return buf;
}

// The Copy function passes ownership of the array to the caller, while its elements are only
// borrowed; utf8 copies their text before the release.
std::string preferredNow() {
  CFArrayRef a = CFLocaleCopyPreferredLanguages();
  std::string out;
  for (CFIndex i = 0; i < CFArrayGetCount(a); i++) {
    if (i) out += ",";
    out += utf8(CFArrayGetValueAtIndex(a, i));
  }
  CFRelease(a);
  return out;
}

// Uses a newly copied preference array for each call, not the one fetched once per process, so
// that every case sees its own environment.
std::string systemLocalesNow() {
  CFArrayRef a = CFLocaleCopyPreferredLanguages();
  std::vector<plat::String> list;
  loc::systemLocalesFrom(a, list);
  CFRelease(a);
  std::string out;
  for (const plat::String& s : list) {
    if (!out.empty()) out += ",";
    out += s.c_str();
  }
  return out;
}

// In the first case LANGUAGE supplies the preferences, "fr_CA:en" becoming "fr-CA,en", while
// LC_ALL supplies the current locale, "de_DE.UTF-8" losing its codeset. Empty entries
// ("zh-Hans::es") and entries that are not valid UTF-8 are expected to be dropped without losing
// their neighbours. LC_ALL "C" outranks LANG "de_DE", so both results are empty.
TEST(SystemLocale, PreferencesComeFromTheEnvironmentWithTheirRegion) {
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lang;
    const char* preferred;
    const char* current;
  } cases[] = {
      {"fr_CA:en", "de_DE.UTF-8", nullptr, "fr-CA,en", "de_DE"},
      {nullptr, nullptr, "pt_BR.UTF-8@x", "pt-BR", "pt_BR"},
      {nullptr, "C", "de_DE", "", ""},
      {nullptr, nullptr, nullptr, "", ""},
      {"zh-Hans::es", nullptr, "de_DE", "zh-Hans,es", "de_DE"},
      {"\xff\xfe:de", nullptr, "es_ES", "de", "es_ES"},
      // gettext ignores LANGUAGE while the messages locale is C.
      {"fr", nullptr, "C", "", ""},
      {"fr", "POSIX", "de_DE", "", ""},
      {"fr", nullptr, nullptr, "", ""},
      {"fr", nullptr, "C.UTF-8", "fr", ""},
  };
  for (const Case& c : cases) {
    Environment env(c.language, c.lcAll, c.lang);
    EXPECT_EQ(c.preferred, preferredNow()) << c.preferred;
    CFLocaleRef current = CFLocaleCopyCurrent();
    EXPECT_EQ(c.current, utf8(CFLocaleGetIdentifier(current))) << c.preferred;
    CFRelease(current);
  }
}

TEST(SystemLocale, IdentifiersAndComponents) {
  CFStringRef canonical =
      CFLocaleCreateCanonicalLanguageIdentifierFromString(kCFAllocatorDefault, CFSTR("ZH_hans_cn"));
  EXPECT_EQ("zh-Hans-CN", utf8(canonical));
  CFDictionaryRef parts =
      CFLocaleCreateComponentsFromLocaleIdentifier(kCFAllocatorDefault, canonical);
  EXPECT_EQ("zh", utf8(CFDictionaryGetValue(parts, kCFLocaleLanguageCode)));
  EXPECT_EQ("Hans", utf8(CFDictionaryGetValue(parts, kCFLocaleScriptCode)));
  EXPECT_EQ("CN", utf8(CFDictionaryGetValue(parts, kCFLocaleCountryCode)));
  CFRelease(parts);
  CFRelease(canonical);

  // An identifier that does not parse is expected to give an empty dictionary, not null, so it is
  // counted and released like any other.
  CFDictionaryRef none =
      CFLocaleCreateComponentsFromLocaleIdentifier(kCFAllocatorDefault, CFSTR("1x"));
  EXPECT_EQ(0, CFDictionaryGetCount(none));
  CFRelease(none);
}

// In the first case the first language, fr, joins the region of de_DE to give fr_DE; then fr-CA
// becomes fr_CA and the bare en gains a region as en_US. In the third, seven languages go in and
// five names come out.
TEST(SystemLocale, SystemListCombinesFirstLanguageWithTheRegion) {
  if (!loctest::buildTestLocales()) GTEST_SKIP() << "localedef could not build the test locales";
  struct Case {
    const char* language;
    const char* lcAll;
    const char* expected;
  } cases[] = {
      // fr_DE exists as a test locale, so the first entry is there.
      {"fr-CA:en", "de_DE.UTF-8", "fr_DE,fr_CA,en_US"},
      // No such locale for the combination: it is left out.
      {"en-GB:de", "de_DE.UTF-8", "en_GB,de_DE"},
      {"de:fr:es:it:nl:pt:sv", nullptr, "de_DE,fr_FR,es_ES,it_IT,nl_NL"},
      {"zh-Hans", nullptr, "zh_CN"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // C.UTF-8 names no region and, unlike C, lets LANGUAGE count.
    Environment env(c.language, c.lcAll, "C.UTF-8");
    EXPECT_EQ(c.expected, systemLocalesNow()) << (c.language ? c.language : "");
  }
}

TEST(SystemLocale, PickBindsTheFirstUsableEntry) {
  if (!loctest::buildTestLocales()) GTEST_SKIP() << "localedef could not build the test locales";
  // pickSystemLocale reads the preferences fetched once per process; whatever
  // they are, the record is bound to something the C library accepts.
  loc::ResolvedLocale rec("unset", -1);
  std::vector<plat::String> list;
  loc::pickSystemLocale(rec, list);
  // The record was constructed with -1, so finding it here would mean that nothing was bound.
  EXPECT_NE(-1, rec.codeset);
  EXPECT_FALSE(rec.name.empty());
}

}  // namespace
