#import "ui/mac/DisplayConnection.h"

#import <AppKit/AppKit.h>
#include <cstdlib>
#include <exception>

#include "plat/Exception.h"
#include "ui/UncaughtExceptionEnd.h"
#include "ui/XDisplayHold.h"

namespace {

const char kDisplayVar[] = "DISPLAY";

}  // namespace

namespace ui {

id connectApplication(Class appClass) {
  const char* name = getenv(kDisplayVar);
  if (!name || !*name) throw plat::Exception(0, "Could not open an X display: DISPLAY is not set");
  // GNUstep cannot be asked twice: it makes the application object NSApp before
  // it connects, and that half-made object stays NSApp when the connection
  // fails. So the display is waited for first, and held while GNUstep connects.
  XDisplayHold hold(name);
  if (hold.held()) {
    try {
      id app = [appClass sharedApplication];
      UncaughtExceptionEnd::restore();
      return app;
    } catch (...) {
      // A C++ exception is passed on. GNUstep's cannot be looked at here (in
      // Objective-C++ the caught pointer is not the object), and re-thrown it
      // ends in std::terminate: it ends in the line about the display.
      if (std::current_exception()) throw;
    }
  }
  throw plat::Exception(0, "Could not open the X display \"%s\"", name);
}

}  // namespace ui
