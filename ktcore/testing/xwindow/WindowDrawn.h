// Waits until a program has drawn the window it mapped: the one wait for a first
// frame, for the whole-program tests, the start-up benchmark's test and the
// screenshot tool.
#ifndef TESTING_XWINDOW_WINDOWDRAWN_H
#define TESTING_XWINDOW_WINDOWDRAWN_H

#include <string>

#include "testing/xwindow/ScreenPixels.h"
#include "testing/xwindow/XWindowWatch.h"

namespace xwindow {

struct Drawn {
  Pixels pixels;        // what the window showed last
  std::string failure;  // empty once it is drawn
};

// A window is mapped before its first frame. Its program is pinged
// (_NET_WM_PING) and the window read after each answer, which comes once the
// program has handled what came before it, until the window shows something and
// two answers in a row find the same pixels. Fails when an answer does not come
// within answerMs, or when a couple of hundred answers never found that.
Drawn waitUntilDrawn(XWindowWatch& watch, const MappedWindow& window, int answerMs);

}  // namespace xwindow

#endif
