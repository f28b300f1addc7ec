#include "ktutil/DragStartDetector.h"

#include <cstdlib>

#include "plat/displayParams.h"

namespace ktutil {

namespace {

const int kThresholdEighthsMm = 10;

}  // namespace

void DragStartDetector::start(const rfb::Point& at) {
  start_ = at;
  started_ = false;
}

int DragStartDetector::threshold() {
  int scaled = kThresholdEighthsMm * plat::ppmm.getValue();
  // Rounded half away from zero, like every other metric conversion.
  return (scaled + (scaled < 0 ? -4 : 4)) / 8;
}

bool DragStartDetector::check(const rfb::Point& at) {
  if (started_) return false;
  int t = threshold();
  if (std::abs(start_.x - at.x) > t || std::abs(start_.y - at.y) > t) started_ = true;
  return started_;
}

}  // namespace ktutil
