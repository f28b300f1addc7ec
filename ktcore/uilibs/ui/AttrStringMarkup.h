// Rich-text markup rendered into one AppKit attributed string, paragraph by
// paragraph. Objective-C++ only.
#ifndef UI_ATTRSTRINGMARKUP_H
#define UI_ATTRSTRINGMARKUP_H

#ifdef __OBJC__
#include "plat/Markup.h"
#include "ui/AttrString.h"

namespace ui {

// The finished string is the AttrString base; markup that fails to parse leaves it empty.
class AttrStringMarkup : public plat::Markup::Handler, public AttrString {
public:
  // Parses markup (null: nothing) with the process-wide parser.
  explicit AttrStringMarkup(const char* markup);
  ~AttrStringMarkup() override;
  AttrStringMarkup(const AttrStringMarkup&) = delete;
  AttrStringMarkup& operator=(const AttrStringMarkup&) = delete;

  void beginParagraph(int align, float padLeft, float padRight) override;
  // Indents, alignment and right padding (in units of the paragraph's font size); all
  // but the last paragraph end in a line break and a half-height spacing line.
  void endParagraph(bool isLast) override;
  void text(const plat::Markup::Style& style, const char* text) override;
  // The run links to href with its own text as tooltip, in the style's colour or "linkText".
  void link(const plat::Markup::Style& style, const char* href, const char* text) override;

private:
  void append(AttrString& run);

  AttrString paragraph_;
  plat::Markup::Style style_;  // of the last run, kept across paragraphs
  float padLeft_;
  float padRight_;
  int align_;
};

}  // namespace ui
#endif

#endif
