/*
 * Portable part of the static text element: it keeps the label and its weight up to date and
 * reports both, while create() hands construction to whatever muStaticFactory points to.
 */
#include "mui/MuStatic.h"

#include <cstring>

#include "mui/MuFactory.h"

namespace mui {

namespace {

// Indexed by Type in describe(), so the order must follow the enum.
const char* const kTypeNames[] = {"Text",    "LeftText", "CenteredText", "RightText",
                                  "Heading", "Detail",   "Selectable"};
const int kBoldFrom = 550;

}  // namespace

MuStatic::Factory muStaticFactory = nullptr;

MuStatic* MuStatic::create(MuContainer* parent, const char* name, const char* label, int type) {
  return createChild(muStaticFactory, "muStaticFactory", parent, name, label, type);
}

MuStatic::MuStatic(MuContainer* parent, const char* name, const char*, int type)
    : MuElement(parent, name, nullptr), type_(type), truncate_(false) {}

void MuStatic::setLabel(const char* text, bool bold, bool truncate) {
  const char* old = getLabel();
  // Equal text is not stored again; a null text replaces an existing label, and null over null
  // does nothing.
  if (old ? !(text && strcmp(old, text) == 0) : text != nullptr) storeLabel(text);
  truncate_ = truncate;
  if (bold && type_ != Heading) style().weight = plat::Markup::Style::kBoldWeight;
}

const char* MuStatic::typeName() { return "static"; }

plat::DString MuStatic::describe() {
  plat::DString d = MuElement::describe();
  // type_ is a plain int, so a value outside the enum, such as 7, is reported as "Text".
  const char* name = type_ >= 0 && type_ <= Selectable ? kTypeNames[type_] : "Text";
  d.appendf("element Static\ntype %s\nbold %d\n", name,
            effectiveStyle().weight >= kBoldFrom ? 1 : 0);
  return d;
}

}  // namespace mui
