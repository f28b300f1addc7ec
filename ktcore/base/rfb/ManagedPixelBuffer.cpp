/*
 * Keeps an owned pixel array in step with a rectangle and a pixel format. The setters change the
 * geometry first and then call reallocate, which derives stride and size from it; if that throws,
 * they put back a state that matches the array still held. takeData and adoptData move the array
 * out and in, so it must come from new[].
 */
#include "rfb/ManagedPixelBuffer.h"

#include <climits>
#include <cstring>

#include <memory>

#include "plat/Assert.h"
#include "rfb/ImageLoader.h"
#include "rfb/Region.h"

namespace rfb {

ManagedPixelBuffer::ManagedPixelBuffer() : capacity_(0) {}

ManagedPixelBuffer::ManagedPixelBuffer(const PixelFormat& pf, const Rect& r, ColourMap* cm)
    : capacity_(0) {
  pf_ = pf;
  rect = r;
  colourMap = cm;
  reallocate();
}

ManagedPixelBuffer::ManagedPixelBuffer(ImageLoader* il) : capacity_(0) {
  if (!il) return;
  pf_ = il->getPf();
  try {
    setSize(il->getSize());
    il->load(this, Point(0, 0));
  } catch (...) {
    delete[] data;  // the destructor does not run for a constructor that throws
    throw;
  }
}

ManagedPixelBuffer::~ManagedPixelBuffer() { delete[] data; }

int64_t ManagedPixelBuffer::sizeBytes() const {
  int64_t w = rect.width(), h = rect.height();
  // Both sides negative would multiply to a positive size, so the sign is forced: -3 by -2 gives
  // -6, as 3 by -2 does.
  if (w < 0 || h < 0) return w * h > 0 ? -w * h : w * h;  // inverted: never positive
  return int64_t(pf_.bytesPerPixel()) * w * h;
}

void ManagedPixelBuffer::reallocate() {
  stride = rect.width();
  int64_t size = sizeBytes();
  if (size == 0) {
    delete[] data;
    data = nullptr;
    capacity_ = 0;
    return;
  }
  // A smaller size keeps the larger array, and the negative size of an inverted rectangle also
  // ends here without allocating.
  if (size <= capacity_) return;
  PLAT_ASSERT(Rect(RgnRect(rect)) == rect);
  if (size > INT_MAX)
    throw plat::Exception(0, "Pixel buffer too large: %dx%d at %d bits per pixel", rect.width(),
                          rect.height(), pf_.bpp);
  // Allocated before the old array is freed, so a failing new leaves data and capacity_ valid.
  uint8_t* fresh = new uint8_t[size_t(size)];
  delete[] data;
  data = fresh;
  capacity_ = int(size);
}

void ManagedPixelBuffer::setPF(const PixelFormat& pf) {
  if (pf.equal(pf_)) return;
  const PixelFormat old = pf_;
  pf_ = pf;
  try {
    reallocate();
  } catch (...) {
    pf_ = old;  // the array still fits only the old format
    throw;
  }
  // The old bytes mean nothing in the new format.
  if (data) memset(data, 0, size_t(capacity_));
}

void ManagedPixelBuffer::setSize(Point size) {
  if (size.x == rect.width() && size.y == rect.height()) return;
  Rect oldRect = rect;
  // Detaching the array makes reallocate allocate a fresh one, while the old pixels stay alive for
  // the copy below and are freed on every way out.
  std::unique_ptr<uint8_t[]> oldData(data);
  data = nullptr;
  capacity_ = 0;
  stride = 0;
  rect = Rect(rect.tl, rect.tl.translate(size));
  try {
    reallocate();
  } catch (...) {
    rect = Rect(oldRect.tl, oldRect.tl);  // holds no array now: keep nothing addressable
    throw;
  }
  if (data) memset(data, 0, size_t(capacity_));
  // Going from 4x4 to 6x2 keeps the shared 4x2 corner; the other pixels stay zero.
  if (preserve_ && oldData) putImage(oldRect, oldData.get(), 0);
}

uint8_t* ManagedPixelBuffer::takeData() {
  uint8_t* d = data;
  data = nullptr;
  capacity_ = 0;
  stride = 0;
  rect = Rect(rect.tl, rect.tl);
  return d;
}

void ManagedPixelBuffer::adoptData(uint8_t* d, int capacity) {
  if (sizeBytes() > capacity) {
    plat::AssertionFail e("capacity_ >= sizeBytes()", __FILE__, __LINE__);
    plat::failAssertion(e);
  }
  if (d != data) delete[] data;  // adopting the held array again must not free it
  data = d;
  capacity_ = capacity;
  stride = rect.width();
}

void ManagedPixelBuffer::adoptData(uint8_t* d, int capacity, const Rect& r) {
  // Has to come first: the size check and the stride are worked out from rect.
  rect = r;
  adoptData(d, capacity);
}

}  // namespace rfb
