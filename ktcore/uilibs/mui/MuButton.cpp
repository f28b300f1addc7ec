/*
 * Holds the portable state of a button (label, style, flags, image name and insets) and leaves the
 * drawing to the subclass that the factory hook creates. Setters compare or store values here,
 * describe writes them out as text, and doAction turns a scripted click into the Clicked
 * notification.
 */
#include "mui/MuButton.h"

#include <cstring>

#include "mui/MuFactory.h"
#include "mui/MuObserver.h"

namespace mui {

MuButton::Factory muButtonFactory = nullptr;

namespace {

// Indexed by Style, so the order must follow that enum.
const char* const kStyleNames[] = {"Normal", "Custom", "Hyperlink"};

bool sameText(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return strcmp(a, b) == 0;
}

}  // namespace

MuButton* MuButton::create(MuContainer* parent, const char* name, const char* label, int style,
                           unsigned flags, int option) {
  return createChild(muButtonFactory, "muButtonFactory", parent, name, label, style, flags, option);
}

MuButton::MuButton(MuContainer* parent, const char* name, const char* label, int style,
                   unsigned flags, int option)
    : MuElement(parent, name, label), style_(style), buttonFlags_(flags), option_(option) {}

// The result lets a subclass skip its own update when nothing changed.
bool MuButton::replaceLabel(const char* label) {
  const char* old = getLabel();
  if (sameText(old, label)) return false;
  storeLabel(label);
  return true;
}

void MuButton::setLabel(const char* label) { replaceLabel(label); }

// Only the normal state's name is kept, and describe reports that one; the size and the names for
// other states are ignored here.
void MuButton::setImage(const char* imageName, const rfb::Point&, int state) {
  if (state == StateNormal && !sameText(imageName_.c_str(), imageName)) imageName_ = imageName;
}

void MuButton::setImageInsets(const rfb::Point& topLeft, const rfb::Point& bottomRight) {
  storeInsets(topLeft, bottomRight);
  // New insets can shift each slice, so the whole box is redrawn.
  rfb::Point size = getSize();
  invalidate(rfb::Rect(0, 0, size.x, size.y));
}

const char* MuButton::typeName() { return "button"; }

plat::DString MuButton::describe() {
  plat::DString d = MuElement::describe();
  // The range check keeps an unknown style from indexing past the table.
  const char* styleName = style_ >= 0 && style_ <= Hyperlink ? kStyleNames[style_] : "";
  d.appendf("element Button\ntype %s\n", styleName);
  if (!imageName_.isNull()) d.appendf("image %s\n", imageName_.c_str());
  return d;
}

bool MuButton::doAction(const char* action, const char*) {
  if (!action || strcmp(action, "click") != 0) return false;
  if (getStateFlags() & (Disabled | Locked)) return false;
  notifyObservers(this, MuObserver::Clicked);
  return true;
}

}  // namespace mui
