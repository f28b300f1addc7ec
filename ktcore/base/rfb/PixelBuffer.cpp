/*
 * Gives access to rectangles of pixels and copies them in and out. Subclasses supply getPixelsR
 * and getPixelsRW, which return the address of a rectangle's top-left pixel and a stride in
 * pixels; getImage and putImage build their row copies on these. FullFramePixelBuffer finds the
 * address by arithmetic on one array, relative to rect.tl, so rect, stride, format and data must
 * always change together.
 */
#include "rfb/PixelBuffer.h"

#include <cstddef>
#include <cstring>

#include "plat/Assert.h"
#include "rfb/Region.h"
#include "rfb/copyPixels.h"

namespace rfb {

void failOutOfBounds(const char* what, const Rect& r, const Rect& rect, const char* file,
                     int line) {
  char a[Rect::printSize], b[Rect::printSize];
  plat::AssertionFail e("rect.encloses(r)", file, line);
  e.addDetail("%s out of bounds: %s outside %s", what, r.print(a), rect.print(b));
  plat::failAssertion(e);
}

PixelBuffer::PixelBuffer() : colourMap(nullptr) {}

PixelBuffer::PixelBuffer(const PixelFormat& pf, const Rect& r, ColourMap* cm)
    : pf_(pf), rect(r), colourMap(cm) {}

PixelBuffer::~PixelBuffer() {}

void PixelBuffer::getImage(void* dst, const Rect& r, int dstStride) {
  // An empty rectangle may have no pixel address, as in FullFramePixelBuffer, so it must not reach
  // the copy.
  if (r.isEmpty()) return;
  int srcStride = 0;
  const uint8_t* src = getPixelsR(r, &srcStride);
  copyPixels(src, dst, r.dimensions(), pf_.bytesPerPixel(), srcStride, dstStride);
}

void PixelBuffer::updateRegion(const Region&) {}

void* PixelBuffer::getNativeImage(int) const { return nullptr; }

void PixelBuffer::updateAll() {
  Region all(rect);  // clamps to the 16-bit range; the destructor releases it on a throw
  updateRegion(all);
}

WritablePixelBuffer::WritablePixelBuffer(const PixelFormat& pf, const Rect& r, ColourMap* cm)
    : PixelBuffer(pf, r, cm) {}

WritablePixelBuffer::~WritablePixelBuffer() {}

void WritablePixelBuffer::putImage(const Rect& r, const void* pixels, int srcStride) {
  Rect clip = r.intersect(rect);
  if (clip.isEmpty() || pf_.bpp < 8) return;
  int bytesPP = pf_.bytesPerPixel();
  // The source rows are as wide as r, not as the clipped part.
  if (srcStride == 0) srcStride = r.width();
  // Skips the source pixels that were clipped away. With r.tl at -2,-1, the buffer at 0,0, a
  // stride of 10 and 4 bytes per pixel, the copy starts (2 + 1 * 10) * 4 = 48 bytes in.
  const uint8_t* src =
      static_cast<const uint8_t*>(pixels) +
      (ptrdiff_t(clip.tl.x - r.tl.x) + ptrdiff_t(clip.tl.y - r.tl.y) * srcStride) * bytesPP;
  int dstStride = 0;
  uint8_t* dst = getPixelsRW(clip, &dstStride);
  size_t rowBytes = size_t(clip.width()) * bytesPP;
  // memmove: a buffer composited onto itself in place passes its own rows.
  for (int y = 0; y < clip.height(); y++) {
    memmove(dst, src, rowBytes);
    dst += ptrdiff_t(dstStride) * bytesPP;
    src += ptrdiff_t(srcStride) * bytesPP;
  }
}

FullFramePixelBuffer::FullFramePixelBuffer() : data(nullptr), stride(0) {}

FullFramePixelBuffer::FullFramePixelBuffer(const PixelFormat& pf, const Rect& r, ColourMap* cm,
                                           uint8_t* d, int s)
    : WritablePixelBuffer(pf, r, cm), data(d), stride(s ? s : r.width()) {}

// The window borrows src's pixels through a pointer taken once, so src must keep its array for as
// long as the window is used. The part of r outside src is cut off: 10,10 to 30,30 on a 20x20
// source at 0,0 gives the rectangle 0,0 to 10,10.
FullFramePixelBuffer::FullFramePixelBuffer(WritablePixelBuffer* src, const Rect& r)
    : data(nullptr), stride(0) {
  pf_ = src->getPf();
  colourMap = src->getColourMap();
  Rect c = r.intersect(src->getRect());
  rect = c.translate(r.tl.negate());
  data = src->getPixelsRW(c, &stride);
}

FullFramePixelBuffer::~FullFramePixelBuffer() {}

const uint8_t* FullFramePixelBuffer::getPixelsR(const Rect& r, int* s) const {
  return const_cast<FullFramePixelBuffer*>(this)->getPixelsRW(r, s);
}

uint8_t* FullFramePixelBuffer::getPixelsRW(const Rect& r, int* s) {
  // Set before the early return, so the caller gets a stride even for an empty rectangle.
  if (s) *s = stride;
  if (r.isEmpty()) return nullptr;
  if (!rect.encloses(r)) failOutOfBounds("getPixelsRW", r, rect, __FILE__, __LINE__);
  // The ptrdiff_t casts keep large offsets from overflowing int. With rect.tl at 2,3, r.tl at 5,4,
  // a stride of 10 and 4 bytes per pixel, the offset is (3 + 10) * 4 = 52.
  return data + ptrdiff_t(pf_.bytesPerPixel()) *
                    (ptrdiff_t(r.tl.x - rect.tl.x) + ptrdiff_t(r.tl.y - rect.tl.y) * stride);
}

// Reads 16 and 32 bits in the host's byte order, whatever the format's bigEndian says; memcpy
// makes unaligned rows valid. 24 bits are put together lowest byte first, so 11 22 33 gives
// 0x332211. Other depths give 0.
uint32_t FullFramePixelBuffer::getPixel(const Point& p) const {
  const uint8_t* ptr =
      data + ptrdiff_t(pf_.bytesPerPixel()) *
                 (ptrdiff_t(p.x - rect.tl.x) + ptrdiff_t(p.y - rect.tl.y) * stride);
  switch (pf_.bpp) {
    case 8:
      return *ptr;
    case 16: {
      uint16_t v;
      memcpy(&v, ptr, 2);
      return v;
    }
    case 24:
      return ptr[0] | (uint32_t(ptr[1]) << 8) | (uint32_t(ptr[2]) << 16);
    case 32: {
      uint32_t v;
      memcpy(&v, ptr, 4);
      return v;
    }
    default:
      return 0;
  }
}

// Mirrors getPixel's byte order, so a stored value reads back the same apart from the high bits
// that do not fit the pixel.
void FullFramePixelBuffer::setPixel(const Point& p, uint32_t value) {
  uint8_t* ptr = data + ptrdiff_t(pf_.bytesPerPixel()) *
                            (ptrdiff_t(p.x - rect.tl.x) + ptrdiff_t(p.y - rect.tl.y) * stride);
  switch (pf_.bpp) {
    case 8:
      *ptr = uint8_t(value);
      break;
    case 16: {
      uint16_t v = uint16_t(value);
      memcpy(ptr, &v, 2);
      break;
    }
    case 24:
      ptr[0] = uint8_t(value), ptr[1] = uint8_t(value >> 8), ptr[2] = uint8_t(value >> 16);
      break;
    case 32:
      memcpy(ptr, &value, 4);
      break;
    default:
      break;
  }
}

ConfigurablePixelBuffer::~ConfigurablePixelBuffer() {}

}  // namespace rfb
