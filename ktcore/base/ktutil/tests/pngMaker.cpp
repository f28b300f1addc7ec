/*
 * Encodes PNG files into byte vectors through libpng. makePng turns a PngSpec into header,
 * palette, transparency and rows, and libpng hands the encoded bytes to writeData. rgbaPng packs
 * 0xAARRGGBB pixels into such a spec, and patternPng feeds it the values of patternPixel, which a
 * test can compute again to compare.
 */
#include "pngMaker.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace pngtest {

static void writeData(png_structp pp, png_bytep data, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(pp));
  // libpng delivers the file in many pieces, so each is appended.
  out->insert(out->end(), data, data + n);
}

// Needed although empty: for a null flush function libpng falls back on its default, which takes
// the io pointer for a FILE.
static void flushData(png_structp) {}

// Test data that libpng refuses to write is a broken test.
static void onError(png_structp, png_const_charp msg) {
  fprintf(stderr, "pngMaker: %s\n", msg);
  // libpng does not allow an error handler to return.
  abort();
}

static int channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;  // palette
  }
}

std::vector<uint8_t> makePng(const PngSpec& s) {
  std::vector<uint8_t> out;
  png_structp pp = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, nullptr);
  png_infop ip = png_create_info_struct(pp);
  png_set_write_fn(pp, &out, writeData, flushData);
  png_set_IHDR(pp, ip, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth, s.colourType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> pal;
  // Takes complete triples only; one or two bytes left over are ignored.
  for (size_t i = 0; i + 2 < s.palette.size(); i += 3)
    pal.push_back(png_color{s.palette[i], s.palette[i + 1], s.palette[i + 2]});
  if (!pal.empty()) png_set_PLTE(pp, ip, pal.data(), int(pal.size()));
  if (!s.transparency.empty())
    png_set_tRNS(pp, ip, s.transparency.data(), int(s.transparency.size()), nullptr);
  // Rounded up to whole bytes: 10 grey pixels of 1 bit take (10 + 7) / 8 = 2. samples must hold
  // height rows of this size.
  size_t rowBytes = (size_t(s.width) * channels(s.colourType) * s.bitDepth + 7) / 8;
  std::vector<png_bytep> rows;
  for (int y = 0; y < s.height; y++)
    rows.push_back(const_cast<png_bytep>(s.samples.data() + rowBytes * size_t(y)));
  png_set_rows(pp, ip, rows.data());
  png_write_png(pp, ip, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&pp, &ip);
  return out;
}

std::vector<uint8_t> rgbaPng(int w, int h, const std::vector<uint32_t>& rgba, bool interlaced) {
  PngSpec s;
  s.width = w, s.height = h, s.colourType = PNG_COLOR_TYPE_RGB_ALPHA, s.interlaced = interlaced;
  for (uint32_t v : rgba) {
    // PNG stores red, green, blue, alpha, so 0x80112233 becomes 11 22 33 80.
    s.samples.push_back(uint8_t(v >> 16));
    s.samples.push_back(uint8_t(v >> 8));
    s.samples.push_back(uint8_t(v));
    s.samples.push_back(uint8_t(v >> 24));
  }
  return makePng(s);
}

uint32_t patternPixel(int x, int y, bool alpha) {
  uint32_t a = alpha ? uint32_t((x * 29 + y * 7) & 255) : 255;
  uint32_t r = uint32_t((x * 5 + y * 3) & 255), g = uint32_t((x * y + 17) & 255),
           b = uint32_t((x ^ y) & 255);
  return a << 24 | r << 16 | g << 8 | b;
}

std::vector<uint8_t> patternPng(int w, int h, bool alpha, bool interlaced) {
  std::vector<uint32_t> px;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) px.push_back(patternPixel(x, y, alpha));
  return rgbaPng(w, h, px, interlaced);
}

}  // namespace pngtest
