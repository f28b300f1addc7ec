// The plain text of markup: runs and link texts joined, paragraphs not separated.
#ifndef PLAT_MARKUPSTRIPPER_H
#define PLAT_MARKUPSTRIPPER_H

#include "plat/DString.h"
#include "plat/Markup.h"

namespace plat {
namespace Markup {

class Stripper : public DString, public Handler {
public:
  // Parses markup at once; invalid markup leaves the text empty.
  explicit Stripper(const char* markup);

  void beginParagraph(int, float, float) override {}
  void text(const Style& style, const char* text) override;
  void link(const Style& style, const char* href, const char* text) override;
};

}  // namespace Markup
}  // namespace plat

#endif
