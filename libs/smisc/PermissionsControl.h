// The Permissions parameter, and a forwarder that tells a listener of its changes.
#ifndef SMISC_PERMISSIONSCONTROL_H
#define SMISC_PERMISSIONSCONTROL_H

#include "plat/ParameterChangedCallback.h"
#include "plat/String.h"
#include "plat/StringParameter.h"

namespace smisc {

// "Permissions" in "Global": the permission string.
extern plat::StringParameter permissionsParam;

class PermissionsControl : plat::ParameterChangedCallback {
public:
  class Listener {
  public:
    virtual ~Listener() {}
    virtual void permissionsChanged() = 0;
  };

  PermissionsControl();
  ~PermissionsControl() override;

  void setRaw(bool raw);
  void setListener(Listener* l) { listener = l; }
  // Raw: the value in force unchanged. Otherwise only the entries whose letters
  // are exactly "f", "d" or "v", written back; a parse error propagates.
  plat::String getPermissions() const;

private:
  void parameterChanged(plat::ConfigParameter* parameter, int priority) override;

  bool raw;
  Listener* listener;
};

}  // namespace smisc

#endif
