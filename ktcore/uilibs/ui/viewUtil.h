// Small AppKit utilities for views and windows: coordinates, focus, fitted sizes,
// scroll views, window placement and mouse and key events. Objective-C++ only.
#ifndef UI_VIEWUTIL_H
#define UI_VIEWUTIL_H

#ifdef __OBJC__
#import <AppKit/NSButton.h>
#import <AppKit/NSButtonCell.h>

#include "rfb/Rect.h"

@class NSEvent;
@class NSScreen;
@class NSScrollView;
@class NSView;
@class NSWindow;

namespace ui {

// The frame of a view made before its owner gives it its place.
const NSRect kInitialViewFrame = {{0, 0}, {1, 1}};

NSPoint viewPointToScreen(NSView* view, NSPoint point);
NSPoint screenPointToView(NSView* view, NSPoint point);
// The origin goes to the screen, the size is kept; a zero rectangle for a nil view.
NSRect viewRectToScreen(NSView* view, NSRect rect);
// The view is its window's first responder, or a text field that the field editor edits.
bool viewHasFocus(NSView* view);
// Ends the window's field-editor session, if any.
void endFieldEditing(NSWindow* window);
// The size the view fits itself to; with restore the old size is put back.
NSSize sizeToFit(NSView* view, bool restore);
NSSize defaultTextFieldSize();
NSSize defaultButtonSize(NSButtonType type, NSBezelStyle bezel);
NSSize scrollContentSizeForFrame(NSScrollView* view, bool horizontalScroller, bool verticalScroller,
                                 NSSize frame);
NSSize scrollFrameSizeForContent(NSScrollView* view, bool horizontalScroller, bool verticalScroller,
                                 NSSize content);
void disableScrollElasticity(NSScrollView* view);
// topLeft in top-down coordinates of the main display; with a screen, clamped so the
// window lies inside its visible frame.
void placeWindowTopLeft(NSWindow* window, const rfb::Point& topLeft, NSScreen* screen);
// The event's screen location lies in a visible child window of parent of class cls.
bool mouseInChildWindow(NSEvent* event, NSWindow* parent, Class cls);
// The same mouse event, located in target.
NSEvent* retargetMouseEvent(NSEvent* event, NSWindow* target);
// The one UTF-16 unit of a key event; 0 for none, several, surrogates and non-characters.
unsigned keyEventCharacter(NSEvent* event);

}  // namespace ui
#endif

#endif
