/*
 * Keeps a resized and reformatted copy of a source buffer in a cache, or hands out the source's
 * own pixels when size and format match. Each setter passes its change to the scaler and then
 * resizes the cache, which is empty while passing through. Reads do not render: updateRegion has
 * to run first, to refresh the source and fill the cache.
 */
#include "ktutil/ScaledPixelBuffer.h"

#include "plat/Assert.h"
#include "rfb/Region.h"

using rfb::Point;
using rfb::Rect;

namespace ktutil {

ScaledPixelBuffer::ScaledPixelBuffer(rfb::PixelBuffer* src, const Point& size, bool update)
    : source(nullptr) {
  setSize(size);
  setSource(src, true);
  if (update) updateAll();
}

ScaledPixelBuffer::~ScaledPixelBuffer() {}

bool ScaledPixelBuffer::sameSize() const { return scaler.coords().dstSz == scaler.coords().srcSz; }

bool ScaledPixelBuffer::isPassingThrough() const {
  return sameSize() && (!source || pf_.equal(source->getPf()));
}

void ScaledPixelBuffer::sizeCache() {
  cache.setSize(isPassingThrough() ? Point(0, 0) : Point(width(), height()));
}

void ScaledPixelBuffer::setSource(rfb::PixelBuffer* src, bool takeFormat) {
  source = src;
  colourMap = src ? src->getColourMap() : nullptr;
  scaler.setSource(src, takeFormat);
  if (!src) {
    sizeCache();
    return;
  }
  if (takeFormat) setPF(src->getPf(), src->getColourMap());
  // An empty cache means no scaled copy is held, so the buffer takes the source's size. The
  // constructor calls setSize before setSource, which gives the cache an area and so keeps a
  // non-empty requested size.
  if (cache.getRect().isEmpty()) {
    Point size(src->width(), src->height());
    rect = Rect(rect.tl, rect.tl.translate(size));
    scaler.setDstSize(size);
    scaler.update();
  }
  sizeCache();
}

void ScaledPixelBuffer::setPF(const rfb::PixelFormat& pf, rfb::ColourMap* cm) {
  pf_ = pf;
  colourMap = cm;
  scaler.setDstFormat(pf, cm);
  scaler.update();
  cache.setPF(pf);
  cache.setColourMap(cm);
  sizeCache();
}

void ScaledPixelBuffer::setSize(const Point& size) {
  rect = Rect(rect.tl, rect.tl.translate(size));
  scaler.setDstSize(size);
  scaler.update();
  sizeCache();
}

const uint8_t* ScaledPixelBuffer::getPixelsR(const Rect& r, int* stride) const {
  if (!source) {
    plat::AssertionFail e("pb", __FILE__, __LINE__);
    plat::failAssertion(e);
  }
  if (sameSize() && pf_.equal(source->getPf()))
    return source->getPixelsR(r.translate(rect.tl.negate()).translate(source->getRect().tl),
                              stride);
  return cache.getPixelsR(r.translate(rect.tl.negate()), stride);
}

static int clampCoord(int64_t v) {
  return int(v < rfb::Region::minCoord   ? rfb::Region::minCoord
             : v > rfb::Region::maxCoord ? rfb::Region::maxCoord
                                         : v);
}

void ScaledPixelBuffer::updateRegion(const rfb::Region& region) {
  if (region.isEmpty() || !source) return;
  Rect d = Rect(region.extents()).translate(rect.tl.negate());
  const int64_t Ws = scaler.coords().srcSz.x, Hs = scaler.coords().srcSz.y;
  const int64_t Wd = scaler.coords().dstSz.x, Hd = scaler.coords().dstSz.y;
  if (Wd <= 0 || Hd <= 0) return;
  // Round outwards: with 3 source pixels shown as 2, destination 0..1 needs source 0..2, since (1
  // * 3 + 2 - 1) / 2 is 2.
  int64_t x1 = d.tl.x * Ws / Wd, y1 = d.tl.y * Hs / Hd, x2 = x1, y2 = y1;
  if (!d.isEmpty()) {
    x2 = (d.br.x * Ws + Wd - 1) / Wd;
    y2 = (d.br.y * Hs + Hd - 1) / Hd;
  }
  const Point stl = source->getRect().tl;
  Rect box(clampCoord(x1 + stl.x), clampCoord(y1 + stl.y), clampCoord(x2 + stl.x),
           clampCoord(y2 + stl.y));
  // The source has to be current before getImage reads it; when passing through, this is all the
  // work there is.
  source->updateRegion(rfb::Region(box));
  if (isPassingThrough()) return;
  int stride = 0;
  uint8_t* pixels = cache.getPixelsRW(d, &stride);
  scaler.getImage(pixels, d, stride);
}

}  // namespace ktutil
