#include "ui/AppEventFilter.h"

#import <AppKit/AppKit.h>

#include <set>

namespace ui {

namespace {

// Ordered by address, which is the order filters are asked in.
std::set<AppEventFilter*>& registered() {
  static std::set<AppEventFilter*> filters;
  return filters;
}

// What is left to ask for the event being dispatched.
std::set<AppEventFilter*>& inFlight() {
  static std::set<AppEventFilter*> filters;
  return filters;
}

void observeMenuTracking(bool on) {
  NSNotificationCenter* center = [NSNotificationCenter defaultCenter];
  if (!on) {
    [center removeObserver:NSApp name:NSMenuDidBeginTrackingNotification object:nil];
    return;
  }
  if ([NSApp respondsToSelector:@selector(menuDidBeginTracking:)])
    [center addObserver:NSApp
               selector:@selector(menuDidBeginTracking:)
                   name:NSMenuDidBeginTrackingNotification
                 object:[NSApp mainMenu]];
}

}  // namespace

AppEventFilter::~AppEventFilter() { setEnabled(false); }

void AppEventFilter::setEnabled(bool enabled) {
  std::set<AppEventFilter*>& filters = registered();
  if (enabled) {
    if (filters.empty()) observeMenuTracking(true);
    filters.insert(this);
    return;
  }
  inFlight().erase(this);
  if (filters.erase(this) && filters.empty()) observeMenuTracking(false);
}

bool AppEventFilter::dispatch(NSEvent* event) {
  std::set<AppEventFilter*>& pending = inFlight();
  pending = registered();
  while (!pending.empty()) {
    AppEventFilter* filter = *pending.begin();
    pending.erase(pending.begin());
    if (filter->filterEvent(event)) {
      pending.clear();
      return true;
    }
  }
  return false;
}

void AppEventFilter::dispatchMenuTracking() {
  std::set<AppEventFilter*>& pending = inFlight();
  pending = registered();
  while (!pending.empty()) {
    AppEventFilter* filter = *pending.begin();
    pending.erase(pending.begin());
    filter->menuTrackingBegan();
  }
}

}  // namespace ui
