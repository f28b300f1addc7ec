/*
 * Builds markup by appending to a DString and reads CSS declarations back into a Style. Plain-text
 * arguments go through appendEscaped, while markup arguments are inserted as they stand, so
 * callers must have escaped those already. Styled spans end in addSpan, which takes its attribute
 * text from styleToCss. applyCss works the other way: it cuts a copy into declarations and applies
 * them in order, so a later colour or size replaces an earlier one.
 */
#include "plat/Markup.h"

#include <strings.h>

#include <cstring>

#include "plat/num.h"
#include "plat/utf8.h"

namespace plat {
namespace Markup {

namespace {

const int kPercent = 100;

// Adding half the divisor before truncating rounds to the nearest value; negative input is negated
// first because integer division truncates toward zero. Size 125 gives 12500 / 120 = 104 percent,
// and 104 percent gives 12480 / 100 = 125 again.
int divRound(long long n, long long d) {
  return int(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d));
}

const char* alignName(int align) {
  switch (align) {
    case Paragraph::Left:
      return "left";
    case Paragraph::Center:
      return "center";
    case Paragraph::Right:
      return "right";
    default:
      return "justify";
  }
}

void appendEscaped(DString& out, const char* text) {
  // Declared at this level because text may point into its buffer until the loop below ends.
  String repaired;
  if (!isValidUtf8(text)) {
    repaired = makeValidUtf8(text, text + strlen(text), -1);
    text = repaired.c_str();
  }
  out.append("");
  // Going byte by byte is enough: the escaped characters are ASCII and never occur inside a
  // multi-byte UTF-8 sequence.
  for (const char* p = text; *p; p++) {
    switch (*p) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        out.append("&quot;");
        break;
      case '\'':
        out.append("&apos;");
        break;
      default:
        out.append(p, 1);
    }
  }
}

DString escaped(const char* text) {
  DString out;
  appendEscaped(out, text ? text : "");
  return out;
}

}  // namespace

int sizeToPercent(int size) {
  return divRound(static_cast<long long>(size) * kPercent, Style::kNormalSize);
}

int percentToSize(int percent) {
  return divRound(static_cast<long long>(percent) * Style::kNormalSize, kPercent);
}

DString& addText(DString& out, const char* text) {
  if (text) appendEscaped(out, text);
  return out;
}

DString& addStyled(DString& out, const char* markup, const char* color, int size) {
  // The default look needs no span, so the markup goes in unwrapped.
  if (!color && size == Style::kNormalSize) {
    out.append(markup);
    return out;
  }
  return addSpan(out, markup, Style(0, size, Style::kNormalWeight, color));
}

DString& addTextStyled(DString& out, const char* text, const char* color, int size) {
  return addStyled(out, escaped(text).c_str(), color, size);
}

DString& addSpan(DString& out, const char* markup, const Style& style) {
  if (style.isDefault()) {
    out.append(markup);
    return out;
  }
  String css = styleToCss(style);
  out.appendf("<span style=\"%s\">%s</span>", css.c_str(), markup ? markup : "");
  return out;
}

DString& addTextSpan(DString& out, const char* text, const Style& style) {
  return addSpan(out, escaped(text).c_str(), style);
}

DString& addDivStart(DString& out, int align, const Style* style) {
  // The attribute stays open here so that the style's declarations can follow text-align inside
  // it.
  out.appendf("<div style=\"text-align:%s", alignName(align));
  if (style) {
    String css = styleToCss(*style);
    out.appendf(";%s", css.c_str());
  }
  out.append("\">");
  return out;
}

DString& addBold(DString& out, const char* text, const char* color, int size) {
  // The b element sits inside the span, so its weight is applied after the font-weight of 400 that
  // the span sets.
  DString bold("<b>%s</b>", escaped(text).c_str());
  return addStyled(out, bold.c_str(), color, size);
}

DString& addLink(DString& out, const char* label, const char* href, const char* color) {
  out.appendf("<a href=\"%s\"", escaped(href).c_str());
  if (color) out.appendf(" style=\"color:%s\"", color);
  out.appendf(">%s</a>", escaped(label ? label : href).c_str());
  return out;
}

DString& addLinkStyled(DString& out, const char* label, const char* href, const Style& style) {
  String css = styleToCss(style);
  out.appendf("<a href=\"%s\" style=\"%s\">%s</a>", escaped(href).c_str(), css.c_str(),
              escaped(label ? label : href).c_str());
  return out;
}

String styleToCss(const Style& style) {
  // Size and weight are written even at their defaults, so a span nested in a larger or bolder one
  // sets them back. The Link flag is not written.
  DString css("font-size:%d%%;font-weight:%d;", sizeToPercent(style.size), style.weight);
  if (style.flags & Style::Italic) css.append("font-style:italic;");
  if (style.flags & Style::Underline) css.append("text-decoration:underline;");
  if (!style.color.isNull()) css.appendf("color:%s;", style.color.c_str());
  if (!style.background.isNull()) css.appendf("background-color:%s;", style.background.c_str());
  return css.takeString();
}

void applyCssProperty(const char* name, const char* value, Style& style) {
  if (strstr(name, "font-style")) {
    if (strcasecmp(value, "normal") == 0)
      style.flags = 0;
    else if (strcasecmp(value, "italic") == 0)
      style.flags |= Style::Italic;
  } else if (strstr(name, "font-size")) {
    int n = 0;
    const char* pos = value;
    // A percentage is converted, while a bare number is taken in Style units: 150% becomes 180,
    // but 150 stays 150. The size is left alone when parseInt returns false.
    if (parseInt(&n, &pos, 10)) style.size = *pos == '%' ? percentToSize(n) : n;
  } else if (strstr(name, "font-weight")) {
    int n = 0;
    const char* pos = value;
    parseInt(&n, &pos, 10);
    style.weight = n;
  } else if (strstr(name, "text-decoration")) {
    if (strcasecmp(value, "underline") == 0) style.flags |= Style::Underline;
  } else if (strstr(name, "color")) {
    // background-color too: the renderers have no background per run.
    style.color.assign(value);
  }
}

// Writes terminators into the buffer and returns pointers into it, so name and value last only as
// long as that buffer. Only the value is trimmed here; applyCssProperty matches names by substring
// and so tolerates blanks around them.
bool nextCssDeclaration(char** pos, char** name, char** value) {
  while (*pos) {
    char* piece = strTok(pos, ';', false);
    char* colon = strchr(piece, ':');
    if (!colon) continue;
    *colon = '\0';
    *name = piece;
    *value = colon + 1;
    trimLeft(*value);
    trimRight(*value);
    return true;
  }
  return false;
}

void applyCss(const char* css, Style& style) {
  if (!css) return;
  // Cutting out declarations overwrites the text, so it runs on a copy that outlives the loop.
  String copy(css);
  char* pos = copy.buf;
  char *name, *value;
  while (nextCssDeclaration(&pos, &name, &value)) applyCssProperty(name, value, style);
}

}  // namespace Markup
}  // namespace plat
