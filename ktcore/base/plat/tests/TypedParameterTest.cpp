/*
 * Checks how each typed parameter class turns text into a value, which text it refuses and how it
 * prints the value back. Most tests loop over a table, build a fresh parameter in the fixture's
 * Configuration, set a text at a priority above the default's and compare the result with the
 * stored text. A refused text must leave value and priority as they were. The last tests look at
 * cloning into another Configuration, the global display parameters and the log lines for refused
 * text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/LogCapture.h"

#include "plat/BadUtf8.h"
#include "plat/BinaryParameter.h"
#include "plat/BoolParameter.h"
#include "plat/Configuration.h"
#include "plat/EnumParameter.h"
#include "plat/IntParameter.h"
#include "plat/S64Parameter.h"
#include "plat/StringParameter.h"
#include "plat/displayParams.h"

namespace plat {
namespace {

// Sits above priority 0, which a parameter reports while only its default is in force.
const int kPrio = 10;

class TypedParameterTest : public ::testing::Test {
protected:
  TypedParameterTest() : conf("typed") { conf.setLogChanges(false); }
  Configuration conf;
};

struct TextCase {
  const char* text;  // null: no value given
  bool accepted;
  const char* stored;  // getValueStr afterwards, when accepted
};

// Null and empty text both mean true, as for an option named without a value. Words match in any
// case, but surrounding spaces and numbers other than 0 and 1 are refused.
TEST_F(TypedParameterTest, BoolTexts) {
  const TextCase cases[] = {
      {nullptr, true, "1"}, {"", true, "1"},      {"1", true, "1"},    {"0", true, "0"},
      {"YES", true, "1"},   {"On", true, "1"},    {"true", true, "1"}, {"NO", true, "0"},
      {"off", true, "0"},   {"False", true, "0"}, {"2", false, ""},    {"y", false, ""},
      {" 1", false, ""},    {"yes ", false, ""},
  };
  for (const TextCase& c : cases) {
    // The default is the opposite of the expected value, so an accepted text has to change
    // something: for stored "1" the default is false. Refused cases have an empty stored text and
    // start from true.
    BoolParameter p("b", "desc", !(c.stored[0] == '1'), false, &conf);
    String before = p.getValueStr();
    EXPECT_EQ(c.accepted, p.setParam(c.text, kPrio)) << (c.text ? c.text : "<null>");
    if (c.accepted) {
      EXPECT_STREQ(c.stored, p.getValueStr().c_str()) << (c.text ? c.text : "<null>");
      EXPECT_EQ(kPrio, p.getPriority());
    } else {
      EXPECT_EQ(0, p.getPriority()) << c.text;
      EXPECT_EQ(before, p.getValueStr());
    }
  }
}

// The prefix picks the base: "0x10" is 16 and "010" is octal 8. Leading space and a plus sign are
// accepted, while anything after the digits is refused. The value must also lie in 1 to 32, both
// ends included, and a refused text leaves the default 4.
TEST_F(TypedParameterTest, IntTextsInRange1To32) {
  const TextCase cases[] = {
      {"0x10", true, "16"},      {"0X1f", true, "31"}, {"010", true, "8"},   {" 7", true, "7"},
      {"+5", true, "5"},         {"32", true, "32"},   {"1", true, "1"},     {"7 ", false, ""},
      {"7x", false, ""},         {"33", false, ""},    {"0", false, ""},     {"-1", false, ""},
      {"4294967296", false, ""}, {"", false, ""},      {nullptr, false, ""}, {"abc", false, ""},
  };
  for (const TextCase& c : cases) {
    IntParameter p("i", "desc", 4, false, &conf, 1, 32);
    EXPECT_EQ(c.accepted, p.setParam(c.text, kPrio)) << (c.text ? c.text : "<null>");
    EXPECT_STREQ(c.accepted ? c.stored : "4", p.getValueStr().c_str())
        << (c.text ? c.text : "<null>");
  }
}

// The range limits later settings but not the default, so 100 stays although the maximum is 32.
TEST_F(TypedParameterTest, IntDefaultOutsideRangeIsKept) {
  IntParameter p("i", "desc", 100, false, &conf, 1, 32);
  EXPECT_EQ(100, p.getValue());
  EXPECT_STREQ("-7", IntParameter("n", "desc", -7, false, &conf).getValueStr().c_str());
}

TEST_F(TypedParameterTest, SetParamIntChecksRange) {
  IntParameter p("i", "desc", 4, false, &conf, 1, 32);
  EXPECT_FALSE(p.setParamInt(33, kPrio));
  EXPECT_FALSE(p.setParamInt(0, kPrio));
  EXPECT_FALSE(p.hasPriority(kPrio));
  EXPECT_TRUE(p.setParamInt(32, kPrio));
  EXPECT_EQ(32, p.getValueInt());

  BoolParameter b("b", "desc", false, false, &conf);
  // A bool takes any nonzero integer tried here as true, so 5 is not out of range. A string
  // parameter refuses integers altogether.
  EXPECT_TRUE(b.setParamInt(5, kPrio));
  EXPECT_TRUE(b.getValue());
  StringParameter s("s", "desc", "x", false, &conf);
  EXPECT_FALSE(s.setParamInt(1, kPrio));
}

// An entry's index is the parameter's integer value, from 0 for Alt_L to 4 for ExtendedChars. The
// null pointer ends the list and must stay last.
const char* const kKeys[] = {"Alt_L", "Alt_R", "Super_L", "Super_R", "ExtendedChars", nullptr};

// Text must match a whole key, ignoring case, and is read back in the key's own spelling. An index
// given as text, such as "1", is refused; indexes go through setParamInt.
TEST_F(TypedParameterTest, EnumTexts) {
  const TextCase cases[] = {
      {"alt_r", true, "Alt_R"},
      {"SUPER_L", true, "Super_L"},
      {"ExtendedChars", true, "ExtendedChars"},
      {"1", false, ""},
      {"Alt", false, ""},
      {"", false, ""},
      {nullptr, false, ""},
  };
  for (const TextCase& c : cases) {
    EnumParameter p("e", "desc", "Alt_L", kKeys, false, &conf);
    EXPECT_EQ(c.accepted, p.setParam(c.text, kPrio)) << (c.text ? c.text : "<null>");
    EXPECT_STREQ(c.accepted ? c.stored : "Alt_L", p.getValueStr().c_str());
  }
  EnumParameter p("e", "desc", "alt_r", kKeys, false, &conf);
  EXPECT_EQ(1, p.getValue());
  EXPECT_STREQ("enum", p.getTypeName());
  // A default that is unknown or null falls back to the first key, index 0.
  EXPECT_EQ(0, EnumParameter("e2", "desc", "Meta", kKeys, false, &conf).getValue());
  EXPECT_EQ(0, EnumParameter("e3", "desc", nullptr, kKeys, false, &conf).getValue());
  EXPECT_FALSE(p.setParamInt(5, kPrio));
  EXPECT_TRUE(p.setParamInt(4, kPrio));
  EXPECT_STREQ("ExtendedChars", p.getValueStrAt(kPrio).c_str());
  EXPECT_EQ(4, EnumParameter::maxIndex(kKeys));
  EXPECT_EQ(-1, EnumParameter::indexOf("x", kKeys, -1));
}

TEST_F(TypedParameterTest, StringTexts) {
  StringParameter p("s", "desc", "def", false, &conf);
  EXPECT_TRUE(p.setParam("", kPrio));
  EXPECT_STREQ("", p.getValue());
  // Null is refused while empty text is a valid value.
  EXPECT_FALSE(p.setParam(nullptr, kPrio));
  EXPECT_TRUE(p.setParam("caf\xc3\xa9", kPrio));
  EXPECT_STREQ("caf\xc3\xa9", p.getValue());
  try {
    // A lone continuation byte is not valid UTF-8. It raises an exception instead of returning
    // false, and the checks below show that nothing was stored at priority 20, which would have
    // overridden the earlier value.
    p.setParam("a\x80z", 20);
    FAIL() << "no BadUtf8";
  } catch (BadUtf8& e) {
    EXPECT_STREQ("Bad UTF-8 string for s", e.str());
    EXPECT_TRUE(e.isType("BadUtf8"));
  }
  EXPECT_FALSE(p.hasPriority(20));
  EXPECT_STREQ("caf\xc3\xa9", p.getValue());
}

TEST_F(TypedParameterTest, BadUtf8AssertSwitchMakesBadTextFatal) {
  StringParameter p("s", "desc", "def", false, &conf);
  // The statement runs in a child process, so the switch set on the global Configuration stays
  // there. The parent still reads "0" afterwards, and later tests keep getting the exception.
  EXPECT_DEATH(
      {
        Configuration::global()->set("_BadUtf8Assert", "1", kPrio);
        p.setParam("\xc0\x80", kPrio);
      },
      "!badUtf8Assert.*Bad UTF-8 string for s");
  EXPECT_STREQ("0", Configuration::global()->getParam("_BadUtf8Assert")->getValueStr().c_str());
}

TEST_F(TypedParameterTest, StringNullDefaultIsFatal) {
  EXPECT_DEATH(StringParameter("nodef", "desc", nullptr, false, &conf),
               "Default value <null> for nodef not allowed");
}

// Two forms are accepted. After "int64:" come 16 hex digits with the most significant first, kept
// as written, so "FF" stays upper case. Without the prefix the 16 digits are bytes with the least
// significant first: "01" and 14 zeros is 1, and is stored in the prefixed form. The prefix must
// be lower case, and fewer or more digits are refused.
TEST_F(TypedParameterTest, S64Texts) {
  const char* const zeros14 = "00000000000000";
  const std::string upper = std::string("int64:") + zeros14 + "FF";
  const std::string plainLsbFirst = std::string("ff") + zeros14;
  const struct {
    std::string text;
    bool accepted;
    std::string stored;
    int64_t value;
  } cases[] = {
      {upper, true, upper, 255},
      {"INT64:" + std::string(zeros14) + "FF", false, "", 0},
      {plainLsbFirst, true, std::string("int64:") + zeros14 + "ff", 255},
      {"01" + std::string(zeros14), true, "int64:0000000000000001", 1},
      {"ffffffffffffffff", true, "int64:ffffffffffffffff", -1},
      {"int64:000000000000000g", false, "", 0},
      {"0102", false, "", 0},
      {"010203040506070809", false, "", 0},
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
    S64Parameter p("q", "desc", 0, false, &conf);
    EXPECT_EQ(c.accepted, p.setParam(c.text.c_str(), kPrio)) << c.text;
    if (!c.accepted) continue;
    EXPECT_EQ(c.stored, p.getValueStr().c_str()) << c.text;
    EXPECT_EQ(c.value, p.getValue()) << c.text;
  }
  // The digits are the two's complement pattern, so the smallest value is an 8 followed by 15
  // zeros.
  EXPECT_STREQ("int64:8000000000000000", S64Parameter::toText(INT64_MIN).c_str());
  S64Parameter p("q", "desc", -2, false, &conf);
  EXPECT_EQ(-2, p.getValue());
  EXPECT_FALSE(p.setParam(nullptr, kPrio));
}

// The value is read and printed as hex pairs, in lower case whatever the input. Its length follows
// the text, so two bytes may replace the three of the default.
TEST_F(TypedParameterTest, BinaryTexts) {
  const unsigned char def[] = {1, 2, 3};
  BinaryParameter p("bin", "desc", 3, def, false, &conf);
  EXPECT_STREQ("010203", p.getValueStr().c_str());
  EXPECT_TRUE(p.setParam("0A0b", kPrio));
  EXPECT_STREQ("0a0b", p.getValueStr().c_str());
  // The value at a single priority is masked, while getValueStr and getValues give the hex digits.
  EXPECT_STREQ("<binary>", p.getValueStrAt(kPrio).c_str());
  EXPECT_STREQ("0a0b", p.getValues()[kPrio].c_str());
  EXPECT_EQ(2, p.getLength());
  MBuf<unsigned char> out;
  p.getData(out);
  ASSERT_EQ(2, out.size);
  EXPECT_EQ(0x0a, out.data[0]);
  EXPECT_EQ(0x0b, out.data[1]);
  EXPECT_FALSE(out.secure);

  // An odd number of digits, a non-hex character and null are each refused. Empty text is accepted
  // as zero bytes, and at priority 20 it overrides the two bytes set at kPrio.
  EXPECT_FALSE(p.setParam("abc", 20));
  EXPECT_FALSE(p.setParam("zz", 20));
  EXPECT_FALSE(p.setParam(nullptr, 20));
  EXPECT_FALSE(p.hasPriority(20));
  EXPECT_TRUE(p.setParam("", 20));
  EXPECT_EQ(0, p.getLength());
  EXPECT_STREQ("", p.getValueStr().c_str());
  EXPECT_TRUE(p.isHidden());
}

// The secure flag must follow the bytes from the caller's buffer into the stored one and on into
// the copy made by getData.
TEST_F(TypedParameterTest, BinaryKeepsWipeFlagOfStoredBuffer) {
  BinaryParameter p("bin", "desc", 0, nullptr, false, &conf);
  MBuf<unsigned char> secret(true);
  const unsigned char bytes[] = {9, 9};
  secret.assign(Buf(bytes, 2), 0);
  EXPECT_TRUE(p.setValue(secret, kPrio));
  EXPECT_TRUE(p.inForce().secure);
  MBuf<unsigned char> out;
  p.getData(out);
  EXPECT_TRUE(out.secure);
  // Equal bytes count as the same value whatever the flag.
  EXPECT_TRUE(p.setData(2, bytes, kPrio));
  EXPECT_TRUE(p.inForce().secure);
}

TEST_F(TypedParameterTest, CloneCopiesValuesRangeAndFlags) {
  // Declared before the clones so that it outlives them, since each clone has it as owner.
  Configuration other("other");
  IntParameter p("i", "desc", 4, true, &conf, 1, 32, "noPolicy,x");
  p.setParam("9", kPrio);
  // The caller owns the clone, although the new Configuration can also find it by name. That
  // lookup ignores case: "I" finds "i".
  std::unique_ptr<ConfigParameter> c(p.clone(&other));
  EXPECT_EQ(&other, c->getOwner());
  EXPECT_EQ(c.get(), other.getParam("I"));
  EXPECT_EQ(p.getValues(), c->getValues());
  EXPECT_TRUE(c->isAdvanced());
  EXPECT_TRUE(c->hasFlag("x"));
  // The range came along with the copy, so 33 is still above the maximum of 32.
  EXPECT_FALSE(c->setParam("33", kPrio));
  EXPECT_TRUE(c->getCallbacks().empty());

  EnumParameter e("e", "desc", "Super_R", kKeys, false, &conf);
  std::unique_ptr<ConfigParameter> ce(e.clone(&other));
  EXPECT_STREQ("Super_R", ce->getValueStr().c_str());
  EXPECT_TRUE(ce->setParam("alt_l", kPrio));
}

TEST_F(TypedParameterTest, TypeNames) {
  // Serves as the one-byte default of the binary parameter. Each parameter here is a temporary
  // that ends with its statement, so two named "a" do not exist at once.
  const unsigned char b = 0;
  EXPECT_STREQ("bool", BoolParameter("a", "d", false, false, &conf).getTypeName());
  EXPECT_STREQ("int", IntParameter("a", "d", 0, false, &conf).getTypeName());
  EXPECT_STREQ("string", StringParameter("a", "d", "", false, &conf).getTypeName());
  EXPECT_STREQ("s64", S64Parameter("a", "d", 0, false, &conf).getTypeName());
  EXPECT_STREQ("binary", BinaryParameter("a", "d", 1, &b, false, &conf).getTypeName());
}

TEST(DisplayParams, DefaultsAndRanges) {
  EXPECT_EQ(4, ppmm.getValue());
  EXPECT_EQ(115, textSizeFactor.getValue());
  EXPECT_TRUE(ppmm.isAdvanced());
  EXPECT_TRUE(textSizeFactor.isAdvanced());
  EXPECT_EQ(1, ppmm.getMin());
  EXPECT_EQ(32, ppmm.getMax());
  EXPECT_EQ(1000, textSizeFactor.getMax());
  EXPECT_STREQ("Physical display units per mm.", ppmm.getDescription());
  // Comparing addresses shows that the global Configuration holds this very object and finds it
  // under a name in different case.
  EXPECT_EQ(&ppmm, Configuration::global()->getParam("PPMM"));
  EXPECT_EQ(&textSizeFactor, Configuration::global()->getParam("textsizefactor"));
}

TEST(BoolParameterMessages, RefusedTextIsReportedAtErrorLevel) {
  // Declared before the ScopedLog that names it, and so destroyed after it.
  kttest::CaptureDest dest("booltest");
  kttest::ScopedLog log("ConfigParameter:booltest:0");
  Configuration conf("c");
  BoolParameter p("Shared", "d", true, false, &conf);
  const char* const refused[] = {"2", "y", "enable"};
  for (const char* text : refused) EXPECT_FALSE(p.setParam(text, kPrio)) << text;
  EXPECT_TRUE(p.setParam("no", kPrio));
  // One line for each refused text; the accepted "no" adds none.
  ASSERT_EQ(3u, dest.lines.size());
  for (const auto& line : dest.lines) EXPECT_EQ(0, line.level);
  EXPECT_EQ(std::vector<std::string>({"Bool parameter Shared: invalid value '2'",
                                      "Bool parameter Shared: invalid value 'y'",
                                      "Bool parameter Shared: invalid value 'enable'"}),
            dest.textsFrom("ConfigParameter"));
}

}  // namespace
}  // namespace plat
