// The permission letter of this feature, registered while the object lives.
#ifndef SMISC_AUDIOPERMISSION_H
#define SMISC_AUDIOPERMISSION_H

#include "ktauth/FeaturePermission.h"

namespace smisc {

class AudioPermission : public ktauth::FeaturePermission {
public:
  AudioPermission();
};

}  // namespace smisc

#endif
