/*
 * Slides a panel by a hidden fraction that follows elapsed time rather than a count of ticks.
 * start picks the target and runs animTimer_; timerFired then has step move the fraction and
 * applyPosition turn it into a position until the target is reached. delayTimer_ serves flash
 * alone.
 */
#include "ui/AutoHider.h"

#include <algorithm>

#include "plat/TimerManager.h"
#include "plat/time.h"

namespace ui {

namespace {

// The slide never ticks faster than this.
const int kMinPeriodMs = 20;

plat::Ticks nowTicks() { return plat::monotonicTicks(-1, nullptr); }

}  // namespace

AutoHider::AutoHider(int orientation, int inset, Callback* callback)
    : animTimer_(this),
      delayTimer_(this),
      widget_(nullptr),
      callback_(callback),
      orientation_(orientation),
      inset_(inset),
      fraction_(0),
      lastStep_(0),
      durationMs_(0),
      defaultDurationMs_(kDefaultDurationMs),
      target_(true) {}

AutoHider::~AutoHider() {
  animTimer_.stop();
  delayTimer_.stop();
}

// The duration is that of a full slide: from fraction 0.5, 300 ms takes about 150.
void AutoHider::start(bool show, int durationMs) {
  target_ = show;
  durationMs_ = durationMs < 0 ? defaultDurationMs_ : durationMs;
  // Drops a hide still pending from flash, which is why flash starts its delay only after this
  // call.
  delayTimer_.stop();
  report(true);
  if (durationMs_ == 0) {
    animTimer_.stop();
    fraction_ = show ? 0 : 1;
    applyPosition();
    report(false);
    return;
  }
  // About one pixel per tick: 300 ms over 10 pixels gives 30 ms, while over 100 pixels the 3 ms is
  // raised to 20.
  animTimer_.start(std::max(durationMs_ / range(), kMinPeriodMs));
  lastStep_ = nowTicks();
}

void AutoHider::flash(int delayMs) {
  start(true, 0);
  delayTimer_.start(delayMs);
}

int AutoHider::range() {
  int extent = 0;
  if (widget_) {
    rfb::Point s = widget_->size();
    extent = (orientation_ == Top || orientation_ == Bottom) ? s.y : s.x;
  }
  return std::max(extent - inset_, 1);
}

bool AutoHider::step() {
  plat::Ticks now = nowTicks();
  int elapsedMs = int((now - lastStep_) / plat::TimerManager::kTicksPerMs);
  lastStep_ = now;
  double delta = double(elapsedMs) / std::max(durationMs_, 1);
  fraction_ = std::min(std::max(target_ ? fraction_ - delta : fraction_ + delta, 0.0), 1.0);
  // Exact comparison works because the clamp above yields precisely 0.0 or 1.0 at the ends.
  return fraction_ == (target_ ? 0.0 : 1.0);
}

void AutoHider::applyPosition() {
  if (!widget_) return;
  rfb::Point s = widget_->size();
  rfb::Point c = widget_->containerSize();
  int offset = int(range() * fraction_);
  rfb::Point at;
  if (orientation_ == Top || orientation_ == Bottom) {
    at.x = std::max((c.x - s.x) / 2, 0);
    // Bottom in a top-down container and Top in a bottom-up one both lie at high y: container 400,
    // panel 100, offset 30 give y 330, otherwise -30.
    bool towardsHighY = (orientation_ == Bottom) != widget_->containerIsBottomUp();
    at.y = towardsHighY ? c.y - s.y + offset : -offset;
  } else {
    at.x = orientation_ == Right ? c.x - s.x + offset : -offset;
    at.y = std::max((c.y - s.y) / 2, 0);
  }
  widget_->setPosition(at);
}

bool AutoHider::timerFired(plat::Timer* timer) {
  if (timer == &delayTimer_) {
    start(false, -1);
    return false;
  }
  if (timer != &animTimer_) return false;
  bool reached = step();
  applyPosition();
  if (!reached) return true;
  report(false);
  return false;
}

void AutoHider::report(bool animating) {
  if (callback_) callback_->autoHiderChanged(animating, target_, this);
}

}  // namespace ui
