// Drawing primitives on any writable pixel buffer, clipped to it. Pixel arguments are raw
// values in the buffer's format; 24-bit values are three bytes, least significant first.
#ifndef RFB_DRAW_H
#define RFB_DRAW_H

#include <cstdint>

#include "rfb/Rect.h"

namespace rfb {

class PixelBuffer;
class WritablePixelBuffer;
struct Rgba;

void fillPixels(uint8_t* dst, uint32_t pixel, int count, int bytesPerPixel);
void fillRect(WritablePixelBuffer* pb, const Rect& r, uint32_t pixel);
void drawRect(WritablePixelBuffer* pb, const Rect& r, uint32_t pixel, int thickness);
// From `from` towards `to`, excluding `to`.
void drawLine(WritablePixelBuffer* pb, const Point& from, const Point& to, uint32_t pixel);
void drawRoundedRect(WritablePixelBuffer* pb, const Rect& r, int radius, uint32_t pixel);
void xorRect(WritablePixelBuffer* pb, const Rect& r, uint32_t pixel);
// One colour per row, from top at r's first row to bottom at its last.
void fillGradient(WritablePixelBuffer* pb, const Rect& r, const uint32_t top[3],
                  const uint32_t bottom[3]);
uint32_t rgbToPixel(const PixelBuffer* pb, const uint32_t rgb[3]);
// 1-bit masks: leftmost pixel in the most significant bit; maskStride 0 means (width + 7) / 8.
void fillMasked(WritablePixelBuffer* pb, const Rect& r, uint32_t pixel, const uint8_t* mask,
                int maskStride, int maskOffset);
void copyMasked(WritablePixelBuffer* pb, const Rect& r, const void* pixels, const uint8_t* mask,
                int srcStride, int maskStride, int maskOffset);
// Blends a premultiplied colour with the coverage (0 to 255) of each mask byte.
void fillAlphaMask(WritablePixelBuffer* pb, const Rect& r, const Rgba& colour, const uint8_t* mask,
                   int maskStride);

}  // namespace rfb

#endif
