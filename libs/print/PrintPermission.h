// The permission letter of this feature, registered while the object lives.
#ifndef PRINT_PRINTPERMISSION_H
#define PRINT_PRINTPERMISSION_H

#include "ktauth/FeaturePermission.h"

namespace print {

class PrintPermission : public ktauth::FeaturePermission {
public:
  PrintPermission();
};

}  // namespace print

#endif
