#include "testing/gui/makeApplication.h"

#import <Foundation/NSDictionary.h>
#import <Foundation/NSUserDefaults.h>

#include <platform/ScopedPool.h>

#import "ui/mac/AppLoopAppOC.h"

namespace kttest {

void makeApplication() {
  ScopedPool pool;
  // GUI test binaries share one display: when one makes a window key, GNUstep
  // deactivates the others, which then show their application icon at the
  // bottom left of the screen, over whatever windows are there.
  [[NSUserDefaults standardUserDefaults]
      registerDefaults:[NSDictionary dictionaryWithObject:@"YES" forKey:@"GSSuppressAppIcon"]];
  [AppLoopAppOC sharedApplication];
}

}  // namespace kttest
