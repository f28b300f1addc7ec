// Pixels of what a GUI test drew, and PNG files of them, so that tests can check
// colours and engineers can look at a layout (screenshots land in the build tree).
#ifndef TESTING_GUI_GUICAPTURE_H
#define TESTING_GUI_GUICAPTURE_H

#include <functional>
#include <string>
#include <vector>

#include "testing/xwindow/ScreenPixels.h"

#ifdef __OBJC__
@class NSEvent;
@class NSView;
@class NSWindow;
#endif

namespace kttest {

// 8-bit RGBA, not premultiplied, top row first; empty when nothing was captured.
using Image = xwindow::Pixels;

// The image as PNG file contents; empty for an empty image. Also makes test images.
using xwindow::encodePng;
// Writes image as PNG; false (with a message on standard error) on failure.
using xwindow::writePng;
// <build tree>/screenshots/<name>.png; the directory is made.
std::string screenshotPath(const std::string& name);

// The whole screen of $DISPLAY as the X server holds it.
Image captureDisplay();
bool saveDisplayPng(const std::string& path);

// How long a GUI test waits for an event before it fails: far longer than any
// event takes on a machine with every core busy.
const double kEventDeadline = 30.0;

// Runs the main run loop until done() holds, at most for seconds; answers done(),
// so that a test asserting it fails loudly when the event never comes.
bool runUntil(const std::function<bool()>& done, double seconds = kEventDeadline);

#ifdef __OBJC__
// view drawn afresh into its window's buffer, then read back; the window need not be on screen.
Image captureView(NSView* view);
// The window's content view.
Image captureWindow(NSWindow* window);
bool saveWindowPng(NSWindow* window, const std::string& path);
// Dispatches the events the application has now, without waiting for more; seen
// looks at each before it is dispatched.
void dispatchPendingEvents();
void dispatchPendingEvents(const std::function<void(NSEvent*)>& seen);
// Runs the loop until the application has read every X event sent to it so far and
// dispatched what it made of them: one of its windows on screen (window, else any)
// is pinged, and the ping is answered after the events before it. Waits for that
// answer, not for time: false once deadlineSeconds pass without it, or without a
// window on screen.
// seen (if any) looks at each event dispatched meanwhile.
bool pingAnswered(NSWindow* window = nullptr, double deadlineSeconds = kEventDeadline,
                  const std::function<void(NSEvent*)>& seen = nullptr);
// Runs the loop until the window is mapped on the X server and has answered a ping.
bool waitUntilShown(NSWindow* window, double seconds = kEventDeadline);
// Runs the loop until it has dispatched an event for which seen() holds, at most
// for seconds: the sign that the events before it have been handled.
bool runUntilDispatched(const std::function<bool(NSEvent*)>& seen, double seconds = kEventDeadline);
#endif

}  // namespace kttest

#endif
