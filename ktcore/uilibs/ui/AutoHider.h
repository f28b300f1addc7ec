// A panel that slides out of view along one edge of its container and back:
// how far it is hidden, the timed slide, and the panel position that follows.
#ifndef UI_AUTOHIDER_H
#define UI_AUTOHIDER_H

#include "plat/Timer.h"
#include "rfb/Rect.h"

namespace ui {

class AutoHider : public plat::Timer::Callback {
public:
  enum Orientation { Top = 0, Bottom = 1, Left = 2, Right = 3 };

  // The moving panel, implemented by the platform's view binding.
  class Widget {
  public:
    virtual ~Widget() {}
    // Top-left corner in the container's coordinates.
    virtual void setPosition(const rfb::Point& at) = 0;
    virtual rfb::Point size() = 0;
    virtual rfb::Point containerSize() = 0;
    // True when the container's y axis points up.
    virtual bool containerIsBottomUp() = 0;
  };

  class Callback {
  public:
    // Sent at the start (animating true) and at the end of every slide.
    virtual void autoHiderChanged(bool animating, bool shown, AutoHider* hider) = 0;
    virtual ~Callback() {}
  };

  static const int kDefaultDurationMs = 300;

  AutoHider(int orientation, int inset, Callback* callback);
  ~AutoHider() override;
  AutoHider(const AutoHider&) = delete;
  AutoHider& operator=(const AutoHider&) = delete;

  // Slides towards shown or hidden; a negative duration takes the default.
  // A slide under way continues from where it is.
  void start(bool show, int durationMs);
  // Shows the panel at once and hides it with the default duration after delayMs.
  void flash(int delayMs);
  // Pixels the panel travels: its extent along the sliding axis less the inset, at least 1.
  int range();
  // One animation tick without moving the panel or reporting; true at the target.
  bool step();
  // Moves the panel to where the current fraction puts it.
  void applyPosition();

  bool timerFired(plat::Timer* timer) override;

  // 0 fully shown to 1 fully hidden.
  double hiddenFraction() const { return fraction_; }
  // True when the current or last slide shows the panel.
  bool target() const { return target_; }
  bool isAnimating() const { return animTimer_.isRunning(); }
  int orientation() const { return orientation_; }
  int inset() const { return inset_; }

protected:
  // The derived binding names the panel; not owned.
  void setWidget(Widget* widget) { widget_ = widget; }

private:
  void report(bool animating);

  plat::Timer animTimer_;
  plat::Timer delayTimer_;
  Widget* widget_;
  Callback* callback_;
  int orientation_;
  int inset_;
  double fraction_;
  plat::Ticks lastStep_;
  int durationMs_;
  int defaultDurationMs_;
  bool target_;
};

}  // namespace ui

#endif
