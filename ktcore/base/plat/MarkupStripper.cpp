/*
 * The constructor parses with itself as the Handler, and the callbacks append each run to its own
 * DString.
 */
#include "plat/MarkupStripper.h"

namespace plat {
namespace Markup {

Stripper::Stripper(const char* markup) {
  reserve(strLen(markup) + 1);
  parser().parse(markup, this);
}

void Stripper::text(const Style&, const char* text) { append(text); }

void Stripper::link(const Style&, const char* href, const char* text) {
  append(text ? text : href);
}

}  // namespace Markup
}  // namespace plat
