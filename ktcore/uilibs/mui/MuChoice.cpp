/*
 * Carries out scripted actions on a choice and describes its state, using the subclass for the
 * items, the selection and the text. Changes made through doAction are reported to observers after
 * the control has taken them.
 */
#include "mui/MuChoice.h"

#include <cstdlib>
#include <cstring>

#include "mui/MuFactory.h"
#include "plat/configFile.h"

namespace mui {

MuChoice::Factory muChoiceFactory = nullptr;

MuChoice* MuChoice::create(MuContainer* parent, const char* name, const char* label,
                           unsigned flags) {
  return createChild(muChoiceFactory, "muChoiceFactory", parent, name, label, flags);
}

MuChoice::MuChoice(MuContainer* parent, const char* name, const char* label)
    : MuElement(parent, name, label) {}

const char* MuChoice::typeName() { return "choice"; }

plat::DString MuChoice::describe() {
  plat::DString d = MuElement::describe();
  d.appendf("element Choice\nvalue %d\nvaluestr %s\n", getSelected(),
            plat::escapeConfigValue(getText()).c_str());
  return d;
}

bool MuChoice::doAction(const char* action, const char* arg) {
  if (getStateFlags() & (Disabled | Locked)) return false;
  if (strcmp(action, "click") == 0) {
    // Only a click needs the control to be on screen; select and settext also work while it is
    // hidden.
    if (!isShownRecursive()) return false;
    notifyObservers(this, Clicked);
    return true;
  }
  if (strcmp(action, "select") == 0 && arg) {
    // ValueChanged follows even when the id is unknown and nothing is chosen.
    select(atoi(arg));
    notifyObservers(this, ValueChanged);
    return true;
  }
  if (strcmp(action, "settext") == 0 && arg) {
    // A refused text changes nothing, so observers hear nothing.
    if (!setText(arg)) return false;
    notifyObservers(this, ValueChanged);
    return true;
  }
  return false;
}

}  // namespace mui
