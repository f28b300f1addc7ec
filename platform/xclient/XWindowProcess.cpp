/*
 * Finds the process behind a window through the X-Resource extension: the constructor settles once
 * whether the server can tell, and each later query rests on that.
 */
#include "xclient/XWindowProcess.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

namespace xclient {

namespace {

// XResQueryClientIds came with version 1.2.
const int kClientIdsMajor = 1, kClientIdsMinor = 2;

}  // namespace

XWindowProcess::XWindowProcess(Display* display) : display_(display) {
  int event = 0, error = 0, major = 0, minor = 0;
  // The version is asked only once the extension is found; 1.1 fails, 1.2 and 2.0 pass.
  known_ = XResQueryExtension(display, &event, &error) &&
           XResQueryVersion(display, &major, &minor) &&
           (major > kClientIdsMajor || (major == kClientIdsMajor && minor >= kClientIdsMinor));
}

int XWindowProcess::of(unsigned long window) const {
  if (!known_) return 0;
  XResClientIdSpec spec = {window, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  int pid = 0;
  if (XResQueryClientIds(display_, 1, &spec, &count, &ids) != Success) return 0;
  // Ends at the first positive pid, read before the ids are freed.
  for (long i = 0; i < count && pid <= 0; ++i) pid = XResGetClientPid(&ids[i]);
  XResClientIdsDestroy(count, ids);
  return pid > 0 ? pid : 0;
}

}  // namespace xclient
