// A read-only view of another pixel buffer at another size and optionally another format,
// rendered region by region into a cache of its own; reads pass straight through to the
// source while neither size nor format differs.
#ifndef KTUTIL_SCALEDPIXELBUFFER_H
#define KTUTIL_SCALEDPIXELBUFFER_H

#include "ktutil/Scaler.h"
#include "rfb/ManagedPixelBuffer.h"

namespace ktutil {

class ScaledPixelBuffer : public rfb::PixelBuffer {
public:
  // With update, renders everything at once.
  ScaledPixelBuffer(rfb::PixelBuffer* source, const rfb::Point& size, bool update);
  ~ScaledPixelBuffer() override;
  ScaledPixelBuffer(const ScaledPixelBuffer&) = delete;
  ScaledPixelBuffer& operator=(const ScaledPixelBuffer&) = delete;

  void setSource(rfb::PixelBuffer* source, bool takeFormat);
  void setPF(const rfb::PixelFormat& pf, rfb::ColourMap* cm);
  void setSize(const rfb::Point& size);

  const uint8_t* getPixelsR(const rfb::Rect& r, int* stride) const override;
  void updateRegion(const rfb::Region& region) override;

  bool isPassingThrough() const;

private:
  void sizeCache();
  bool sameSize() const;

  rfb::PixelBuffer* source;
  rfb::ManagedPixelBuffer cache;  // top-left at 0,0
  Scaler scaler;
};

}  // namespace ktutil

#endif
