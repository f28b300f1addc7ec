/*
 * Checks the text layer over an output stream: plain text, repeated characters and printf. On a
 * memory stream the writer leaves a NUL at getPtr() that length() does not count, and the next
 * write replaces it, so the buffer can be read as a C string between writes. An error must leave
 * the earlier text as it was.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

#include "SmallWindowStream.h"
#include "plat/Exception.h"
#include "rdr/MemOutStream.h"
#include "rdr/TextWriter.h"

namespace {

using rdr::MemOutStream;
using rdr::TextWriter;

const char* asText(MemOutStream& out) { return reinterpret_cast<const char*>(out.data()); }

TEST(TextWriter, WriteTextKeepsANulAfterTheData) {
  struct Case {
    int n;
    int length;
  } cases[] = {{-1, 3}, {2, 2}, {0, 0}, {10, 3}};
  // -1 takes the whole string, and 10 stops at its NUL after 3 characters.
  for (const Case& c : cases) {
    MemOutStream out(0);
    TextWriter(&out).writeText("abc", c.n);
    EXPECT_EQ(c.length, out.length()) << c.n;
    EXPECT_EQ(0, *out.getPtr());
  }
  MemOutStream out;
  TextWriter w(&out);
  w.writeText("ab").writeText("cd");
  EXPECT_STREQ("abcd", asText(out));
}

TEST(TextWriter, WriteChar) {
  struct Case {
    int cp, count;
    std::string bytes;
  } cases[] = {
      {0x20AC, 2, "\xE2\x82\xAC\xE2\x82\xAC"},
      {65, 3, "AAA"},
      {0x1F600, 1, "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    MemOutStream out(0);
    TextWriter(&out).writeChar(c.cp, c.count);
    EXPECT_EQ(c.bytes, std::string(asText(out), size_t(out.length())));
    EXPECT_EQ(0, *out.getPtr());
  }
  MemOutStream none(0);
  TextWriter(&none).writeChar('x', 0);
  EXPECT_EQ(nullptr, none.data());  // not even the NUL
}

TEST(TextWriter, WriteCharAboveRangeThrowsAndWritesNothing) {
  MemOutStream out;
  TextWriter w(&out);
  w.writeText("ok");
  try {
    // 0x10FFFF is the last Unicode code point, so this is the first value out of range.
    w.writeChar(0x110000, 1);
    FAIL();
  } catch (const plat::Exception& e) {
    EXPECT_STREQ("Unicode out of range", e.msg);
  }
  EXPECT_EQ(2, out.length());
}

TEST(TextWriter, PrintfGrowsForLongExpansions) {
  MemOutStream out;
  // 1000 characters outgrow the 256-byte default buffer, so the stream has to grow for the
  // expansion.
  TextWriter(&out).printf("%1000d", 7);
  EXPECT_EQ(1000, out.length());
  EXPECT_EQ(0, *out.getPtr());
  TextWriter(&out).printf("+%s", "x");
  EXPECT_EQ(1002, out.length());
  EXPECT_EQ('x', asText(out)[1001]);
}

TEST(TextWriter, PrintfIntoAStreamWithASmallWindow) {
  SmallWindowStream s(8);
  TextWriter w(&s);
  w.printf("%s-%d", "a long text", 12345);
  EXPECT_EQ("a long text-12345", s.all());
}

TEST(TextWriter, PersistentFormattingErrorEnds) {
  const char* cur = setlocale(LC_CTYPE, nullptr);
  // A later setlocale may overwrite the string returned here, hence the copy.
  std::string saved = cur ? cur : "C";
  setlocale(LC_CTYPE, "C");
  const wchar_t wide[] = {0x20AC, 0};
  MemOutStream out;
  TextWriter w(&out);
  w.writeText("keep");
  // The C locale cannot encode 0x20AC, so formatting fails however large the buffer is.
  EXPECT_THROW(w.printf("%ls", wide), plat::Exception);
  EXPECT_STREQ("keep", asText(out));
  // The locale is shared by the whole process, so later tests would inherit the change.
  setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
