/*
 * Checks loc::format and formatToNew: the text they produce and the messages they log for bad
 * directives. The table test builds a linked chain of FormatArg records from short specs, formats
 * into a buffer that already holds text, and compares both output and log. LogCapture is one
 * shared instance, so a test that counts messages clears it first. The later tests cover several
 * bad directives in one call, cutting of UTF-8 text, and output that aliases the format.
 */
#include <gtest/gtest.h>

#include <string>

#include "loc/format.h"
#include "testSupport.h"

namespace {

using loc::FormatArg;

const char kBadMessage[] = "Bad loc string for args - ";

// Arguments of one case: "d:<int>", "u:<unsigned>" or "s:<text>", chained in order.
struct Args {
  explicit Args(std::initializer_list<const char*> specs) {
    texts.reserve(specs.size());  // keeps the texts' storage in place
    for (const char* s : specs) {
      // Skips the type letter and the colon: "d:-5" leaves "-5".
      std::string value(s + 2);
      if (s[0] == 'd') {
        records.emplace_back(static_cast<int32_t>(std::stol(value)));
      } else if (s[0] == 'u') {
        records.emplace_back(static_cast<uint32_t>(std::stoul(value)));
      } else {
        texts.push_back(value);
        // The record points into the stored string. Short texts may live inside the string object
        // itself, so a reallocation of texts would leave this pointer dangling.
        records.emplace_back(texts.back().c_str());
      }
    }
    // Linking waits until records is complete, because emplace_back may move the elements and
    // spoil pointers taken earlier.
    for (size_t i = 0; i + 1 < records.size(); i++) records[i].next = &records[i + 1];
    head = records.empty() ? nullptr : &records[0];
  }

  // head, next and the text pointers refer into these two vectors, so an Args must outlive the
  // format call and must not be copied.
  std::vector<std::string> texts;
  std::vector<FormatArg> records;
  FormatArg* head = nullptr;
};

struct Case {
  const char* fmt;
  std::initializer_list<const char*> args;
  const char* expected;
  bool bad;
};

// In the bad cases a directive is copied behind "%%" and formatting goes on: "a %Q b %S" with "x"
// gives "a %%Q b x", so the bad %Q uses up no argument. An unnumbered "%D" is bad with two
// arguments as well as with none.
TEST(Format, Directives) {
  const Case cases[] = {
      {"%1$S, %2$S", {"s:one", "s:two"}, "one, two", false},
      {"%2$S, %1$S", {"s:one", "s:two"}, "two, one", false},
      {"%D", {"d:-5"}, "-5", false},
      {"%D", {"u:4294967295"}, "4294967295", false},
      {"%+D", {"d:5"}, "+5", false},
      {"%+D", {"d:-5"}, "-5", false},
      {"%X", {"u:255"}, "ff", false},
      {"%S%%", {"s:50"}, "50%", false},
      {"%%", {}, "%", false},
      {"plain", {}, "plain", false},
      {"", {}, "", false},
      {"%.2S|%1$.1S", {"s:abc"}, "ab|a", false},
      {"%1$+D", {"d:7"}, "+7", false},
      {"%+1$D", {"d:7"}, "+7", false},
      // Bad directives: "%%" then the rest copied as text.
      {"%D", {"d:1", "d:2"}, "%%D", true},
      {"%D", {}, "%%D", true},
      {"%3$S", {"s:a", "s:b"}, "%%3$S", true},
      {"%0$S", {"s:a"}, "%%0$S", true},
      {"%.0S", {"s:a"}, "%%.0S", true},
      {"%.S", {"s:a"}, "%%.S", true},
      {"%1S", {"s:a"}, "%%1S", true},
      {"end %", {}, "end %%", true},
      {"%+S", {"s:a"}, "%%+S", true},
      {"%+X", {"u:1"}, "%%+X", true},
      {"%d", {"d:1"}, "%%d", true},
      {"%s", {"s:a"}, "%%s", true},
      {"%X", {"d:1"}, "%%X", true},
      {"%S", {"d:1"}, "%%S", true},
      {"%D", {"s:1"}, "%%D", true},
      {"%.3D", {"d:1"}, "%%.3D", true},
      {"%++D", {"d:1"}, "%%++D", true},
      {"%1$2$S", {"s:a", "s:b"}, "%%1$2$S", true},
      {"%1$", {"s:a"}, "%%1$", true},
      {"a %Q b %S", {"s:x"}, "a %%Q b x", true},
      // Numbers are read as plat::parseInt reads them: signs, range.
      {"%.-1S", {"s:a"}, "%%.-1S", true},
      {"%-1$S", {"s:a"}, "%%-1$S", true},
      {"%2147483648$S", {"s:a"}, "%%2147483648$S", true},
      {"%.+2S", {"s:abc"}, "ab", false},
  };
  loctest::LogCapture& log = loctest::LogCapture::instance();
  for (const Case& c : cases) {
    Args args(c.args);
    log.clear();
    // The old content must be gone afterwards, which shows that format replaces its output and
    // does not append.
    plat::DString out("previous");
    loc::format(out, c.fmt, args.head);
    EXPECT_STREQ(c.expected, out.c_str()) << c.fmt;
    EXPECT_EQ(c.bad ? 1 : 0, log.count(kBadMessage)) << c.fmt;
    if (c.bad) {
      EXPECT_TRUE(log.has(std::string(kBadMessage) + c.fmt)) << c.fmt;
    }
  }
}

TEST(Format, OneMessagePerCallHoweverManyBadDirectives) {
  loctest::LogCapture& log = loctest::LogCapture::instance();
  log.clear();
  FormatArg* none = nullptr;
  plat::DString out = loc::formatToNew("%D %S %X", none);
  EXPECT_STREQ("%%D %%S %%X", out.c_str());
  EXPECT_EQ(1, log.count(kBadMessage));
  EXPECT_EQ(0, log.lines()[0].level);
}

TEST(Format, PrecisionCutsWholeCharactersAndRepairs) {
  // Four two-byte characters; three bytes hold only one of them.
  FormatArg umlauts("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f");
  FormatArg* args = &umlauts;
  EXPECT_STREQ("\xc3\xa4", loc::formatToNew("%.3S", args).c_str());

  // The literal is split because a hex escape takes every hex digit that follows: "\xffb" would be
  // read as one escape.
  FormatArg invalid(
      "a\xff"
      "b");
  args = &invalid;
  EXPECT_STREQ(
      "a\xff"
      "b",
      loc::formatToNew("%S", args).c_str());
  // Without a precision the invalid byte passes through unchanged. With one it becomes U+FFFD (ef
  // bf bd), even though 100 is far more than the text needs and nothing is cut.
  EXPECT_STREQ(
      "a\xef\xbf\xbd"
      "b",
      loc::formatToNew("%.100S", args).c_str());
}

TEST(Format, OutputMayBeTheFormat) {
  plat::DString text;
  // append takes the text literally, whereas the DString constructor would read "%D" as a
  // directive of its own.
  text.append("%D items");
  FormatArg n(static_cast<int32_t>(3));
  FormatArg* args = &n;
  // The format pointer lies in the buffer being written, so format must not destroy its output
  // before it has finished reading.
  loc::format(text, text.c_str(), args);
  EXPECT_STREQ("3 items", text.c_str());
}

}  // namespace
