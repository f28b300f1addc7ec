/*
 * Parses markup as XML and flattens the element tree into paragraphs of styled runs. ParserHtml
 * wraps the markup in a body element; Walker recurses through it, collecting runs in cur and
 * moving cur to out around each div and at the end. The style passed into walk is shared with the
 * caller and may be changed there, whereas local is what the element's own text gets. Unexpected
 * content throws, which parse turns into false before the handler is called.
 */
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "plat/LogSrc.h"
#include "plat/Markup.h"
#include "plat/XmlParser.h"
#include "plat/num.h"

namespace plat {
namespace Markup {

namespace {

LogSrc logSrc("MarkupParser");

const char* kDeclaration = "<?xml version=\"1.0\"?>\n";
const char* kBullet = "\xE2\x80\xA2 ";  // U+2022 and a space

bool nameIs(const char* name, const char* wanted) { return strcasecmp(name, wanted) == 0; }

// Elements whose unknown attributes are ignored rather than refused.
bool toleratesAttributes(const XmlNode& el) {
  // body is listed because the wrapper element carries a class attribute, which would otherwise be
  // refused.
  static const char* const names[] = {"div", "span", "ul", "li", "a", "body"};
  for (const char* n : names)
    if (el.is(n)) return true;
  return false;
}

class Walker {
public:
  explicit Walker(std::vector<Paragraph>& out) : out(out) {}

  void walk(const XmlNode& el, Style& callerStyle);

  // The paragraph being filled, appended when it holds runs.
  void finish() {
    if (!cur.runs.empty()) out.push_back(cur);
  }

private:
  void attribute(const XmlNode& el, const XmlNode& attr, Style& local, Style& callerStyle);
  void text(const XmlNode& el, const char* piece, const Style& local);
  void div(const XmlNode& child, Style& callerStyle);
  void bullet();
  void lineBreak();
  // Pushes cur even without runs, so an empty div still makes a paragraph.
  void nextParagraph(Style& callerStyle) {
    out.push_back(cur);
    cur = Paragraph();
    callerStyle = Style();
  }

  std::vector<Paragraph>& out;
  Paragraph cur;
};

void Walker::attribute(const XmlNode& el, const XmlNode& attr, Style& local, Style& callerStyle) {
  const char* name = attr.getName();
  const char* value = attr.getValue();
  if (nameIs(name, "style")) {
    applyCss(value, local);
  } else if (nameIs(name, "color")) {
    // Written to both styles because walk resets local from callerStyle after a nested element:
    // text that follows a bold part inside a red font element stays red.
    local.color.assign(value);
    callerStyle.color.assign(value);
  } else if (nameIs(name, "size")) {
    int n = 0;
    const char* pos = value;
    parseInt(&n, &pos, 10);
    // Taken in Style units, not percent: 60 is half the normal size of 120.
    local.size = n;
    callerStyle.size = n;
  } else if (!toleratesAttributes(el)) {
    throw ExceptionFmt("Unexpected attribute (%s = %s)", name, value);
  }
}

void Walker::text(const XmlNode& el, const char* piece, const Style& local) {
  Run run;
  run.text.append(piece);
  run.style = local;
  // walk has already refused links without an href, so href is set here, and parse tells links
  // from plain text by it.
  if (el.is("a")) {
    run.href.assign(el.attr("href"));
    run.style.flags |= Style::Link;
  }
  cur.runs.push_back(run);
}

void Walker::div(const XmlNode& child, Style& callerStyle) {
  // Text before the div becomes a paragraph of its own: a, then a div holding b, then c give three
  // paragraphs.
  if (!cur.runs.empty()) nextParagraph(callerStyle);
  if (const char* css = child.attr("style")) {
    String copy(css);
    char* pos = copy.buf;
    char *piece, *value;
    while (nextCssDeclaration(&pos, &piece, &value)) {
      if (strstr(piece, "text-align")) {
        if (strcasecmp(value, "right") == 0)
          cur.align = Paragraph::Right;
        else if (strcasecmp(value, "center") == 0)
          cur.align = Paragraph::Center;
        else if (strcasecmp(value, "justify") == 0)
          cur.align = Paragraph::Justify;
      } else if (strstr(piece, "padding-right")) {
        cur.padRight = float(atof(value));
      } else if (strstr(piece, "padding-left")) {
        cur.padLeft = float(atof(value));
      } else {
        // Goes into callerStyle because the walk below starts from it; nextParagraph resets it
        // afterwards.
        applyCssProperty(piece, value, callerStyle);
      }
    }
  }
  walk(child, callerStyle);
  nextParagraph(callerStyle);
}

// The bullet extends the previous run and so takes on its style. After the text "Items", list
// entries a and b give the runs "Items\n• ", "a\n• " and "b".
void Walker::bullet() {
  if (cur.runs.empty()) return;
  DString& last = cur.runs.back().text;
  if (last.length() == 0 || last.c_str()[last.length() - 1] != '\n') last.append("\n");
  last.append(kBullet);
}

void Walker::lineBreak() {
  // Joining the last run keeps its style and link; only a paragraph without runs gets a separate
  // run in the default style.
  if (!cur.runs.empty()) {
    cur.runs.back().text.append("\n");
    return;
  }
  Run run;
  run.text.append("\n");
  cur.runs.push_back(run);
}

void Walker::walk(const XmlNode& el, Style& callerStyle) {
  Style local = callerStyle;
  for (size_t i = 0; i < el.attrCount(); i++) attribute(el, el.attrAt(i), local, callerStyle);

  for (size_t i = 0; i < el.childCount(); i++) {
    const XmlNode& child = el.childAt(i);
    if (child.getKind() == XmlNode::Text) {
      text(el, child.getValue(), local);
      continue;
    }
    if (child.getKind() != XmlNode::Element)
      throw ExceptionFmt("Unexpected node type %d", int(child.getKind()));

    if (child.is("div")) {
      div(child, callerStyle);
      continue;
    }
    if (child.is("span")) {
      if (const char* css = child.attr("style")) applyCss(css, callerStyle);
      walk(child, callerStyle);
      // Drops the span's style for the elements that follow. Text directly after the span uses
      // local, which the span did not touch.
      callerStyle = Style();
      continue;
    }
    if (child.is("b")) {
      // Affects this child only: local goes back to callerStyle after the walk below.
      local.weight = Style::kBoldWeight;
    } else if (child.is("i")) {
      local.flags |= Style::Italic;
    } else if (child.is("u")) {
      local.flags |= Style::Underline;
    } else if (child.is("a")) {
      if (!child.attr("href")) throw Exception("Invalid hyperlink spec!");
    } else if (child.is("li")) {
      bullet();
    } else if (child.is("br")) {
      lineBreak();
    } else if (!child.is("font") && !child.is("ul")) {
      throw ExceptionFmt("Unexpected tag %s", child.getName());
    }
    walk(child, local);
    local = callerStyle;
  }
}

}  // namespace

void ParserHtml::parseParagraphs(const char* markup, std::vector<Paragraph>& out) {
  // XML demands a single root, so the body element lets markup hold bare text or several elements
  // side by side.
  DString doc("%s\n<body class=\"mui-markup\">%s</body>", kDeclaration, markup ? markup : "");
  std::unique_ptr<XmlNode> body = XmlDocument::parse(doc.c_str(), "body", true);
  Walker walker(out);
  Style style;
  // If this throws, out may already hold the paragraphs completed before the offending element.
  walker.walk(*body, style);
  walker.finish();
}

bool ParserHtml::parse(const char* markup, Handler* handler) {
  // Collected in full first, so that an error late in the markup keeps even the earlier paragraphs
  // from the handler.
  std::vector<Paragraph> paragraphs;
  try {
    parseParagraphs(markup, paragraphs);
  } catch (Exception& e) {
    logSrc.error("Invalid markup (%s): ### %s ###", e.str(), markup ? markup : "");
    return false;
  }
  if (!handler) return true;
  for (size_t i = 0; i < paragraphs.size(); i++) {
    const Paragraph& p = paragraphs[i];
    handler->beginParagraph(p.align, p.padLeft, p.padRight);
    for (const Run& r : p.runs) {
      if (!r.href.isNull())
        handler->link(r.style, r.href.c_str(), r.text.c_str());
      else
        handler->text(r.style, r.text.c_str());
    }
    handler->endParagraph(i + 1 == paragraphs.size());
  }
  // Also reached when there are no paragraphs, as with empty markup.
  handler->finish();
  return true;
}

Parser& parser() {
  // Created on the first call. ParserHtml has no fields, so sharing it carries nothing from one
  // parse to the next.
  static ParserHtml instance;
  return instance;
}

}  // namespace Markup
}  // namespace plat
