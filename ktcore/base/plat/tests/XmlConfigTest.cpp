/*
 * Turns configurations into XML text and back, and checks that nothing is lost on the way and that
 * unusable input is refused. The writer tests compare the text produced from parameters that
 * register with a Configuration; the reader tests feed literal XML, or the writer's own output,
 * into a Configuration and then query it. Writing the copy once more and comparing both texts is
 * the widest check, since a lost attribute, value or priority shows as a difference. Parameters
 * are constructed with the address of their Configuration, so it is declared before them and
 * outlives them.
 */
#include <expat.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loc/LocaleSetter.h"
#include "plat/BinaryParameter.h"
#include "plat/BoolParameter.h"
#include "plat/Configuration.h"
#include "plat/EnumParameter.h"
#include "plat/Exception.h"
#include "plat/IntParameter.h"
#include "plat/S64Parameter.h"
#include "plat/StringParameter.h"
#include "plat/XmlConfig.h"

namespace {

using plat::Configuration;
using plat::XmlConfig;

// The fixed text around the parameter elements; a configuration without parameters is written as
// just these two strings.
const char kHeader[] = "<?xml version=\"1.0\"?>\n<config>\n";
const char kTrailer[] = "</config>\n";
// The null entry ends the list. With three names the writer test expects min 0 and max 2, the
// first and the last index.
const char* const kColours[] = {"red", "green", "blue", nullptr};

// Copies the text into a std::string so that tests can compare and search it; the temporary that
// owns the characters lives until the return expression is done.
std::string write(const Configuration& conf, bool internal = false, bool keys = false,
                  XmlConfig::Filter* filter = nullptr) {
  return XmlConfig::write(conf, internal, keys, filter).c_str();
}

// Returns the exception's text, or a marker that none of the expected messages begins with, so a
// read that succeeds by mistake fails the comparison too. Each call reads into a new
// Configuration, so nothing is carried over from the document before.
std::string readError(const char* text) {
  Configuration conf("R");
  try {
    XmlConfig::read(conf, text, nullptr);
  } catch (const plat::Exception& e) {
    return e.str();
  }
  return "<no exception>";
}

TEST(XmlConfigWriter, EmptyConfiguration) {
  Configuration conf("Empty");
  EXPECT_EQ(write(conf), std::string(kHeader) + kTrailer);
}

// depth is created first, yet Colour leads the expected text, because elements follow the name and
// not the order of creation. The default is kept as the value with priority 0 and setParam adds a
// second one, so depth lists 3 at 0 and 7 at 10.
TEST(XmlConfigWriter, ElementsInNameOrderWithRangeFlagsValuesAndOptions) {
  Configuration conf("W");
  plat::IntParameter depth("depth", "How deep & <far>", 3, false, &conf, 1, 9, "noPolicy,zeta");
  plat::EnumParameter colour("Colour", "Pick \"one\"", "green", kColours, true, &conf);
  plat::BoolParameter flag("_hidden", "internal", false, false, &conf);
  depth.setParam("7", 10);
  colour.setParam("blue", 30);

  // The type name is padded so that the name attribute starts after eight characters, in line with
  // the eight spaces before the attributes below it. Only depth has flags, so the enum element
  // goes without that attribute.
  std::string expected = std::string(kHeader) +
                         "<enum   name=\"Colour\"\n"
                         "        description=\"Pick &quot;one&quot;\"\n"
                         "        advanced=\"true\"\n"
                         "        min=\"0\"\n"
                         "        max=\"2\">\n"
                         "    <value data=\"green\" priority=\"0\"/>\n"
                         "    <value data=\"blue\" priority=\"30\"/>\n"
                         "    <opt data=\"red\"/>\n"
                         "    <opt data=\"green\"/>\n"
                         "    <opt data=\"blue\"/>\n"
                         "</enum>\n"
                         "<int    name=\"depth\"\n"
                         "        description=\"How deep &amp; &lt;far&gt;\"\n"
                         "        advanced=\"false\"\n"
                         "        flags=\"noPolicy,zeta\"\n"
                         "        min=\"1\"\n"
                         "        max=\"9\">\n"
                         "    <value data=\"3\" priority=\"0\"/>\n"
                         "    <value data=\"7\" priority=\"10\"/>\n"
                         "</int>\n" +
                         kTrailer;
  // The expected text has no _hidden element because internal defaults to false here; the next
  // call passes true and finds it.
  EXPECT_EQ(write(conf), expected);
  EXPECT_NE(write(conf, true).find("<bool   name=\"_hidden\"\n"), std::string::npos);
}

TEST(XmlConfigWriter, InvalidUtf8BecomesReplacementCharacter) {
  Configuration conf("U");
  plat::StringParameter s("s", "bad \xff byte", "it's", false, &conf);
  std::string doc = write(conf);
  // 0xff cannot occur in UTF-8, so this one byte becomes U+FFFD, which takes the three bytes EF BF
  // BD. The space after the escape also ends it: a letter from a to f in that place would be read
  // as another hex digit.
  EXPECT_NE(doc.find("description=\"bad \xEF\xBF\xBD byte\""), std::string::npos) << doc;
  EXPECT_NE(doc.find("<value data=\"it&apos;s\" priority=\"0\"/>"), std::string::npos) << doc;
}

TEST(XmlConfigWriter, ChildrenAreIncludedAndKeysWrittenWhenAsked) {
  // The description is looked up by key in the current language, so English has to be set before
  // write is called.
  loc::LocaleSetter english("en_US");
  Configuration conf("P");
  Configuration child("C");
  conf.addChild(&child);
  // Registered with the child only, so finding it in the text of conf shows that the writer goes
  // down into children.
  plat::StringParameter keyed("LogDir", plat::LocDesc("plat_param_logdir"), "", false, &child);
  EXPECT_NE(write(conf).find("description=\"Directory in which to store log output"),
            std::string::npos);
  EXPECT_NE(write(conf, false, true).find("locDesc=\"plat_param_logdir\""), std::string::npos);
}

// Decides by the type name alone. The same filter serves a writer test and a reader test, which
// shows that both directions pass the same type names.
class OnlyInts : public XmlConfig::Filter {
public:
  bool accept(const char*, const char* typeName, bool) override {
    return std::string(typeName) == "int";
  }
};

TEST(XmlConfigWriter, FilterLeavesParametersOut) {
  Configuration conf("F");
  plat::IntParameter i("i", "int", 1, false, &conf);
  plat::BoolParameter b("b", "bool", true, false, &conf);
  OnlyInts filter;
  std::string doc = write(conf, false, false, &filter);
  EXPECT_NE(doc.find("name=\"i\""), std::string::npos);
  EXPECT_EQ(doc.find("name=\"b\""), std::string::npos);
}

// The data attributes of the value elements as an XML reader of its own
// sees them, after its attribute normalisation.
std::vector<std::string> valuesAsExpatReads(const std::string& doc, std::string* error) {
  std::vector<std::string> values;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  // Expat takes a plain function pointer, so the handler can capture nothing; the vector reaches
  // it as user data instead.
  XML_SetUserData(parser, &values);
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** atts) {
    if (std::strcmp(name, "value") != 0) return;
    // Expat passes name, value, name, value and then a null, hence the step of two and a[1] as the
    // value that belongs to a[0].
    for (const XML_Char** a = atts; *a; a += 2) {
      if (std::strcmp(a[0], "data") == 0)
        static_cast<std::vector<std::string>*>(data)->push_back(a[1]);
    }
  });
  // XML_TRUE marks the last piece of input, so a document that stops too early is an error as
  // well. On failure values keeps what was read up to that point; on success error is left
  // untouched.
  if (XML_Parse(parser, doc.data(), int(doc.size()), XML_TRUE) != XML_STATUS_OK)
    *error = XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  return values;
}

// A reader turns a raw tab or line break inside an attribute into a space, so these survive only
// as character references. The strings combine them with quotes, markup, repeated spaces and
// characters beyond ASCII.
TEST(XmlConfigWriter, EveryValueReadsBackExactlyInAnotherReader) {
  // The position of a string becomes its priority, so the order here is also the order expected in
  // the document. One entry already contains an entity, which must come back as typed and not as a
  // bare ampersand.
  const std::vector<std::string> stored = {
      "line\nfeed",
      "\n",
      "cr\r\nlf",
      "tab\tbetween",
      "  two  spaces  ",
      "q\"uote's",
      "a&b<c>d&amp;",
      "Gr\u00fc\u00dfe \u65e5\u672c \U0001f511",
      "",
      "]]> and \x7f",
  };
  Configuration conf("Values");
  plat::StringParameter param("Text", "a text", "", false, &conf);
  // The empty default already has priority 0, and the pass with i = 0 sets that priority again and
  // replaces it. Ten strings therefore give ten value elements, not eleven.
  for (size_t i = 0; i < stored.size(); ++i) param.setParam(stored[i].c_str(), int(i));
  std::string doc = write(conf);
  std::string error;
  EXPECT_EQ(valuesAsExpatReads(doc, &error), stored) << doc;
  EXPECT_EQ(error, "");
  EXPECT_NE(doc.find("<value data=\"line&#10;feed\" priority=\"0\"/>"), std::string::npos) << doc;

  // The project's own reader has to agree too. Comparing the rewritten text also covers the
  // priorities, which the expat check does not look at.
  Configuration back("Back");
  XmlConfig::read(back, doc.c_str(), nullptr);
  EXPECT_EQ(write(back), doc);
}

// XML 1.0 has no form for the other control characters, not even a reference:
// a reader refuses the document rather than see a changed value.
TEST(XmlConfigWriter, OtherControlCharactersAreReferencesThatNoReaderChanges) {
  Configuration conf("Controls");
  plat::StringParameter param("Text", "a text", "", false, &conf);
  param.setParam("bell\a", 1);
  std::string doc = write(conf);
  EXPECT_NE(doc.find("data=\"bell&#7;\""), std::string::npos) << doc;
  std::string error;
  // The returned values do not matter here; error stays empty unless the parse fails.
  valuesAsExpatReads(doc, &error);
  EXPECT_NE(error, "");
}

// Sends six parameter types through text and back. Num, Col and Big also carry a value above the
// default, so priorities must survive as well: Num has to return 44 with priority 10, not its
// default 4.
TEST(XmlConfigReader, RoundTripRecreatesEveryType) {
  loc::LocaleSetter english("en_US");
  Configuration src("Src");
  plat::StringParameter str("Str", plat::LocDesc("plat_param_logfile"), "a<b", true, &src, "f1");
  plat::BoolParameter boo("Boo", "a bool", true, false, &src);
  plat::IntParameter num("Num", "an int", 4, false, &src, -5, 50);
  plat::EnumParameter col("Col", "an enum", "red", kColours, false, &src);
  const unsigned char bytes[] = {0xde, 0xad};
  plat::BinaryParameter bin("Bin", "bytes", 2, bytes, false, &src);
  plat::S64Parameter big("Big", "s64", 1, false, &src);
  num.setParam("44", 10);
  col.setParam("blue", 30);
  // Nine billion does not fit into 32 bits, so a reader that went through an int would change it.
  big.setValue(9000000000LL, 10);
  // keys is true because the getLocDesc check further down needs the loc key to be in the text.
  std::string doc = write(src, false, true);

  Configuration dst("Dst");
  // Present before the read and gone after it: read replaces what the configuration held instead
  // of adding to it.
  plat::IntParameter old("Old", "replaced", 1, false, &dst);
  XmlConfig::read(dst, doc.c_str(), nullptr);
  EXPECT_EQ(dst.getParam("Old"), nullptr);
  EXPECT_EQ(write(dst, false, true), doc);

  // Created as Str and looked up as str, so the lookup ignores case.
  plat::ConfigParameter* s = dst.getParam("str");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->getLocDesc(), "plat_param_logfile");
  EXPECT_TRUE(s->isAdvanced());
  EXPECT_TRUE(s->hasFlag("f1"));
  EXPECT_EQ(s->getValueStr(), plat::String("a<b"));
  plat::IntParameter* n = dst.getIntParam("Num");
  EXPECT_EQ(n->getMin(), -5);
  EXPECT_EQ(n->getMax(), 50);
  EXPECT_EQ(n->getValue(), 44);
  EXPECT_EQ(n->getPriority(), 10);
  EXPECT_STREQ(dst.getEnumParam("Col")->getValueName(), "blue");
  EXPECT_EQ(dst.getBinaryParam("Bin")->getLength(), 2);
  EXPECT_EQ(dst.getS64Param("Big")->getValue(), 9000000000LL);
}

TEST(XmlConfigReader, FlagNamesWithMarkupCharactersRoundTrip) {
  Configuration src("Src");
  // The attribute decodes to three names separated by commas, each with a character that has to be
  // escaped when written.
  XmlConfig::read(src,
                  "<config><bool name=\"b\" description=\"d\" flags=\"a&amp;b,&lt;x&gt;,q&quot;\">"
                  "<value data=\"1\" priority=\"0\"/></bool></config>",
                  nullptr);
  std::string doc = write(src);
  // Flags are written in sorted order, not in the order read: the name that starts with the
  // less-than sign (code 60) comes before a (97) and q (113).
  EXPECT_NE(doc.find("flags=\"&lt;x&gt;,a&amp;b,q&quot;\""), std::string::npos) << doc;
  Configuration dst("Dst");
  XmlConfig::read(dst, doc.c_str(), nullptr);
  plat::ConfigParameter* b = dst.getParam("b");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->hasFlag("a&b"));
  EXPECT_TRUE(b->hasFlag("<x>"));
  EXPECT_TRUE(b->hasFlag("q\""));
  EXPECT_EQ(write(dst), doc);
}

TEST(XmlConfigReader, NamesInAnyCase) {
  Configuration conf("Case");
  XmlConfig::read(conf,
                  "<CONFIG><INT NAME=\"x\" DESCRIPTION=\"d\" MIN=\"0\" MAX=\"5\" ADVANCED=\"TRUE\">"
                  "<VALUE DATA=\"2\" PRIORITY=\"0\"/><Value Data=\"3\" Priority=\"10\"/></INT>"
                  "</CONFIG>",
                  nullptr);
  // Both value elements were read despite their different spelling, and 3 wins because its
  // priority 10 is above 0.
  plat::IntParameter* x = conf.getIntParam("x");
  EXPECT_EQ(x->getValue(), 3);
  EXPECT_EQ(x->getMax(), 5);
  EXPECT_TRUE(x->isAdvanced());
}

TEST(XmlConfigReader, RefusedValueIsIgnoredAndFilterSkips) {
  Configuration conf("V");
  OnlyInts filter;
  XmlConfig::read(conf,
                  "<config>\n"
                  "  <int name=\"n\" description=\"d\" max=\"5\">\n"
                  "    <value data=\"1\" priority=\"0\"/>\n"
                  "    <value data=\"99\" priority=\"10\"/>\n"
                  "  </int>\n"
                  "  <bool name=\"b\" description=\"d\"><value data=\"1\" priority=\"0\"/></bool>\n"
                  "</config>\n",
                  &filter);
  // 99 exceeds the maximum of 5 and is dropped without an exception, so 1 stays in force although
  // 99 has the higher priority.
  EXPECT_EQ(conf.getIntParam("n")->getValue(), 1);
  EXPECT_EQ(conf.getParam("b"), nullptr);
}

TEST(XmlConfigReader, Errors) {
  // The first six documents are well-formed XML that does not describe a parameter: unknown type,
  // no value, no name, no description, a value without priority, an enum without options. The last
  // two fail earlier, one cut short and one with the wrong top element.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"<config><float name=\"f\" description=\"d\"><value data=\"1\" priority=\"0\"/></float>"
       "</config>",
       "Incompatible XML config"},
      {"<config><int name=\"i\" description=\"d\"></int></config>", "Incompatible XML config"},
      {"<config><int description=\"d\"><value data=\"1\" priority=\"0\"/></int></config>",
       "Incompatible XML config"},
      {"<config><int name=\"i\"><value data=\"1\" priority=\"0\"/></int></config>",
       "Incompatible XML config"},
      {"<config><int name=\"i\" description=\"d\"><value data=\"1\"/></int></config>",
       "Incompatible XML config"},
      {"<config><enum name=\"e\" description=\"d\"><value data=\"x\" priority=\"0\"/></enum>"
       "</config>",
       "Incompatible XML config"},
      {"<config><int name=\"i\"", "XML error 1:"},
      {"<other/>", "XML error"},
  };
  for (const Case& c : cases) {
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(readError(c.text).rfind(c.message, 0), 0u) << c.text << " -> " << readError(c.text);
  }
}

TEST(XmlConfigReader, FailureKeepsWhatWasCreatedBefore) {
  Configuration conf("K");
  EXPECT_THROW(XmlConfig::read(conf,
                               "<config><bool name=\"a\" description=\"d\">"
                               "<value data=\"1\" priority=\"0\"/></bool>"
                               "<float name=\"f\" description=\"d\">"
                               "<value data=\"1\" priority=\"0\"/></float></config>",
                               nullptr),
               plat::Exception);
  // The bool stands before the element of unknown type and was created before the exception.
  // Nothing is rolled back, so a caller that catches it holds a partly filled configuration.
  EXPECT_NE(conf.getParam("a"), nullptr);
}

}  // namespace
