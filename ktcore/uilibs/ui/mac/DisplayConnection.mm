#import "ui/mac/DisplayConnection.h"

#import <AppKit/AppKit.h>
#include <cstdlib>

#include "plat/Exception.h"
#include "ui/XDisplay.h"

namespace {

const char kDisplayVar[] = "DISPLAY";

}  // namespace

namespace ui {

id connectApplication(Class appClass) {
  id app = nil;
  bool connected = true;
  // GNUstep raises when it cannot open the display. The exception cannot be
  // looked at here (in Objective-C++ the caught pointer is not the object):
  // whether the display opens tells. A C++ catch, as @throw would throw that
  // pointer instead of what was caught.
  try {
    app = [appClass sharedApplication];
  } catch (...) {
    if (xDisplayOpens()) throw;
    connected = false;
  }
  if (connected) return app;
  const char* name = getenv(kDisplayVar);
  if (!name || !*name) throw plat::Exception(0, "Could not open an X display: DISPLAY is not set");
  throw plat::Exception(0, "Could not open the X display \"%s\"", name);
}

}  // namespace ui
