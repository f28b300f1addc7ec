// Status-bar items, the Dock badge and the keyboard-access setting. Objective-C++ only.
#ifndef UI_DESKTOPITEMS_H
#define UI_DESKTOPITEMS_H

#ifdef __OBJC__
@class NSImage;
@class NSMenu;
@class NSStatusItem;

namespace ui {

// The application's answer; false where AppKit has no such setting.
bool isFullKeyboardAccessEnabled();
// Null removes the badge; nothing where the application has no Dock tile.
void setDockBadge(const char* text);
// A square item of the system status bar with that menu (retained: give it back to
// removeStatusItem).
NSStatusItem* createStatusItem(NSMenu* menu);
void setStatusItemImage(NSStatusItem* item, NSImage* image);
void removeStatusItem(NSStatusItem* item);

}  // namespace ui
#endif

#endif
