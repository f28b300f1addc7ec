// Preloaded into a program that callgrind counts: at the map request of its
// first window at least kMinSize pixels each way (GNUstep maps small helper
// windows first), the counts so far are dumped and counting stops. The dump then
// holds the instructions from exec to that request, whatever comes after it.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <valgrind/callgrind.h>

enum { kMinSize = 300 };

static int stopped;

int XMapWindow(Display* display, Window window) {
  static int (*real)(Display*, Window);
  if (!real) real = (int (*)(Display*, Window))dlsym(RTLD_NEXT, "XMapWindow");
  Window root;
  int x, y;
  unsigned width, height, border, depth;
  if (!stopped && XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) &&
      width >= kMinSize && height >= kMinSize) {
    stopped = 1;
    CALLGRIND_DUMP_STATS_AT("map request");
    CALLGRIND_TOGGLE_COLLECT;
  }
  return real(display, window);
}
