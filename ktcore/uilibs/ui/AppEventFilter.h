// Application-wide event filters: each registered filter sees every event
// before NSApplication does, lowest address first.
#ifndef UI_APPEVENTFILTER_H
#define UI_APPEVENTFILTER_H

#ifdef __OBJC__
@class NSEvent;

namespace ui {

class AppEventFilter {
public:
  // Unregisters, so that no dispatch reaches a destroyed filter.
  virtual ~AppEventFilter();

  // True when the filter consumed the event: no later filter and not
  // NSApplication sees it.
  virtual bool filterEvent(NSEvent* event) = 0;
  // Events wanted from other applications. GNUstep has no global event
  // monitors, so globalEvent is never called there.
  virtual unsigned long long globalMonitorMask() { return 0; }
  virtual void globalEvent(NSEvent* /*event*/) {}
  // A menu of the main menu began tracking.
  virtual void menuTrackingBegan() {}

  // Registers or unregisters. A filter unregistered during a dispatch is not
  // asked any more; one registered during it is first asked with the next event.
  void setEnabled(bool enabled);

  // Called by the application object: true when a filter consumed event.
  static bool dispatch(NSEvent* event);
  static void dispatchMenuTracking();
};

}  // namespace ui
#endif

#endif
