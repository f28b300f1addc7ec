/*
 * Loads straight into the target when the sizes match; otherwise decodes into a temporary buffer
 * and scales from there into the target.
 */
#include "ktutil/ScaledImageLoader.h"

#include "ktutil/Scaler.h"
#include "plat/Assert.h"
#include "rfb/ManagedPixelBuffer.h"

namespace ktutil {

void ScaledImageLoader::load(rfb::WritablePixelBuffer* pb, rfb::Point pos) {
  if (il->getSize() == size) {
    il->load(pb, pos);
    return;
  }
  PLAT_ASSERT(pb->getPf().equal(il->getPf()));
  rfb::ManagedPixelBuffer decoded(il);
  int stride = 0;
  uint8_t* target = pb->getPixelsRW(rfb::Rect(pos, pos.translate(size)), &stride);
  Scaler scaler;
  scaler.setDstFormat(pb->getPf(), pb->getColourMap());
  scaler.update();
  scaler.setDstSize(size);
  scaler.update();
  // Setting the source last lets the scaler choose its kernel with format and size already known.
  scaler.setSource(&decoded, false);
  scaler.getImage(target, rfb::Rect(0, 0, size.x, size.y), stride);
}

}  // namespace ktutil
