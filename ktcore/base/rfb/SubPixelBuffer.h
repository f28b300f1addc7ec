// A read-only window onto another pixel buffer, which must outlive it.
#ifndef RFB_SUBPIXELBUFFER_H
#define RFB_SUBPIXELBUFFER_H

#include "rfb/PixelBuffer.h"

namespace rfb {

class SubPixelBuffer : public PixelBuffer {
public:
  // With useOffset the window's coordinates start at 0,0 at r.tl of src; else they are src's.
  SubPixelBuffer(const PixelBuffer* src, const Rect& r, bool useOffset);
  ~SubPixelBuffer() override;

  const uint8_t* getPixelsR(const Rect& r, int* stride) const override;

protected:
  const PixelBuffer* source;
  Point offset;  // added to window coordinates to get source coordinates
};

}  // namespace rfb

#endif
