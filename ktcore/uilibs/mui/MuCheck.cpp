/*
 * Supplies the grouping, description and scripted clicks of check boxes, while subclasses hold the
 * value. Each radio button joins a shared group that observes its members; when one reports
 * ValueChanged, the group switches that one on and the others off.
 */
#include "mui/MuCheck.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "mui/MuFactory.h"

namespace mui {

MuCheck::Factory muCheckFactory = nullptr;

void MuCheck::Group::add(MuCheck* check, bool add) {
  if (add) {
    check->addObserver(this, true);
    members_.push_back(check);
    return;
  }
  check->addObserver(this, false);
  members_.erase(std::remove(members_.begin(), members_.end(), check), members_.end());
  // Must stay the last statement, since the group no longer exists after it.
  if (members_.empty()) delete this;
}

// The source is set on as well, so a scripted click with "0" on a radio button still ends with it
// on.
void MuCheck::Group::valueChanged(MuElement* source) {
  // Copied: a member's setValue must not see the list change under it.
  std::vector<MuCheck*> members = members_;
  for (MuCheck* member : members) member->setValue(member == source);
}

MuCheck* MuCheck::create(MuContainer* parent, const char* name, const char* label, int style,
                         MuCheck* groupWith, const char* imageName) {
  return createChild(muCheckFactory, "muCheckFactory", parent, name, label, style, groupWith,
                     imageName);
}

MuCheck::MuCheck(MuContainer* parent, const char* name, const char* label, int style,
                 MuCheck* groupWith, const char*)
    : MuElement(parent, name, label), style_(style), group_(nullptr) {
  // A check box gets no group, and groupWith is ignored. Joining a check box therefore yields a
  // null group, which the test below allows for.
  if (style != Radio) return;
  if (groupWith)
    group_ = groupWith->group_;
  else
    group_ = new Group;
  if (group_) group_->add(this, true);
}

MuCheck::~MuCheck() {
  if (group_) group_->add(this, false);
}

// Does nothing here; a subclass that can change its label overrides it.
void MuCheck::setLabel(const char*) {}

const char* MuCheck::typeName() { return "check"; }

plat::DString MuCheck::describe() {
  plat::DString d = MuElement::describe();
  d.appendf("element Check\ntype %s\nvalue %d\nindeterminate %d\n",
            style_ == Radio ? "Radio" : "Normal", getValue() ? 1 : 0, isIndeterminate() ? 1 : 0);
  return d;
}

bool MuCheck::doAction(const char* action, const char* arg) {
  if (strcmp(action, "click") != 0 || !arg) return false;
  if ((getStateFlags() & (Disabled | Locked)) || !isShownRecursive()) return false;
  setValue(atoi(arg) != 0);
  notifyObservers(this, ValueChanged);
  return true;
}

}  // namespace mui
