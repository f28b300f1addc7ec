// Decides when a press followed by mouse moves turns into a drag.
#ifndef KTUTIL_DRAGSTARTDETECTOR_H
#define KTUTIL_DRAGSTARTDETECTOR_H

#include "rfb/Rect.h"

namespace ktutil {

class DragStartDetector {
public:
  DragStartDetector() : started_(false) {}

  void start(const rfb::Point& at);
  // True exactly once: at the first point farther than the threshold from the start.
  bool check(const rfb::Point& at);
  // The threshold in pixels: 10 eighths of a millimetre at the current ppmm.
  static int threshold();

  const rfb::Point& startPoint() const { return start_; }
  bool started() const { return started_; }

private:
  rfb::Point start_;
  bool started_;
};

}  // namespace ktutil

#endif
