#include "testing/gui/makeApplication.h"

#include <platform/ScopedPool.h>

#import "ui/mac/AppLoopAppOC.h"

namespace kttest {

void makeApplication() {
  ScopedPool pool;
  [AppLoopAppOC sharedApplication];
}

}  // namespace kttest
