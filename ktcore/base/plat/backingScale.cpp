#include "plat/backingScale.h"

namespace plat {

int backingScale = 1;

}  // namespace plat
