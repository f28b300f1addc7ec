/*
 * Reads an area of the root window into RGBA bytes and turns such bytes into a PNG, in memory or
 * in a file. Failure travels as emptiness: an unread area gives empty Pixels, encodePng makes no
 * bytes from them, and writePng reports that as an error. Pixel layouts of different visuals are
 * evened out by channel().
 */
#include "testing/xwindow/ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace xwindow {

namespace {

const int kChannels = 4;
const unsigned char kOpaque = 255;

unsigned char channel(unsigned long pixel, unsigned long mask) {
  // A zero mask would keep the loop below from ending, and would then be a divisor.
  if (!mask) return 0;
  int shift = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    shift++;
  }
  // Scales the channel's full range to 0..255. With mask 0xf800 the shift is 11 and the mask
  // becomes 31, so a value of 16 gives 16 * 255 / 31 = 131.
  return (unsigned char)(((pixel >> shift) & mask) * 255 / mask);
}

// libpng hands over the file in pieces, and each is added to the vector given to png_set_write_fn.
void appendBytes(png_structp pp, png_bytep bytes, size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(pp));
  out->insert(out->end(), bytes, bytes + length);
}

void flushNothing(png_structp) {}

}  // namespace

Pixels readScreen(Display* display, int x, int y, int width, int height) {
  Pixels out;
  if (!display || width <= 0 || height <= 0) return out;
  XSync(display, False);
  // The area must lie wholly on the screen, or the server answers BadMatch. If the error handler
  // returns, the image is null and the result empty.
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width),
                            unsigned(height), AllPlanes, ZPixmap);
  if (!image) return out;
  out.width = width;
  out.height = height;
  out.rgba.resize(size_t(width) * height * kChannels);
  unsigned char* p = out.rgba.data();
  for (int j = 0; j < height; j++) {
    for (int i = 0; i < width; i++) {
      unsigned long pixel = XGetPixel(image, i, j);
      *p++ = channel(pixel, image->red_mask);
      *p++ = channel(pixel, image->green_mask);
      *p++ = channel(pixel, image->blue_mask);
      *p++ = kOpaque;
    }
  }
  XDestroyImage(image);
  return out;
}

Pixels readScreen(Display* display) {
  if (!display) return Pixels();
  XWindowAttributes attributes;
  XGetWindowAttributes(display, DefaultRootWindow(display), &attributes);
  return readScreen(display, 0, 0, attributes.width, attributes.height);
}

std::vector<unsigned char> encodePng(const Pixels& image) {
  std::vector<unsigned char> out;
  if (image.empty()) return out;
  png_structp pp = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = pp ? png_create_info_struct(pp) : nullptr;
  // Rows are built before setjmp: nothing with a destructor is made across the longjmp.
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y) rows[y] = const_cast<png_bytep>(image.at(0, y));
  volatile bool ok = false;  // read after a longjmp
  // A libpng error jumps back here with a nonzero value, which skips the block and leaves ok
  // false. A null info also covers a failed pp.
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
  // An error may come after some bytes were appended, so a partial PNG is dropped.
  if (!ok) out.clear();
  return out;
}

bool writePng(const Pixels& image, const std::string& path) {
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
  // Buffered bytes may reach the disk only at fclose, so a full disk can show up here first.
  if (fclose(file) != 0) ok = false;
  if (!ok) fprintf(stderr, "writePng %s: writing failed\n", path.c_str());
  return ok;
}

std::string screenshotPath(const std::string& name) {
  std::string dir = std::string(KT_BINARY_DIR) + "/screenshots";
  // The result is ignored because the directory usually exists already. If it could not be made,
  // opening the file in it fails later.
  mkdir(dir.c_str(), 0755);
  return dir + "/" + name + ".png";
}

}  // namespace xwindow
