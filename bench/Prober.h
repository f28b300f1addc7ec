// How the whole-program benchmarks tell that a measured program's window is quiet or
// shows what is waited for, and that the program is gone: its own event loop pinged
// as a window manager pings it, the screen looked at between the pings.
#ifndef BENCH_PROBER_H
#define BENCH_PROBER_H

#include <X11/Xlib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "ProgramBench.h"
#include "plat/time.h"
#include "platform/XPing.h"
#include "testing/xwindow/OpenDisplay.h"
#include "testing/xwindow/XInput.h"
#include "testing/xwindow/XWindowWatch.h"
#include "xclient/Clock.h"

namespace bench {

// How long an answer is waited for at most before the program is looked at again.
const int kAliveCheckMs = 1000;
// A panel is at least this large each way (the menu bar, the icons and GNUstep's
// helper windows are smaller), and stays: a window shown this long.
const int kPanelMinSize = 150;
const int kPanelMs = 5000;

// Pings a window the way a window manager does, and gives up on a program that has
// ended, or, given a watch of the display, that shows a panel.
class Prober {
public:
  // panels: the display watched for panels; before: the windows there before the
  // program started.
  explicit Prober(kttest::ChildProcess& program, xwindow::XWindowWatch* panels = nullptr,
                  const std::set<unsigned long>& before = {})
      : program_(program), display_(xwindow::openDisplay()), panels_(panels), before_(before) {
    if (display_) ping_.reset(new platform::XPing(display_));
  }
  ~Prober() {
    ping_.reset();
    if (display_) XCloseDisplay(display_);
  }
  Prober(const Prober&) = delete;
  Prober& operator=(const Prober&) = delete;

  bool ok() const { return display_ != nullptr; }
  // Whether the program has ended, and so will answer nothing, or shows a panel.
  bool gone() { return !program_.running() || showsPanel(); }
  // Whether a window other than the main one and those there before has shown for
  // kPanelMs, its title then in panel(). Nothing the benchmark does opens one: a
  // slowed-down program shows one when stopped (GNUstep's critical error panel, modal,
  // waits for a click), and will then do nothing more that is waited for.
  bool showsPanel() {
    if (!panels_) return false;
    double now = xclient::nowMs();
    std::map<unsigned long, double> shown;
    bool found = false;
    for (const xwindow::MappedWindow& w : panels_->viewable(kPanelMinSize)) {
      std::string title = panels_->title(w.id);
      if (before_.count(w.id) || title == kWindowTitle) continue;
      auto seen = shownSince_.find(w.id);
      double since = seen == shownSince_.end() ? now : seen->second;
      shown[w.id] = since;
      if (now - since < kPanelMs || found) continue;
      panel_ =
          "\"" + title + "\" (" + std::to_string(w.width) + " x " + std::to_string(w.height) + ")";
      found = true;
    }
    shownSince_.swap(shown);
    return found;
  }
  const std::string& panel() const { return panel_; }

  // The time at which the window became quiet, or a negative value after
  // timeoutMs: the answer of the first of kQuietPings pings in a row, kPingGapMs
  // apart, each answered within quietMs. GNUstep answers a ping as it reads
  // it, before it handles the events read with it, so one quick answer right
  // after a click may come before the click is handled.
  double quietAt(unsigned long window, int timeoutMs, int quietMs = kQuietMs) {
    double end = xclient::nowMs() + timeoutMs;
    int quick = 0;
    double first = -1;
    while (xclient::nowMs() < end) {
      ping_->send(window);
      if (!ping_->answered(quietMs)) {
        if (gone()) return -1;
        quick = 0;
        continue;
      }
      if (quick++ == 0) first = xclient::nowMs();
      if (quick == kQuietPings) return first;
      plat::sleepMs(kPingGapMs);
    }
    return -1;
  }

  // The screen's pixels in part a of window w, and in its list.
  xwindow::Pixels area(const xwindow::MappedWindow& w, const WindowArea& a) {
    return xwindow::readScreen(display_, w.x + a.x, w.y + a.y, a.width, a.height);
  }
  xwindow::Pixels list(const xwindow::MappedWindow& w) { return area(w, kListArea); }

  // Whether the list of window w shows what wanted holds within timeoutMs, looked at
  // between pings.
  bool listShows(const xwindow::MappedWindow& w, const xwindow::Pixels& wanted, int timeoutMs) {
    double end = xclient::nowMs() + timeoutMs;
    while (list(w).rgba != wanted.rgba) {
      if (xclient::nowMs() >= end || gone()) return false;
      ping_->send(w.id);
      ping_->answered(std::min(timeoutMs, kAliveCheckMs));
    }
    return true;
  }

private:
  kttest::ChildProcess& program_;
  Display* display_;
  std::unique_ptr<platform::XPing> ping_;
  xwindow::XWindowWatch* panels_;
  std::set<unsigned long> before_;
  std::map<unsigned long, double> shownSince_;  // foreign windows shown, since when
  std::string panel_;
};

// Whether the display's input can be driven (XTest); else says so.
inline bool canDrive(const ProgramBench& b) {
  xwindow::XInput check(nullptr);
  if (check.ok()) return true;
  b.fail("cannot open the display, or it lacks XTest");
  return false;
}

}  // namespace bench

#endif
