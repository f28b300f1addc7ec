#include "ui/desktopItems.h"

#import <AppKit/AppKit.h>

#include <platform/ScopedPool.h>

#include "os/nsUtil.h"

namespace ui {

// GNUstep's application has neither of these: asked by selector where they exist.
// Without the setting, as on Linux desktops, every control is in the Tab loop.
bool isFullKeyboardAccessEnabled() {
  SEL query = @selector(isFullKeyboardAccessEnabled);
  if (![NSApp respondsToSelector:query]) return true;
  typedef BOOL (*Query)(id, SEL);
  Query answer = (Query)(void*)[NSApp methodForSelector:query];
  return answer(NSApp, query);
}

void setDockBadge(const char* text) {
  SEL tile = @selector(dockTile);
  if (![NSApp respondsToSelector:tile]) return;
  ScopedPool pool;
  [[(id)NSApp performSelector:tile] setBadgeLabel:text ? os::nsStringFromUtf8(text) : nil];
}

NSStatusItem* createStatusItem(NSMenu* menu) {
  NSStatusItem* item =
      [[[NSStatusBar systemStatusBar] statusItemWithLength:NSSquareStatusItemLength] retain];
  [item setMenu:menu];
  return item;
}

void setStatusItemImage(NSStatusItem* item, NSImage* image) { [item setImage:image]; }

void removeStatusItem(NSStatusItem* item) {
  if (!item) return;
  [[NSStatusBar systemStatusBar] removeStatusItem:item];
  [item release];
}

}  // namespace ui
