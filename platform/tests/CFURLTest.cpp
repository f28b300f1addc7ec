/*
 * Checks which texts CFURLCreateWithString accepts, that an accepted URL gives its text back
 * unchanged, and which scheme it reports.
 */
#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

namespace {

// The caller owns the result, which is null for a refused text. The string's own reference is
// dropped here, since the URL does not take it over.
CFURLRef urlOf(const char* text) {
  CFStringRef s = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithString(nullptr, s, nullptr);
  if (s) CFRelease(s);
  return url;
}

}  // namespace

TEST(CFURL, ValidUrlsKeepTheirTextAndScheme) {
  struct Case {
    const char* text;
    // Null for a relative reference, which has no scheme.
    const char* scheme;
  } cases[] = {
      {"https://example.invalid/a?b=c#d", "https"},
      {"mailto:someone@example.invalid", "mailto"},
      {"relative/path", nullptr},
  };
  for (const Case& c : cases) {
    CFURLRef url = urlOf(c.text);
    ASSERT_NE(nullptr, url) << c.text;
    EXPECT_EQ(CFURLGetTypeID(), CFGetTypeID(url));
    char buf[128];
    ASSERT_TRUE(CFStringGetCString(CFURLGetString(url), buf, sizeof buf, kCFStringEncodingUTF8));
    EXPECT_STREQ(c.text, buf);
    CFStringRef scheme = CFURLCopyScheme(url);
    if (c.scheme) {
      ASSERT_NE(nullptr, scheme) << c.text;
      ASSERT_TRUE(CFStringGetCString(scheme, buf, sizeof buf, kCFStringEncodingUTF8));
      EXPECT_STREQ(c.scheme, buf);
      CFRelease(scheme);
    } else {
      EXPECT_EQ(nullptr, scheme) << c.text;
    }
    CFRelease(url);
  }
}

TEST(CFURL, InvalidTextsGiveNoUrl) {
  // In turn: spaces, a space in the path, an unclosed IPv6 bracket, and a percent sign without two
  // hex digits.
  for (const char* text : {"not a valid url", "http://host/a b", "http://[::1", "%zz"})
    EXPECT_EQ(nullptr, urlOf(text)) << text;
  EXPECT_EQ(nullptr, CFURLCreateWithString(nullptr, nullptr, nullptr));
}
