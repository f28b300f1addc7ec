/*
 * Hands out the permission string, whole or filtered, and tells one listener when it may have
 * changed. A new parameter value and a call of setRaw both end in permissionsChanged, which
 * carries no text, so the listener has to fetch it with getPermissions.
 */
#include "smisc/PermissionsControl.h"

#include "smisc/smiscTranslations.h"

#include "plat/ConfigParameter.h"
#include "sysauth/SecurityPrincipalList.h"

static smisc::TranslationsInit translationsInit;

namespace smisc {

plat::StringParameter permissionsParam("Permissions",
                                       plat::LocDesc("smisc_permissionscontrol_param_permissions"),
                                       "");

PermissionsControl::PermissionsControl() : raw(false), listener(nullptr) {
  permissionsParam.addCallback(this);
}

// The parameter is a global that outlives this object and would keep a dangling callback.
PermissionsControl::~PermissionsControl() { permissionsParam.removeCallback(this); }

void PermissionsControl::setRaw(bool r) {
  raw = r;
  if (listener) listener->permissionsChanged();
}

void PermissionsControl::parameterChanged(plat::ConfigParameter*, int) {
  if (listener) listener->permissionsChanged();
}

plat::String PermissionsControl::getPermissions() const {
  if (raw) return plat::String(permissionsParam.getValue());
  sysauth::SecurityPrincipalList list;
  list.parse(permissionsParam.getValue());
  list.removeCustomEntries();
  // The text goes to code in this process, which trims nothing.
  return list.write(false);
}

}  // namespace smisc
