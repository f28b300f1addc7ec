// Colours with premultiplied alpha, per-pixel operations and compositing between buffers
// of any two formats of 8, 16, 24 or 32 bits per pixel.
#ifndef RFB_COMPOSITE_H
#define RFB_COMPOSITE_H

#include <cstdint>

#include "rfb/Rect.h"

namespace rfb {

class ColourMap;
class PixelBuffer;
class PixelFormat;
class WritablePixelBuffer;

struct Rgba {
  uint32_t r, g, b, a;
};

// Combines a source colour into a destination colour in place.
typedef void (*PixelOp)(const Rgba& src, Rgba& dst);

// floor((x + 127) / 255), exact for every x + 127 below 2^32.
inline uint32_t div255(uint32_t x) { return uint32_t(((uint64_t(x) + 127) * 0x80808081ull) >> 39); }

void pixelOpCopy(const Rgba& s, Rgba& d);
void pixelOpOver(const Rgba& s, Rgba& d);
void pixelOpPremultiply(const Rgba& s, Rgba& d);
void pixelOpUnpremultiply(const Rgba& s, Rgba& d);
void pixelOpGrey(const Rgba& s, Rgba& d);
void pixelOpGreyOver(const Rgba& s, Rgba& d);
void pixelOpHalfOver(const Rgba& s, Rgba& d);

// out must be zeroed by the caller.
void pixelToRgba(const PixelFormat& pf, uint32_t value, Rgba& out, ColourMap* cm);
uint32_t rgbaToPixel(const PixelFormat& pf, const Rgba& c, ColourMap* cm);

// Destination point p takes its colour from source point p + (srcPos - dstRect.tl);
// clipped to both buffers. src may be dst with srcPos equal to dstRect.tl.
void compositeImage(const PixelBuffer* src, const Point& srcPos, WritablePixelBuffer* dst,
                    const Rect& dstRect, PixelOp op);

}  // namespace rfb

#endif
