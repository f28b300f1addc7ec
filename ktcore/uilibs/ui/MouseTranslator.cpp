/*
 * Runs each window-system event through the button state and the drag controller first, then sends
 * it to the callback as a MouseEvent. The release of a single click starts the click timer; the
 * release of a second click stops it and sends DoubleClick.
 */
#include "ui/MouseTranslator.h"

namespace ui {

namespace {

// Beyond the double-click interval, so that a second click always beats the timer.
const int kClickTimerSlackMs = 100;

}  // namespace

using ktutil::MouseEvent;

MouseTranslator::MouseTranslator(ktutil::MouseCallback* target)
    : clickTimer_(this), buttonDown_(false), target_(target) {}

MouseTranslator::~MouseTranslator() { clickTimer_.stop(); }

bool MouseTranslator::translate(Kind kind, int clickCount, const rfb::Point& at) {
  last_ = at;
  switch (kind) {
    case LeftDown:
      buttonDown_ = true;
      if (hasDragController()) dragPress(at);
      break;
    case LeftUp:
      // The press happened elsewhere.
      if (!buttonDown_) return false;
      buttonDown_ = false;
      break;
    case LeftDragged:
      // The controller takes the whole drag, so the callback gets no Move for it.
      if (hasDragController()) {
        dragMove(at);
        return false;
      }
      break;
    default:
      break;
  }
  // Checked only here, so the button state and the drag controller are kept up without a callback
  // too.
  if (!target_) return false;
  switch (kind) {
    case Moved:
    case LeftDragged:
      return send(MouseEvent::Move, at);
    case Exited:
      return send(MouseEvent::Exit, at);
    case LeftDown:
      return send(MouseEvent::Press, at);
    case LeftUp:
      if (clickCount == 2) {
        clickTimer_.stop();
        // Once the callback takes the DoubleClick, no Release follows and the timer stays stopped.
        if (send(MouseEvent::DoubleClick, at)) return false;
        startClickTimer();
      } else if (clickCount < 2) {
        startClickTimer();
      }
      return send(MouseEvent::Release, at);
    default:
      return false;
  }
}

bool MouseTranslator::contextMenu(const rfb::Point& at) {
  if (!target_) return false;
  return send(MouseEvent::ContextMenu, at);
}

bool MouseTranslator::timerFired(plat::Timer* timer) {
  if (timer == &clickTimer_ && target_) send(MouseEvent::ClickTimer, last_);
  return false;
}

// target_ must not be null; the callers check it.
bool MouseTranslator::send(int type, const rfb::Point& at) {
  return target_->mouseEvent(MouseEvent(type, at.x, at.y, this));
}

void MouseTranslator::startClickTimer() {
  // An interval of 0.5 seconds gives 500 + 100 = 600 ms.
  clickTimer_.start(int(doubleClickInterval() * 1000) + kClickTimerSlackMs);
}

}  // namespace ui
