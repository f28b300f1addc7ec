// Builds PNG files in memory for the tests.
#ifndef KTUTIL_TESTS_PNGMAKER_H
#define KTUTIL_TESTS_PNGMAKER_H

#include <cstdint>

#include <vector>

namespace pngtest {

struct PngSpec {
  int width = 1, height = 1;
  int colourType = 2;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint8_t> samples;  // rows of raw samples as libpng expects them (16-bit big-endian)
  std::vector<uint8_t> palette;  // r, g, b triples
  std::vector<uint8_t> transparency;  // tRNS alpha per palette entry
};

std::vector<uint8_t> makePng(const PngSpec& spec);

// Straight (not premultiplied) 8-bit RGBA pixels as an RGBA PNG.
std::vector<uint8_t> rgbaPng(int w, int h, const std::vector<uint32_t>& rgba,
                             bool interlaced = false);
// A w x h RGBA image whose pixel x, y is a pattern value; opaque when alpha is false.
std::vector<uint8_t> patternPng(int w, int h, bool alpha, bool interlaced = false);
uint32_t patternPixel(int x, int y, bool alpha);  // 0xAARRGGBB, straight

}  // namespace pngtest

#endif
