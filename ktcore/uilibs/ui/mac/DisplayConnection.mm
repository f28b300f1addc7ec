#import "ui/mac/DisplayConnection.h"

#import <AppKit/AppKit.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "plat/Exception.h"
#include "plat/LogSrc.h"

namespace {

plat::LogSrc displayLog("Display");
const char kDisplayVar[] = "DISPLAY";
const int kLostStatus = 1;

// Xlib would print its own words and exit, running the destructors of a
// process whose windows are gone; they could wait on the server forever.
int onIoError(Display* display) {
  displayLog.error("Lost the connection to the X display \"%s\"", DisplayString(display));
  fflush(nullptr);
  _exit(kLostStatus);
}

bool displayOpens() {
  Display* display = XOpenDisplay(nullptr);
  if (display) XCloseDisplay(display);
  return display != nullptr;
}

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
    if (displayOpens()) throw;
    connected = false;
  }
  if (connected) return app;
  const char* name = getenv(kDisplayVar);
  if (!name || !*name) throw plat::Exception(0, "Could not open an X display: DISPLAY is not set");
  throw plat::Exception(0, "Could not open the X display \"%s\"", name);
}

void endWhenDisplayLost() { XSetIOErrorHandler(onIoError); }

}  // namespace ui
