// Presents a source pixel buffer at another size and optionally another format. Every
// destination pixel is the exact area-weighted average of the source pixels it covers,
// computed with integers only.
#ifndef KTUTIL_SCALER_H
#define KTUTIL_SCALER_H

#include <cstdint>

#include "plat/MBuf.h"
#include "rfb/PixelBuffer.h"
#include "rfb/PixelFormat.h"

namespace rfb {
class ColourMap;
}

namespace ktutil {

class Scaler : public rfb::ImageGetter {
public:
  struct Coords {
    rfb::Point srcSz;
    rfb::Point dstSz;
  };
  // Channel sums of one destination column.
  struct Entry {
    uint32_t r, g, b, a;
  };
  // Positions are in common units: a source pixel is dstSz.x units wide and a destination
  // pixel srcSz.x units (likewise along y). acc has at least size.x entries, all zero on
  // entry and on return.
  typedef void (*Kernel)(const rfb::Point& size, uint8_t* dst, int dstStride,
                         const rfb::PixelFormat& dstPf, rfb::ColourMap* dstCm, const uint8_t* src,
                         int srcStride, const rfb::PixelFormat& srcPf, rfb::ColourMap* srcCm,
                         const rfb::Point& srcOrigin, const rfb::Point& dstOrigin,
                         const Coords& coords, Entry* acc);

  Scaler();
  ~Scaler() override;
  Scaler(const Scaler&) = delete;
  Scaler& operator=(const Scaler&) = delete;

  // With takeFormat the destination format and colour map become the source's.
  void setSource(rfb::PixelBuffer* src, bool takeFormat);
  // The owner stores the destination's format, colour map or size, then calls update.
  void setDstFormat(const rfb::PixelFormat& pf, rfb::ColourMap* cm) { dstPf = pf, dstCm = cm; }
  void setDstSize(const rfb::Point& size) { coords_.dstSz = size; }
  // Re-chooses the kernel for the current source, destination format and size.
  void update();

  // Writes the scaled pixels of r (destination coordinates); stride 0 means r's width.
  void getImage(void* dst, const rfb::Rect& r, int stride = 0) override;

  static Kernel findKernel(const rfb::PixelFormat& src, const rfb::PixelFormat& dst);
  static bool canScale(const rfb::PixelFormat& src, const rfb::PixelFormat& dst);

  const Coords& coords() const { return coords_; }
  const rfb::PixelFormat& getDstPf() const { return dstPf; }
  rfb::ColourMap* getDstCm() const { return dstCm; }
  Kernel getKernel() const { return kernel; }
  // The plain row copy chosen when size and format are unchanged.
  static Kernel rowCopyKernel();

private:
  Coords coords_;
  plat::MBuf<Entry> accumulator;
  rfb::PixelBuffer* source;
  rfb::PixelFormat dstPf;
  rfb::ColourMap* dstCm;
  Kernel kernel;
};

}  // namespace ktutil

#endif
