// What an area of an X screen shows, as the server holds it, and PNG files of it:
// the one reader of screen pixels for screenshots, the GUI tests' captures and the
// benchmarks.
#ifndef TESTING_XWINDOW_SCREENPIXELS_H
#define TESTING_XWINDOW_SCREENPIXELS_H

#include <string>
#include <vector>

struct _XDisplay;

namespace xwindow {

// 8-bit RGBA (alpha 255), top row first; empty when nothing was read.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  bool empty() const { return rgba.empty(); }
  // The four bytes of (x, y), y counted from the top.
  const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// The area of the display's root window, once the server has handled what was sent.
Pixels readScreen(_XDisplay* display, int x, int y, int width, int height);
// The whole root window.
Pixels readScreen(_XDisplay* display);

// The pixels as PNG file contents; empty for no pixels.
std::vector<unsigned char> encodePng(const Pixels& pixels);
// Writes the pixels as PNG; false (with a message on standard error) on failure.
bool writePng(const Pixels& pixels, const std::string& path);
// <build tree>/screenshots/<name>.png, for engineers to look at; the directory is made.
std::string screenshotPath(const std::string& name);

}  // namespace xwindow

#endif
