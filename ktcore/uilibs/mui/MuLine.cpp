/*
 * Keeps a separator's direction, type and thickness and answers size questions from them, leaving
 * the drawing to what the platform's hook makes.
 */
#include "mui/MuLine.h"

#include "mui/MuFactory.h"

namespace mui {

MuLine::Factory muLineFactory = nullptr;

MuLine* MuLine::create(MuContainer* parent, const char* name, bool horizontal, int type,
                       int thickness) {
  return createChild(muLineFactory, "muLineFactory", parent, name, horizontal, type, thickness);
}

MuLine::MuLine(MuContainer* parent, const char* name, bool horizontal, int type, int thickness)
    : MuElement(parent, name, nullptr),
      type_(type),
      horizontal_(horizontal),
      thickness_(type == Color ? thickness : kEtchedThickness) {}

void MuLine::setThickness(int thickness) {
  // The same rule as in the constructor: asking an etched line for 5 still leaves 2.
  thickness_ = type_ == Color ? thickness : kEtchedThickness;
  styleChanged();
}

const char* MuLine::typeName() { return "line"; }

plat::DString MuLine::describe() {
  plat::DString d = MuElement::describe();
  d.appendf("element Line\ntype %s type %s\n", horizontal_ ? "horizontal" : "vertical",
            type_ == Color ? "color" : "etched");
  return d;
}

// Thickness counts only across the line: a vertical line fixes its width here, a horizontal one
// its height below, and the length is left to the base class.
int MuLine::getPreferredWidth(int height) {
  return horizontal_ ? MuElement::getPreferredWidth(height) : thickness_;
}

int MuLine::getPreferredHeight(int width) {
  return horizontal_ ? thickness_ : MuElement::getPreferredHeight(width);
}

}  // namespace mui
