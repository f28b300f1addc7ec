/*
 * Builds a state description and a "click" action on the value and range methods that a derived
 * class supplies.
 */
#include "mui/MuSlider.h"

#include <cstdlib>
#include <cstring>

#include "mui/MuFactory.h"

namespace mui {

MuSlider::Factory muSliderFactory = nullptr;

MuSlider* MuSlider::create(MuContainer* parent, const char* name, int style) {
  return createChild(muSliderFactory, "muSliderFactory", parent, name, style);
}

MuSlider::MuSlider(MuContainer* parent, const char* name, int style)
    : MuElement(parent, name, nullptr), style_(unsigned(style)) {}

const char* MuSlider::typeName() { return "slider"; }

plat::DString MuSlider::describe() {
  plat::DString d = MuElement::describe();
  d.appendf("element Slider\nvalue %d\nmin %d\nmax %d\n", getValue(), getMinimum(), getMaximum());
  return d;
}

bool MuSlider::doAction(const char* action, const char* arg) {
  if ((getStateFlags() & (Disabled | Locked)) || !isShownRecursive()) return false;
  if (!action || strcmp(action, "click") != 0 || !arg) return false;
  // Text that is not a number reads as 0, and the range is not checked here.
  setValue(atoi(arg));
  // setValue() is silent, so without this call observers would miss a change made through the
  // action.
  notifyObservers(this, ValueChanged);
  return true;
}

}  // namespace mui
