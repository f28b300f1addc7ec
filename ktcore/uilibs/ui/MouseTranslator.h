// Turns the window system's mouse events into the interface's MouseEvents:
// presses, releases, double clicks told apart from single ones by a click
// timer, moves, exits and context-menu requests.
#ifndef UI_MOUSETRANSLATOR_H
#define UI_MOUSETRANSLATOR_H

#include "ktutil/MouseEvent.h"
#include "plat/Timer.h"
#include "rfb/Rect.h"

namespace ui {

class MouseTranslator : public plat::Timer::Callback {
public:
  // The window-system events it tells apart.
  enum Kind { LeftDown, LeftUp, LeftDragged, Moved, Exited, Other };

  explicit MouseTranslator(ktutil::MouseCallback* target);
  ~MouseTranslator() override;
  MouseTranslator(const MouseTranslator&) = delete;
  MouseTranslator& operator=(const MouseTranslator&) = delete;

  // One event at a position in view coordinates; clickCount matters for LeftUp.
  // The answer is the callback's answer to the last event sent, false when
  // nothing was sent.
  bool translate(Kind kind, int clickCount, const rfb::Point& at);
  // A context-menu request; the position is not kept as the last position.
  bool contextMenu(const rfb::Point& at);
  // The click timer sends ClickTimer at the last position.
  bool timerFired(plat::Timer* timer) override;

  void stopClickTimer() { clickTimer_.stop(); }
  bool isClickTimerRunning() const { return clickTimer_.isRunning(); }
  void setTarget(ktutil::MouseCallback* target) { target_ = target; }
  ktutil::MouseCallback* target() const { return target_; }
  const rfb::Point& lastPosition() const { return last_; }
  bool isButtonDown() const { return buttonDown_; }

protected:
  // With a drag controller, presses reach it first and left drags go to it
  // instead of the callback.
  virtual bool hasDragController() const = 0;
  virtual void dragPress(const rfb::Point& at) = 0;
  virtual void dragMove(const rfb::Point& at) = 0;
  // The system's double-click interval in seconds.
  virtual double doubleClickInterval() const = 0;

private:
  bool send(int type, const rfb::Point& at);
  void startClickTimer();

  rfb::Point last_;
  plat::Timer clickTimer_;
  bool buttonDown_;
  ktutil::MouseCallback* target_;
};

}  // namespace ui

#endif
