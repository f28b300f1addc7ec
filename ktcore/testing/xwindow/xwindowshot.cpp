// Waits for the next window mapped on $DISPLAY and saves it as a PNG.
//
//   xwindowshot <png path> [timeout ms]
// Prints "<width>x<height> <path>"; exit status 1 when no window came.
#include <cstdio>
#include <cstdlib>

#include "testing/xwindow/WindowDrawn.h"
#include "testing/xwindow/XWindowWatch.h"

namespace {
const int kDefaultTimeoutMs = 60000;
// Larger than the small helper windows GNUstep maps first.
const int kMinWindowSize = 300;
// For each answer of the window's program while it draws its first frame.
const int kAnswerMs = 10000;
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: xwindowshot <png path> [timeout ms]\n");
    return 2;
  }
  xwindow::XWindowWatch watch(nullptr);
  if (!watch.ok()) {
    fprintf(stderr, "xwindowshot: cannot open the display\n");
    return 1;
  }
  xwindow::MappedWindow w;
  if (!watch.waitForMap(argc > 2 ? atoi(argv[2]) : kDefaultTimeoutMs, kMinWindowSize, w)) {
    fprintf(stderr, "xwindowshot: no window was shown\n");
    return 1;
  }
  xwindow::Drawn drawn = xwindow::waitUntilDrawn(watch, w, kAnswerMs);
  if (!drawn.failure.empty()) {
    fprintf(stderr, "xwindowshot: %s\n", drawn.failure.c_str());
    return 1;
  }
  if (!xwindow::writePng(drawn.pixels, argv[1])) {
    fprintf(stderr, "xwindowshot: could not write %s\n", argv[1]);
    return 1;
  }
  printf("%dx%d %s\n", w.width, w.height, argv[1]);
  return 0;
}
