// The permission letter of this feature, registered while the object lives.
#ifndef SCREENRECORDER_SCREENRECORDERPERMISSION_H
#define SCREENRECORDER_SCREENRECORDERPERMISSION_H

#include "ktauth/FeaturePermission.h"

namespace screenrecorder {

class ScreenRecorderPermission : public ktauth::FeaturePermission {
public:
  ScreenRecorderPermission();
};

}  // namespace screenrecorder

#endif
