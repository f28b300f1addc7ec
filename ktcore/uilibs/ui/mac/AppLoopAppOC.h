// The shell's application object: ends the quit handshake, lets the event
// filters see every event first, turns terminate requests into a loop quit, and
// has its key window follow the X input focus (FocusFollower).
#ifndef UI_MAC_APPLOOPAPPOC_H
#define UI_MAC_APPLOOPAPPOC_H

#import <AppKit/AppKit.h>

namespace ui {

// Subtypes of the loop's application-defined events.
const short kQuitEventSubtype = 0x7c17;
const short kWakeUpEventSubtype = 0x7c18;

// An application-defined event of subtype, posted at the end of the queue.
void postLoopEvent(short subtype);
// Ends the mouse tracking loop that waits now, if any (a table's click, an
// open menu): it takes only mouse events, so the quit request behind it would
// wait for the user's next click.
void endTrackingForQuit();

}  // namespace ui

@interface AppLoopAppOC : NSApplication
- (void)menuDidBeginTracking:(NSNotification*)notification;
- (void)applicationWillFinishLaunching:(NSNotification*)notification;
- (void)applicationDidFinishLaunching:(NSNotification*)notification;
- (void)applicationDidBecomeActive:(NSNotification*)notification;
- (BOOL)applicationShouldTerminateAfterLastWindowClosed:(NSApplication*)sender;
- (BOOL)application:(NSApplication*)sender openFile:(NSString*)path;
- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag;
- (void)getUrl:(NSAppleEventDescriptor*)event withReplyEvent:(NSAppleEventDescriptor*)reply;
@end

#endif
