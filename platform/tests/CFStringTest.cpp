/*
 * Checks CFString creation, conversion, comparison and constant strings, and the retain counts,
 * equality and hashes of CF objects. Most tests create a string from C text, read it back or
 * compare it, and release it themselves. Constant strings are compared by pointer and are not
 * released, as the tests did not create them.
 */
#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// A failed conversion comes back as a text of its own, so it shows up in the comparison's message.
// The buffer limits the UTF-8 form to 255 bytes and the terminator.
std::string utf8Of(CFStringRef s) {
  char buf[256];
  if (!CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8)) return "<failed>";
  return buf;
}

}  // namespace

TEST(CFString, RoundTripsUtf8AndCountsUtf16Units) {
  // Seven bytes make four UTF-16 units: one for the a, one for the two-byte sequence and two for
  // the four-byte sequence.
  CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, "a\xC3\xA9\xF0\x9F\x98\x80",
                                            kCFStringEncodingUTF8);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(4, CFStringGetLength(s));  // a, e-acute, surrogate pair
  EXPECT_EQ("a\xC3\xA9\xF0\x9F\x98\x80", utf8Of(s));
  EXPECT_EQ(CFStringGetTypeID(), CFGetTypeID(s));
  CFRelease(s);
}

TEST(CFString, RefusesInvalidBytesAndNull) {
  // The byte FF occurs nowhere in UTF-8. The pair in the last check is valid UTF-8 but lies
  // outside 7-bit ASCII, so there it is the encoding argument that makes it fail.
  EXPECT_EQ(nullptr, CFStringCreateWithCString(nullptr, "a\xFF", kCFStringEncodingUTF8));
  EXPECT_EQ(nullptr, CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8));
  EXPECT_EQ(nullptr, CFStringCreateWithCString(nullptr, "\xC3\xA9", kCFStringEncodingASCII));
}

TEST(CFString, GetCStringFailsWhenTheBufferIsTooSmall) {
  CFStringRef s = CFStringCreateWithCString(nullptr, "abcd", kCFStringEncodingUTF8);
  // Four characters need five bytes with the terminator, so this is one short. The x filling
  // proves that the failing call itself empties the buffer.
  char buf[4] = {'x', 'x', 'x', 'x'};
  EXPECT_FALSE(CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8));
  EXPECT_EQ('\0', buf[0]);
  char fits[5];
  EXPECT_TRUE(CFStringGetCString(s, fits, sizeof fits, kCFStringEncodingUTF8));
  EXPECT_STREQ("abcd", fits);
  CFRelease(s);
}

TEST(CFString, MaximumSizeCoversEveryUtf16Unit) {
  CFStringRef s =
      CFStringCreateWithCString(nullptr, "\xE2\x82\xAC\xE2\x82\xAC", kCFStringEncodingUTF8);
  // Each euro sign is one UTF-16 unit but three UTF-8 bytes, so length 2 needs room for at least
  // 6. The function sees just the length, not the text, and may return more.
  CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8);
  EXPECT_GE(size, 6);
  CFRelease(s);
}

TEST(CFString, ConstantStringsAreSharedPerText) {
  CFStringRef a = CFSTR("key");
  EXPECT_EQ(a, CFSTR("key"));
  EXPECT_EQ("key", utf8Of(a));
}

// Threads asking at once for constant strings that do not exist yet all get
// the same one per text.
TEST(CFString, ConstantStringsMadeFromManyThreadsAtOnceAreShared) {
  const int kTexts = 64, kThreads = 8, kRounds = 20;
  // Static, so that the bytes outlive the test, as the literals behind CFSTR do.
  static char texts[kTexts][16];
  for (int i = 0; i < kTexts; ++i) snprintf(texts[i], sizeof texts[i], "constant %d", i);
  // One row per thread, sized before the threads start: no two threads write the same element, so
  // no lock is needed, and the rows are read after the joins.
  std::vector<std::vector<CFStringRef>> got(kThreads, std::vector<CFStringRef>(kTexts));
  std::atomic<int> ready(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // A starting gate: the threads spin until all eight have arrived, so that their first
      // requests overlap while the strings are still new.
      ++ready;
      while (ready < kThreads) std::this_thread::yield();
      for (int r = 0; r < kRounds; ++r)
        for (int i = 0; i < kTexts; ++i) {
          // Each thread walks the texts from its own starting point.
          int k = (i + t * kTexts / kThreads) % kTexts;
          // The starting points lie 64 / 8 = 8 texts apart, so thread 3 begins at text 24 and
          // wraps round after text 63.
          CFStringRef s = __CFStringMakeConstantString(texts[k]);
          // The first round records the pointer. A different one in a later round turns the entry
          // to null, which stays null and fails the checks after the joins.
          if (r == 0)
            got[t][k] = s;
          else if (s != got[t][k])
            got[t][k] = nullptr;
        }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kTexts; ++i) {
    ASSERT_NE(nullptr, got[0][i]) << texts[i];
    EXPECT_EQ(texts[i], utf8Of(got[0][i]));
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(got[0][i], got[t][i]) << texts[i];
  }
}

TEST(CFString, CompareHonoursCaseAndNumericFlags) {
  // Without flags the characters decide: A sorts before a, and file10 before file9 because 1 is
  // below 9. The numeric flag compares 10 with 9 and turns that result round.
  struct Case {
    const char* a;
    const char* b;
    CFStringCompareFlags flags;
    CFComparisonResult expected;
  } cases[] = {
      {"abc", "abd", 0, kCFCompareLessThan},
      {"ABC", "abc", 0, kCFCompareLessThan},
      {"ABC", "abc", kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"file10", "file9", 0, kCFCompareLessThan},
      {"file10", "file9", kCFCompareNumerically, kCFCompareGreaterThan},
  };
  for (const Case& c : cases) {
    CFStringRef a = CFStringCreateWithCString(nullptr, c.a, kCFStringEncodingUTF8);
    CFStringRef b = CFStringCreateWithCString(nullptr, c.b, kCFStringEncodingUTF8);
    EXPECT_EQ(c.expected, CFStringCompare(a, b, c.flags)) << c.a << " vs " << c.b;
    CFRelease(a);
    CFRelease(b);
  }
}

TEST(CFBase, RetainAndReleaseBalance) {
  CFStringRef s = CFStringCreateWithCString(nullptr, "x", kCFStringEncodingUTF8);
  // The checks are relative to this count, so they do not depend on its starting value.
  CFIndex before = CFGetRetainCount(s);
  EXPECT_EQ(s, CFRetain(s));
  EXPECT_EQ(before + 1, CFGetRetainCount(s));
  CFRelease(s);
  EXPECT_EQ(before, CFGetRetainCount(s));
  // Equal strings must have equal hashes, whether or not the two calls return the same object.
  CFStringRef same = CFStringCreateWithCString(nullptr, "x", kCFStringEncodingUTF8);
  EXPECT_TRUE(CFEqual(s, same));
  EXPECT_EQ(CFHash(s), CFHash(same));
  EXPECT_FALSE(CFEqual(s, nullptr));
  CFRelease(same);
  CFRelease(s);
  CFRelease(nullptr);  // ignored
}
