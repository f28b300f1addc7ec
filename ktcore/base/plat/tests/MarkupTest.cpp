/*
 * Covers the markup code in both directions. The parser turns a small XML dialect into paragraphs
 * of styled runs, or passes them to a Handler, while the builders write escaped markup that the
 * parser can read back. The CSS tests check how properties change a Style, and the Stripper tests
 * check reduction to plain text. Sizes are relative to 120, which stands for 100%.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "plat/Exception.h"
#include "plat/Markup.h"
#include "plat/MarkupStripper.h"

namespace {

using namespace plat::Markup;

// One run as "text|flags|size|weight|color|href".
std::string describe(const Run& r) {
  // Null colours and links are written as empty fields, because building a std::string from a null
  // pointer is undefined.
  return std::string(r.text.c_str()) + "|" + std::to_string(r.style.flags) + "|" +
         std::to_string(r.style.size) + "|" + std::to_string(r.style.weight) + "|" +
         (r.style.color.isNull() ? "" : r.style.color.c_str()) + "|" +
         (r.href.isNull() ? "" : r.href.c_str());
}

// The outer vector holds paragraphs and the inner one their runs, so {{}} is one paragraph without
// runs.
typedef std::vector<std::vector<std::string>> Doc;

Doc parseToRuns(const char* markup) {
  std::vector<Paragraph> ps;
  parser().parseParagraphs(markup, ps);
  Doc doc;
  for (const Paragraph& p : ps) {
    doc.emplace_back();
    for (const Run& r : p.runs) doc.back().push_back(describe(r));
  }
  return doc;
}

TEST(MarkupParser, RunsAndStyles) {
  // Flag 1 is italic, 2 underline and 4 a link. A percentage size is taken of 120, so 150% gives
  // 180, while the size attribute of font is used as it stands. A line break ends its run with a
  // newline, and the bullet of a following list item is appended to the run before it.
  struct {
    const char* markup;
    Doc expected;
  } cases[] = {
      {"&lt;&amp;&quot;", {{"<&\"|0|120|400||"}}},
      {"<b>bold</b> rest", {{"bold|0|120|700||", " rest|0|120|400||"}}},
      {"<div>a</div><div>b</div>", {{"a|0|120|400||"}, {"b|0|120|400||"}}},
      {"<div><br/></div>", {{"\n|0|120|400||"}}},
      {"<div></div>", {{}}},
      {"x<br/>y", {{"x\n|0|120|400||", "y|0|120|400||"}}},
      {"<u>x<span style=\"font-style:normal\">y</span></u>", {{"x|2|120|400||", "y|0|120|400||"}}},
      {"<span style=\"background-color:#123\">c</span>", {{"c|0|120|400|#123|"}}},
      {"<ul><li>one</li><li>two</li></ul>",
       {{"one\n\xE2\x80\xA2 |0|120|400||", "two|0|120|400||"}}},
      {"<b style=\"color:red\">x</b>", {{"x|0|120|700|red|"}}},
      {"<a href=\"info\">more</a>", {{"more|4|120|400||info"}}},
      {"<span style=\"font-size:150%; font-weight: 700\">s</span>", {{"s|0|180|700||"}}},
      {"<font size=\"90\" color=\"blue\">f</font>g", {{"f|0|90|400|blue|", "g|0|120|400||"}}},
      // An italic holding: text, coloured span, text, bold, text.
      {"<i>a<span style=\"color:red\">s</span>b<b>c</b>d</i>",
       {{"a|1|120|400||", "s|1|120|400|red|", "b|1|120|400||", "c|1|120|700||", "d|0|120|400||"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, parseToRuns(c.markup)) << c.markup;
}

TEST(MarkupParser, ParagraphAlignAndIndents) {
  std::vector<Paragraph> ps;
  parser().parseParagraphs(
      "<div style=\"text-align: center; padding-left: 1.5; padding-right:2;color:red\">x</div>"
      "<div style=\"text-align:left\">y</div>",
      ps);
  ASSERT_EQ(2u, ps.size());
  EXPECT_EQ(Paragraph::Center, ps[0].align);
  EXPECT_FLOAT_EQ(1.5f, ps[0].padLeft);
  EXPECT_FLOAT_EQ(2.0f, ps[0].padRight);
  EXPECT_STREQ("red", ps[0].runs[0].style.color.c_str());
  // The second div starts from the defaults: neither alignment nor colour carries over from the
  // div before it.
  EXPECT_EQ(Paragraph::Left, ps[1].align);
  EXPECT_TRUE(ps[1].runs[0].style.color.isNull());
}

// Turns each callback into a string so that one comparison checks both content and order. Padding
// and style are left out.
struct Recorder : Handler {
  std::vector<std::string> calls;
  void beginParagraph(int align, float, float) override {
    calls.push_back("begin " + std::to_string(align));
  }
  void endParagraph(bool isLast) override { calls.push_back(isLast ? "end last" : "end"); }
  void text(const Style&, const char* t) override { calls.push_back(std::string("text ") + t); }
  void link(const Style&, const char* href, const char* t) override {
    calls.push_back(std::string("link ") + href + " " + t);
  }
  void finish() override { calls.push_back("finish"); }
};

TEST(MarkupParser, HandlerSeesParagraphsRunsAndFinish) {
  Recorder r;
  EXPECT_TRUE(parser().parse("<div>a<a href=\"h\">l</a></div>b", &r));
  // Text after the closing div forms a paragraph of its own. Only the final paragraph is flagged
  // as last, and finish follows it.
  EXPECT_EQ((std::vector<std::string>{"begin 0", "text a", "link h l", "end", "begin 0", "text b",
                                      "end last", "finish"}),
            r.calls);
  // A null handler is allowed and leaves just the verdict on the markup.
  EXPECT_TRUE(parser().parse("ok", nullptr));
}

TEST(MarkupParser, InvalidMarkupReachesNoHandler) {
  // The markup is judged as a whole before the first callback. In the comment case, for instance,
  // the leading "a" is valid but must not be reported. "&nbsp;" fails because XML predefines only
  // five entities, and it is not one of them.
  const char* bad[] = {
      "<blink>x</blink>", "<a>no href</a>", "<b x=\"1\">x</b>",
      "a<!-- note -->b",  "<b>open",        "&nbsp;",
  };
  for (const char* m : bad) {
    Recorder r;
    EXPECT_FALSE(parser().parse(m, &r)) << m;
    EXPECT_TRUE(r.calls.empty()) << m;
  }
}

TEST(MarkupParser, ErrorTexts) {
  struct {
    const char* markup;
    const char* message;
  } cases[] = {
      {"<blink/>", "Unexpected tag blink"},
      {"<a>x</a>", "Invalid hyperlink spec!"},
      {"<i x=\"1\"/>", "Unexpected attribute (x = 1)"},
      {"<![CDATA[x]]>", "Unexpected node type 3"},
  };
  for (const auto& c : cases) {
    std::vector<Paragraph> ps;
    try {
      parser().parseParagraphs(c.markup, ps);
      // Reached only when the parser accepted the markup without throwing, which would otherwise
      // pass unnoticed.
      ADD_FAILURE() << c.markup;
    } catch (plat::Exception& e) {
      EXPECT_STREQ(c.message, e.str());
    }
  }
  std::vector<Paragraph> ps;
  try {
    parser().parseParagraphs("<b>", ps);
    ADD_FAILURE();
  } catch (plat::Exception& e) {
    // Compares just the 12 characters of the prefix, since the rest of the message may vary.
    EXPECT_EQ(0, strncmp("XML error 3:", e.str(), 12)) << e.str();
  }
}

// Runs one builder on a fresh string and returns a copy, which outlives the local buffer.
std::string built(const std::function<void(plat::DString&)>& f) {
  plat::DString d;
  f(d);
  return d.c_str();
}

TEST(MarkupBuilders, Table) {
  Style fancy(Style::Italic | Style::Underline, 60, 700, "red", "#fff");
  // The text builders escape their input, while addStyled takes finished markup and leaves "<b>"
  // alone. Default size and weight without a colour add no span; a size of 150 becomes 150 / 120 =
  // 125%. A byte that is not valid UTF-8 turns into U+FFFD, written EF BF BD. A link without a
  // label shows its address, escaped in both places.
  struct {
    std::string got;
    const char* expected;
  } cases[] = {
      {built([&](plat::DString& d) { addText(d, "<&\"'>"); }), "&lt;&amp;&quot;&apos;&gt;"},
      {built([&](plat::DString& d) { addText(d, "a\xFF"); }), "a\xEF\xBF\xBD"},
      {built([&](plat::DString& d) { addStyled(d, "<b>m</b>", nullptr, 120); }), "<b>m</b>"},
      {built([&](plat::DString& d) { addStyled(d, "m", nullptr, 150); }),
       "<span style=\"font-size:125%;font-weight:400;\">m</span>"},
      {built([&](plat::DString& d) { addTextStyled(d, "<", "red", 120); }),
       "<span style=\"font-size:100%;font-weight:400;color:red;\">&lt;</span>"},
      {built([&](plat::DString& d) { addBold(d, "a&b", nullptr, 120); }), "<b>a&amp;b</b>"},
      {built([&](plat::DString& d) { addLink(d, nullptr, "http://x/?a=1&b", nullptr); }),
       "<a href=\"http://x/?a=1&amp;b\">http://x/?a=1&amp;b</a>"},
      {built([&](plat::DString& d) { addLink(d, "L", "info", "#00f"); }),
       "<a href=\"info\" style=\"color:#00f\">L</a>"},
      {built([&](plat::DString& d) { addLinkStyled(d, "L", "h", Style()); }),
       "<a href=\"h\" style=\"font-size:100%;font-weight:400;\">L</a>"},
      {built([&](plat::DString& d) { addDivStart(d, 1, nullptr); }),
       "<div style=\"text-align:center\">"},
      {built([&](plat::DString& d) { addDivStart(d, 7, &fancy); }),
       "<div style=\"text-align:justify;font-size:50%;font-weight:700;font-style:italic;"
       "text-decoration:underline;color:red;background-color:#fff;\">"},
      {built([&](plat::DString& d) { addTextSpan(d, "t", Style()); }), "t"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.got);
}

TEST(MarkupBuilders, EscapedTextParsesBack) {
  plat::DString m;
  addText(m, "if a < b && c > \"d\" 'e'");
  // Parsing must undo the escaping exactly, including quotes and ampersands.
  Stripper s(m.c_str());
  EXPECT_STREQ("if a < b && c > \"d\" 'e'", s.c_str());
}

TEST(MarkupCss, Properties) {
  // 50% of 120 gives 60, a bare 13 is used directly, and an unreadable size leaves the default.
  // Values ignore case and surrounding blanks, and unknown properties or fragments without a colon
  // are skipped.
  struct {
    const char* css;
    uint32_t flags;
    int size;
    int weight;
    const char* color;
  } cases[] = {
      {"font-size: 50%", 0, 60, 400, ""},
      {"font-size:13", 0, 13, 400, ""},
      {"font-size:big", 0, 120, 400, ""},
      {"font-weight:bold", 0, 120, 0, ""},
      {"font-style:ITALIC;text-decoration:underline", 3, 120, 400, ""},
      {"color : green ;junk;font-variant:x", 0, 120, 400, "green"},
      {"Font-Size:50%", 0, 120, 400, ""},  // names are case-sensitive
  };
  for (const auto& c : cases) {
    // A new Style for each row keeps one row's properties from reaching the next.
    Style s;
    applyCss(c.css, s);
    EXPECT_EQ(c.flags, s.flags) << c.css;
    EXPECT_EQ(c.size, s.size) << c.css;
    EXPECT_EQ(c.weight, s.weight) << c.css;
    EXPECT_EQ(c.color, std::string(s.color.isNull() ? "" : s.color.c_str())) << c.css;
  }
  EXPECT_EQ(-3, sizeToPercent(-4));  // -3.33 rounds toward -3
  EXPECT_EQ(1, percentToSize(1));    // 1.2
}

TEST(MarkupStripper, JoinsRunsAndLinks) {
  // Texts of separate paragraphs are joined without a separator: "a", "b" and "l" give "abl".
  Stripper s("a<b>b</b><div><a href=\"h\">l</a></div>");
  EXPECT_STREQ("abl", s.c_str());
  // Invalid markup yields an empty text, and no exception reaches the caller.
  Stripper bad("<nope/>");
  EXPECT_EQ(0, bad.length());
}

}  // namespace
