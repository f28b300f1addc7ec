/*
 * Parses short texts and checks the resulting node tree, or the XmlError thrown in its place. The
 * second argument of parse names the required top element, with null accepting any; the third
 * decides whether blank text between elements is kept.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plat/XmlParser.h"

namespace {

using plat::XmlDocument;
using plat::XmlNode;

TEST(XmlParser, NamesIgnoreCaseAndSpaceBetweenElementsIsDropped) {
  auto root = XmlDocument::parse(
      "<?xml version=\"1.0\"?>\n<Config>\n  <INT Name=\"a\">\n    <value data=\"1\"/>\n"
      "    <VALUE data=\"2\"/>\n  </INT>\n  <string name=\"b &amp; c\"/>\n</Config>\n",
      "config");
  ASSERT_EQ(2u, root->childCount());
  // The cast selects the overload by index; a plain 0 could also be taken as a null name.
  const XmlNode* i = root->element(size_t(0));
  ASSERT_NE(nullptr, i);
  EXPECT_TRUE(i->is("int"));
  EXPECT_STREQ("INT", i->getName());
  EXPECT_STREQ("a", i->attr("name"));
  EXPECT_EQ(nullptr, i->attr("description"));
  EXPECT_EQ(2u, i->countElements("Value"));
  EXPECT_STREQ("2", i->element("value", 1)->attr("DATA"));
  EXPECT_EQ(nullptr, i->element("value", 2));
  // Lines count from 1: the declaration is on 1, Config on 2 and INT on 3.
  EXPECT_EQ(3, i->getLine());
  EXPECT_STREQ("b & c", root->element("string")->attr("name"));
  EXPECT_EQ(nullptr, root->element(size_t(2)));
}

TEST(XmlParser, KeptWhiteSpaceAndMixedContent) {
  auto root = XmlDocument::parse("<body> <b>x</b> y<!--c--><![CDATA[<z>]]></body>", "body", true);
  ASSERT_EQ(5u, root->childCount());
  const XmlNode::Kind kinds[] = {XmlNode::Text, XmlNode::Element, XmlNode::Text, XmlNode::Other,
                                 XmlNode::Other};
  for (size_t i = 0; i < 5; i++) EXPECT_EQ(kinds[i], root->childAt(i).getKind()) << i;
  EXPECT_STREQ(" ", root->childAt(0).getValue());
  EXPECT_STREQ(" y", root->childAt(2).getValue());
  EXPECT_STREQ("c", root->childAt(3).getValue());
  EXPECT_STREQ("<z>", root->childAt(4).getValue());
  EXPECT_STREQ("x", root->element("b")->text().c_str());

  // Only the blank text before b is dropped; the text with the y stays, which leaves two children.
  auto dropped = XmlDocument::parse("<body> <b>x</b> y</body>", "body", false);
  EXPECT_EQ(2u, dropped->childCount());
}

TEST(XmlParser, ErrorsCarryLineAndColumn) {
  // The entity in the second case belongs to HTML and is not predefined in XML, so using it
  // undeclared is an error.
  struct {
    const char* text;
    const char* top;
    int line;
    const char* messageStart;
  } cases[] = {
      {"<a>\n<b></a>", nullptr, 2, "XML error 2:"},
      {"<a>&nbsp;</a>", nullptr, 1, "XML error 1:"},
      {"", nullptr, 1, "XML error 1:"},
      {"<other/>", "config", 1, "XML error 1:1 top element is not <config>"},
  };
  for (const auto& c : cases) {
    try {
      XmlDocument::parse(c.text, c.top);
      ADD_FAILURE() << c.text;
    } catch (plat::XmlError& e) {
      EXPECT_EQ(c.line, e.line) << c.text;
      EXPECT_EQ(0, strncmp(e.str(), c.messageStart, strlen(c.messageStart))) << e.str();
    }
  }
}

TEST(XmlParser, DeepNestingIsRefused) {
  std::string text;
  // The tags balance, so the one level beyond kMaxDepth is the only reason to refuse.
  for (int i = 0; i < XmlDocument::kMaxDepth + 1; i++) text += "<a>";
  for (int i = 0; i < XmlDocument::kMaxDepth + 1; i++) text += "</a>";
  EXPECT_THROW(XmlDocument::parse(text.c_str(), nullptr), plat::XmlError);
  text = "<a><a></a></a>";
  EXPECT_NO_THROW(XmlDocument::parse(text.c_str(), "A"));
}

}  // namespace
