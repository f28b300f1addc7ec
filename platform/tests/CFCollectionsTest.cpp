/*
 * Checks arrays and dictionaries through the public CoreFoundation calls: creation, counts, type
 * ids, lookups and changes. The collections are made with the standard CFType callbacks, so they
 * retain their values and compare dictionary keys by content. What a test creates it releases
 * itself; values got from a collection are borrowed and are not released.
 */
#include <CoreFoundation/CoreFoundation.h>

#include <gtest/gtest.h>

TEST(CFArray, HoldsAndRetainsItsValues) {
  CFStringRef a = CFStringCreateWithCString(nullptr, "a", kCFStringEncodingUTF8);
  CFStringRef b = CFStringCreateWithCString(nullptr, "b", kCFStringEncodingUTF8);
  const void* values[] = {a, b};
  CFArrayRef array = CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks);
  // The test gives up its own references before it reads the array, so the values live on only
  // through the array's retain.
  CFRelease(a);
  CFRelease(b);
  ASSERT_NE(nullptr, array);
  EXPECT_EQ(CFArrayGetTypeID(), CFGetTypeID(array));
  EXPECT_EQ(2, CFArrayGetCount(array));
  EXPECT_TRUE(CFEqual(CFSTR("b"), CFArrayGetValueAtIndex(array, 1)));
  // An index just past the end (2 of 2) or below zero is expected to give null here rather than
  // stop the program.
  EXPECT_EQ(nullptr, CFArrayGetValueAtIndex(array, 2));
  EXPECT_EQ(nullptr, CFArrayGetValueAtIndex(array, -1));
  CFRelease(array);
}

TEST(CFArray, MutableArrayGrows) {
  // A capacity of 0 sets no limit on how many values may be added.
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  CFArrayAppendValue(array, CFSTR("x"));
  CFArrayAppendValue(array, nullptr);  // ignored
  EXPECT_EQ(1, CFArrayGetCount(array));
  CFRelease(array);
}

TEST(CFDictionary, LooksUpByEqualKey) {
  const void* keys[] = {CFSTR("k1"), CFSTR("k2")};
  const void* values[] = {CFSTR("v1"), CFSTR("v2")};
  CFDictionaryRef dict = CFDictionaryCreate(
      nullptr, keys, values, 2, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  ASSERT_NE(nullptr, dict);
  EXPECT_EQ(CFDictionaryGetTypeID(), CFGetTypeID(dict));
  EXPECT_EQ(2, CFDictionaryGetCount(dict));
  // A key made at run time, not the constant the dictionary was given, so that the lookup has to
  // go by the text.
  CFStringRef key = CFStringCreateWithCString(nullptr, "k2", kCFStringEncodingUTF8);
  EXPECT_TRUE(CFEqual(CFSTR("v2"), CFDictionaryGetValue(dict, key)));
  CFRelease(key);
  EXPECT_EQ(nullptr, CFDictionaryGetValue(dict, CFSTR("absent")));
  CFRelease(dict);
}

TEST(CFDictionary, MutableDictionaryReplacesValues) {
  CFMutableDictionaryRef dict = CFDictionaryCreateMutable(
      nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(dict, CFSTR("k"), CFSTR("old"));
  // Setting a key that is present replaces its value: the count stays 1.
  CFDictionarySetValue(dict, CFSTR("k"), CFSTR("new"));
  EXPECT_EQ(1, CFDictionaryGetCount(dict));
  EXPECT_TRUE(CFEqual(CFSTR("new"), CFDictionaryGetValue(dict, CFSTR("k"))));
  CFRelease(dict);
}
