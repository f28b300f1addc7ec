// Tells GNUstep's X back end that windows on $DISPLAY have no frame, for a
// private display without a window manager (the start script's).
//
//   xframeoffsets
// Without this the back end of every program started there tries to measure
// each window style's decorations, finds none, and logs a failure per style.
// It trusts the offsets recorded on the root window instead; zero is what it
// uses anyway when no window manager frames its windows. The property stays
// until the server ends. Exit status 1 when the display cannot be opened.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace {
// The back end's table: window styles 1 to 15 (the combinations of titled,
// closable, miniaturizable and resizable), each left, right, top, bottom, as
// 16-bit cardinals.
const int kStyles = 15;
const int kSides = 4;
const int kOffsets = kStyles * kSides;
const int kFormat = 16;
const char kProperty[] = "_GNUSTEP_FRAME_OFFSETS";
}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    fprintf(stderr, "xframeoffsets: cannot open the display\n");
    return 1;
  }
  // Xlib takes 16-bit property data as an array of short.
  short offsets[kOffsets] = {};
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, kProperty, False),
                  XA_CARDINAL, kFormat, PropModeReplace, reinterpret_cast<unsigned char*>(offsets),
                  kOffsets);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
