/*
 * Pins the results of the path helpers with literal inputs, mainly as tables whose rows run in a
 * loop under a trace naming the row. The tests share no state and create no files, so a new case
 * is just a new row.
 */
#include <gtest/gtest.h>

#include "plat/paths.h"

namespace plat {
namespace {

struct PathCase {
  const char* path;
  const char* normalised;
  const char* dir;
  const char* base;
};

// Directory and base follow the normalised form: "a/.." becomes ".", so it has the same ".." and
// "." as the row for ".". A ".." above the root is dropped, while a leading one in a relative path
// stays: "x/../../y" gives "../y".
const PathCase kPathCases[] = {
    {"", ".", "..", "."},
    {"/", "/", "/", "/"},
    {"///", "/", "/", "/"},
    {"///a//b//", "/a/b", "/a", "b"},
    {"a", "a", ".", "a"},
    {"./a", "a", ".", "a"},
    {"a/.", "a", ".", "a"},
    {".", ".", "..", "."},
    {"/a/./b", "/a/b", "/a", "b"},
    {"/..", "/", "/", "/"},
    {"/../a", "/a", "/", "a"},
    {"/a/..", "/", "/", "/"},
    {"/a/b/../c", "/a/c", "/a", "c"},
    {"/a/b/../../..", "/", "/", "/"},
    {"..", "..", "../..", "."},
    {"../..", "../..", "../../..", "."},
    {"a/..", ".", "..", "."},
    {"a/../..", "..", "../..", "."},
    {"a/../b", "b", ".", "b"},
    {"../a/..", "..", "../..", "."},
    {"x/../../y", "../y", "..", "y"},
    {".../x", ".../x", "...", "x"},
    {"a/b/", "a/b", "a", "b"},
    {"/\xc3\xa9t\xc3\xa9/x", "/\xc3\xa9t\xc3\xa9/x", "/\xc3\xa9t\xc3\xa9", "x"},
};

TEST(Paths, NormaliseDirNameBaseName) {
  for (const PathCase& c : kPathCases) {
    SCOPED_TRACE(std::string("path \"") + c.path + "\"");
    EXPECT_STREQ(c.normalised, normalisePath(c.path).c_str());
    EXPECT_STREQ(c.dir, dirName(c.path).c_str());
    EXPECT_STREQ(c.base, baseName(c.path).c_str());
  }
}

// One suffix at most is cut, so "a.txt.txt" keeps "a.txt", and a name that is nothing but the
// suffix stays whole. A null suffix cuts nothing.
TEST(Paths, BaseNameCutsSuffixWithoutRegardToCase) {
  struct {
    const char* path;
    const char* suffix;
    const char* expected;
  } cases[] = {
      {"/d/x.TXT", ".txt", "x"},
      {"a.txt.txt", ".txt", "a.txt"},
      {".txt", ".txt", ".txt"},
      {"/", ".txt", "/"},
      {"/", "/", "/"},
      {"a.log", nullptr, "a.log"},
      {"a.log", ".txt", "a.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(c.expected, baseName(c.path, c.suffix).c_str());
  }
}

// The parent test looks at the text as given: "//" has a parent although it normalises to "/".
TEST(Paths, AbsoluteAndParent) {
  EXPECT_TRUE(isAbsolutePath("/x"));
  EXPECT_FALSE(isAbsolutePath("x/"));
  EXPECT_FALSE(isAbsolutePath(""));
  EXPECT_FALSE(pathHasParent("/"));
  EXPECT_TRUE(pathHasParent("//"));
  EXPECT_TRUE(pathHasParent("a"));
  EXPECT_TRUE(pathHasParent(""));
  const char* s = "//ab/";
  EXPECT_EQ(s + 2, skipSlashes(s));
  EXPECT_EQ(s + 2, skipSlashes(s + 2));
}

// The result is the length of the matched device name without its extension, so "com1.log" gives
// 4, and 0 means not reserved.
TEST(Paths, ReservedDeviceNames) {
  struct {
    const char* name;
    int expected;
  } cases[] = {
      {"con", 3},     {"NUL.txt", 3}, {"com1.log", 4}, {"LPT9", 4}, {"aux.", 3},
      {"CONSOLE", 0}, {"LPT10", 0},   {"COM", 0},      {"xcon", 0}, {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, isReservedDeviceName(c.name));
  }
  EXPECT_EQ(22, reservedDeviceNames.count);
}

TEST(Paths, ReplaceUnsafeChars) {
  EXPECT_STREQ("a-b-c", replaceUnsafeChars("a/b\tc", '-').c_str());
  // A hex escape runs on through every hex digit, so the letter after one must not be a to f.
  EXPECT_STREQ("_x_y_", replaceUnsafeChars("\x01x\x7fy\x1f", '_').c_str());
  EXPECT_STREQ("gr\xc3\xbc\xc3\x9f", replaceUnsafeChars("gr\xc3\xbc\xc3\x9f", '-').c_str());
  String empty = replaceUnsafeChars("", '-');
  ASSERT_FALSE(empty.isNull());
  EXPECT_STREQ("", empty.c_str());
}

}  // namespace
}  // namespace plat
