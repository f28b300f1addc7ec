#include "ui/XDisplay.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

#include "plat/LogSrc.h"
#include "ui/TerminateWatchdog.h"

namespace {

plat::LogSrc displayLog("Display");
const int kLostStatus = 1;

// Xlib would print its own words and exit, running the destructors of a
// process whose windows are gone; they could wait on the server forever.
int onIoError(Display* display) {
  displayLog.error("Lost the connection to the X display \"%s\"", DisplayString(display));
  fflush(nullptr);
  _exit(ui::TerminateWatchdog::endStatus(kLostStatus));
}

}  // namespace

namespace ui {

void endWhenXDisplayLost() { XSetIOErrorHandler(onIoError); }

}  // namespace ui
