// Pixels of what a GUI test drew, and PNG files of them, so that tests can check
// colours and engineers can look at a layout (screenshots land in the build tree).
#ifndef TESTING_GUI_GUICAPTURE_H
#define TESTING_GUI_GUICAPTURE_H

#include <string>
#include <vector>

#include "ScreenPixels.h"

#ifdef __OBJC__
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

// Runs the main run loop for a while, so that windows map and draw.
void processEvents(double seconds);

#ifdef __OBJC__
// view drawn afresh into its window's buffer, then read back; the window need not be on screen.
Image captureView(NSView* view);
// The window's content view.
Image captureWindow(NSWindow* window);
bool saveWindowPng(NSWindow* window, const std::string& path);
#endif

}  // namespace kttest

#endif
