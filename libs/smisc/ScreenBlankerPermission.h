// The permission letter of this feature, registered while the object lives.
#ifndef SMISC_SCREENBLANKERPERMISSION_H
#define SMISC_SCREENBLANKERPERMISSION_H

#include "ktauth/FeaturePermission.h"

namespace smisc {

class ScreenBlankerPermission : public ktauth::FeaturePermission {
public:
  ScreenBlankerPermission();
};

}  // namespace smisc

#endif
