// Rich text in a small subset of HTML ("markup"): builders that write it from
// plain text, and a parser that turns it into paragraphs of styled runs for
// a Handler.
#ifndef PLAT_MARKUP_H
#define PLAT_MARKUP_H

#include <cstdint>
#include <vector>

#include "plat/DString.h"
#include "plat/String.h"

namespace plat {
namespace Markup {

struct Style {
  enum Flags : uint32_t { Italic = 1, Underline = 2, Link = 4 };
  static constexpr int kNormalSize = 120;  // size is relative: 120 is 100 %
  static constexpr int kNormalWeight = 400;
  static constexpr int kBoldWeight = 700;

  Style() : flags(0), size(kNormalSize), weight(kNormalWeight) {}
  Style(uint32_t flags, int size, int weight, const char* color, const char* background = nullptr)
      : flags(flags), size(size), weight(weight), color(color), background(background) {}

  bool isDefault() const {
    return flags == 0 && size == kNormalSize && weight == kNormalWeight && color.isNull() &&
           background.isNull();
  }

  uint32_t flags;
  int size;
  int weight;
  String color;       // colour name or CSS colour value; null for the default
  String background;  // written by the builders only
};

struct Run {
  DString text;
  String href;  // null for plain text
  Style style;
};

struct Paragraph {
  enum Align { Left = 0, Center = 1, Right = 2, Justify = 3 };

  Paragraph() : align(Left), padRight(0), padLeft(0) {}

  int align;
  float padRight;  // indents in line heights
  float padLeft;
  std::vector<Run> runs;
};

// Receives a parsed document, paragraph by paragraph.
class Handler {
public:
  virtual ~Handler() {}
  virtual void beginParagraph(int align, float padLeft, float padRight) = 0;
  virtual void endParagraph(bool /*isLast*/) {}
  virtual void text(const Style& style, const char* text) = 0;
  virtual void link(const Style& style, const char* href, const char* text) = 0;
  virtual void finish() {}
};

// Told by a renderer when the user activates a link.
class LinkCallback {
public:
  virtual ~LinkCallback() {}
  virtual void linkActivated(const char* href) = 0;
};

class Parser {
public:
  virtual ~Parser() {}
  // False (and a log line) for invalid markup, which reaches no handler.
  // The handler may be null.
  virtual bool parse(const char* markup, Handler* handler) = 0;
  // Appends the paragraphs; throws plat::Exception for invalid markup.
  virtual void parseParagraphs(const char* markup, std::vector<Paragraph>& out) = 0;
};

class ParserHtml : public Parser {
public:
  bool parse(const char* markup, Handler* handler) override;
  void parseParagraphs(const char* markup, std::vector<Paragraph>& out) override;
};

// The process-wide parser.
Parser& parser();

// --- builders: text arguments are escaped, markup arguments inserted as they are
DString& addText(DString& out, const char* text);
DString& addStyled(DString& out, const char* markup, const char* color, int size);
DString& addTextStyled(DString& out, const char* text, const char* color, int size);
DString& addSpan(DString& out, const char* markup, const Style& style);
DString& addTextSpan(DString& out, const char* text, const Style& style);
// Opens a div with the alignment (and the style); the caller closes it.
DString& addDivStart(DString& out, int align, const Style* style);
DString& addBold(DString& out, const char* text, const char* color, int size);
// The href is shown when there is no label.
DString& addLink(DString& out, const char* label, const char* href, const char* color);
DString& addLinkStyled(DString& out, const char* label, const char* href, const Style& style);

// --- styles
String styleToCss(const Style& style);
void applyCss(const char* css, Style& style);
// Cuts the next "name: value" declaration out of a writable CSS text at *pos
// (pieces without a colon are skipped); false when none is left.
bool nextCssDeclaration(char** pos, char** name, char** value);
void applyCssProperty(const char* name, const char* value, Style& style);
// size x 100 / 120 and back, rounded half away from zero.
int sizeToPercent(int size);
int percentToSize(int percent);

}  // namespace Markup
}  // namespace plat

#endif
