// Copies of pixels that keep their values: block copies, rotation by quarter turns,
// region copies in tiles, and overlap-safe moves within one buffer.
#ifndef RFB_COPYPIXELS_H
#define RFB_COPYPIXELS_H

#include "rfb/Rect.h"

namespace rfb {

class PixelBuffer;
class WritablePixelBuffer;
class Region;

// Strides are in pixels, 0 meaning size.x; src and dst must not overlap.
void copyPixels(const void* src, void* dst, const Point& size, int bytesPerPixel, int srcStride = 0,
                int dstStride = 0);
// Rotates the source clockwise by orientation quarter turns; size is the destination's.
void copyPixelsRotated(const void* src, void* dst, const Point& size, int bytesPerPixel,
                       int srcStride, int dstStride, int orientation);
void copyRegionFrom(const PixelBuffer* src, const Point& offset, WritablePixelBuffer* dst,
                    const Region& region, const Point& tileSize);
// Each pixel p of r receives the old value of p - delta, where both lie inside pb.
void copyRect(WritablePixelBuffer* pb, const Rect& r, const Point& delta);
void copyRegion(WritablePixelBuffer* pb, const Region& region, const Point& delta);

}  // namespace rfb

#endif
