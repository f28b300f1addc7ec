// The permission letter of this feature, registered while the object lives.
#ifndef FTCOMMON_FTPERMISSION_H
#define FTCOMMON_FTPERMISSION_H

#include "ktauth/FeaturePermission.h"

namespace ftCommon {

class FtPermission : public ktauth::FeaturePermission {
public:
  FtPermission();
};

}  // namespace ftCommon

#endif
