// A configurable pixel buffer that owns and manages its pixel array.
#ifndef RFB_MANAGEDPIXELBUFFER_H
#define RFB_MANAGEDPIXELBUFFER_H

#include <cstdint>

#include "rfb/PixelBuffer.h"

namespace rfb {

class ImageLoader;

class ManagedPixelBuffer : public ConfigurablePixelBuffer {
public:
  ManagedPixelBuffer();
  // The pixels are not initialised.
  ManagedPixelBuffer(const PixelFormat& pf, const Rect& rect, ColourMap* cm = nullptr);
  // Sized and zero-filled to the loader's image, which is then loaded at 0,0.
  explicit ManagedPixelBuffer(ImageLoader* il);
  ~ManagedPixelBuffer() override;

  ManagedPixelBuffer(const ManagedPixelBuffer&) = delete;
  ManagedPixelBuffer& operator=(const ManagedPixelBuffer&) = delete;

  void setPF(const PixelFormat& pf) override;
  void setSize(Point size) override;

  // Hands the array (array form of delete) to the caller; leaves an empty rectangle.
  uint8_t* takeData();
  void adoptData(uint8_t* data, int capacity);
  void adoptData(uint8_t* data, int capacity, const Rect& rect);

  // Bytes of pixels, computed in 64 bits; negative for an inverted rectangle.
  int64_t sizeBytes() const;
  int capacity() const { return capacity_; }

protected:
  void reallocate();

  int capacity_;
};

}  // namespace rfb

#endif
