// Drawing a small image over a rectangle of any size: stretched whole, or cut into a
// 3 x 3 grid whose corners keep their size.
#ifndef KTUTIL_NINESLICE_H
#define KTUTIL_NINESLICE_H

#include "rfb/Rect.h"
#include "rfb/composite.h"

namespace rfb {
class PixelBuffer;
class WritablePixelBuffer;
}  // namespace rfb

namespace ktutil {

struct Insets {
  int left, top, right, bottom;
};

// srcRect of src scaled to dstRect of dst, drawn with op.
void drawStretched(rfb::PixelBuffer* src, const rfb::Rect& srcRect, rfb::WritablePixelBuffer* dst,
                   const rfb::Rect& dstRect, rfb::PixelOp op);
void drawNineSlice(const Insets& insets, rfb::PixelBuffer* src, rfb::WritablePixelBuffer* dst,
                   const rfb::Rect& dstRect, rfb::PixelOp op);

}  // namespace ktutil

#endif
