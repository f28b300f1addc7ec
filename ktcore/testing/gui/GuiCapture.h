// Pixels of what a GUI test drew, and PNG files of them, so that tests can check
// colours and engineers can look at a layout (screenshots land in the build tree).
#ifndef TESTING_GUI_GUICAPTURE_H
#define TESTING_GUI_GUICAPTURE_H

#include <string>
#include <vector>

#ifdef __OBJC__
@class NSView;
@class NSWindow;
#endif

namespace kttest {

// 8-bit RGBA, not premultiplied, top row first; empty when nothing was captured.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  bool empty() const { return rgba.empty(); }
  // The four bytes of (x, y), y counted from the top.
  const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// The image as PNG file contents; empty for an empty image. Also makes test images.
std::vector<unsigned char> encodePng(const Image& image);
// Writes image as PNG; false (with a message on standard error) on failure.
bool writePng(const Image& image, const std::string& path);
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
