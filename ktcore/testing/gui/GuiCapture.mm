#include "testing/gui/GuiCapture.h"

#import <AppKit/AppKit.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <platform/ScopedPool.h>

namespace kttest {

namespace {

constexpr int kChannels = 4;

int shiftOf(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

unsigned char channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  unsigned long max = mask >> shiftOf(mask);
  return (unsigned char)(((pixel & mask) >> shiftOf(mask)) * 255 / max);
}

void appendBytes(png_structp pp, png_bytep bytes, size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(pp));
  out->insert(out->end(), bytes, bytes + length);
}

void flushNothing(png_structp) {}

}  // namespace

std::vector<unsigned char> encodePng(const Image& image) {
  std::vector<unsigned char> out;
  if (image.empty()) return out;
  png_structp pp = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = pp ? png_create_info_struct(pp) : nullptr;
  // Rows are built before setjmp: nothing with a destructor is made across the longjmp.
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y) rows[y] = const_cast<png_bytep>(image.at(0, y));
  volatile bool ok = false;  // read after a longjmp
  if (info && !setjmp(png_jmpbuf(pp))) {
    png_set_write_fn(pp, &out, appendBytes, flushNothing);
    png_set_IHDR(pp, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pp, info);
    png_write_image(pp, rows.data());
    png_write_end(pp, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&pp, &info);
  if (!ok) out.clear();
  return out;
}

bool writePng(const Image& image, const std::string& path) {
  std::vector<unsigned char> png = encodePng(image);
  if (png.empty()) {
    fprintf(stderr, "writePng %s: nothing to write\n", path.c_str());
    return false;
  }
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) {
    fprintf(stderr, "writePng %s: %s\n", path.c_str(), strerror(errno));
    return false;
  }
  bool ok = fwrite(png.data(), 1, png.size(), file) == png.size();
  if (fclose(file) != 0) ok = false;
  if (!ok) fprintf(stderr, "writePng %s: writing failed\n", path.c_str());
  return ok;
}

std::string screenshotPath(const std::string& name) {
  std::string dir = std::string(KT_BINARY_DIR) + "/screenshots";
  mkdir(dir.c_str(), 0755);
  return dir + "/" + name + ".png";
}

Image captureDisplay() {
  Image image;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return image;
  Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* shot =
      XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (shot) {
    image.width = shot->width;
    image.height = shot->height;
    image.rgba.resize(size_t(image.width) * image.height * kChannels);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        unsigned long pixel = XGetPixel(shot, x, y);
        unsigned char* out = &image.rgba[(size_t(y) * image.width + x) * kChannels];
        out[0] = channel(pixel, shot->red_mask);
        out[1] = channel(pixel, shot->green_mask);
        out[2] = channel(pixel, shot->blue_mask);
        out[3] = 255;
      }
    }
    XDestroyImage(shot);
  }
  XCloseDisplay(display);
  return image;
}

bool saveDisplayPng(const std::string& path) { return writePng(captureDisplay(), path); }

void processEvents(double seconds) {
  ScopedPool pool;
  NSDate* until = [NSDate dateWithTimeIntervalSinceNow:seconds];
  while ([until timeIntervalSinceNow] > 0) {
    NSEvent* event = [NSApp nextEventMatchingMask:NSAnyEventMask
                                        untilDate:until
                                           inMode:NSDefaultRunLoopMode
                                          dequeue:YES];
    if (event) [NSApp sendEvent:event];
  }
}

Image captureView(NSView* view) {
  Image image;
  if (!view || ![view window]) return image;
  ScopedPool pool;
  [view display];
  NSRect bounds = [view bounds];
  [view lockFocus];
  NSBitmapImageRep* rep = [[[NSBitmapImageRep alloc] initWithFocusedViewRect:bounds] autorelease];
  [view unlockFocus];
  if (!rep || [rep bitsPerSample] != 8 || [rep isPlanar]) return image;
  const int width = (int)[rep pixelsWide], height = (int)[rep pixelsHigh];
  const int samples = (int)[rep samplesPerPixel];
  const int stride = (int)[rep bytesPerRow];
  const bool alpha = [rep hasAlpha];
  const bool alphaFirst = ([rep bitmapFormat] & NSAlphaFirstBitmapFormat) != 0;
  const bool premultiplied = alpha && !([rep bitmapFormat] & NSAlphaNonpremultipliedBitmapFormat);
  const unsigned char* data = [rep bitmapData];
  if (!data || samples < 3) return image;
  image.width = width;
  image.height = height;
  image.rgba.resize(size_t(width) * height * kChannels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* in = data + size_t(y) * stride + size_t(x) * samples;
      const unsigned char* colour = alpha && alphaFirst ? in + 1 : in;
      unsigned char a = !alpha ? 255 : alphaFirst ? in[0] : in[3];
      unsigned char* out = &image.rgba[(size_t(y) * width + x) * kChannels];
      for (int c = 0; c < 3; ++c)
        out[c] = premultiplied && a ? (unsigned char)(colour[c] * 255 / a) : colour[c];
      out[3] = a;
    }
  }
  return image;
}

Image captureWindow(NSWindow* window) { return captureView([window contentView]); }

bool saveWindowPng(NSWindow* window, const std::string& path) {
  return writePng(captureWindow(window), path);
}

}  // namespace kttest
