/*
 * Forwards reads of a clipped window to its source buffer, holding no pixels itself.
 */
#include "rfb/SubPixelBuffer.h"

namespace rfb {

SubPixelBuffer::SubPixelBuffer(const PixelBuffer* src, const Rect& r, bool useOffset)
    : PixelBuffer(src->getPf(), Rect(), src->getColourMap()),
      source(src),
      offset(useOffset ? r.tl : Point(0, 0)) {
  // For r 10,10 to 30,30 on a source 0,0 to 20,20, useOffset gives 0,0 to 10,10.
  rect = r.intersect(src->getRect()).translate(offset.negate());
}

SubPixelBuffer::~SubPixelBuffer() {}

const uint8_t* SubPixelBuffer::getPixelsR(const Rect& r, int* stride) const {
  if (r.isEmpty()) return nullptr;
  if (!rect.encloses(r)) failOutOfBounds("getPixelsR", r, rect, __FILE__, __LINE__);
  return source->getPixelsR(r.translate(offset), stride);
}

}  // namespace rfb
