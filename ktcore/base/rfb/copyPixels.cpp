/*
 * Moves blocks of pixels between plain memory areas, optionally turned by quarter turns, from one
 * buffer to another in tiles, and within a single buffer. Strides count pixels, and in the plain
 * memory functions a stride of 0 means tightly packed rows. For moves within a buffer, copyRegion
 * orders the rectangles and copyRect the rows, so that overlapping source pixels are read before
 * they are overwritten.
 */
#include "rfb/copyPixels.h"

#include <cstdint>
#include <cstddef>
#include <cstring>

#include "rfb/PixelBuffer.h"
#include "rfb/Region.h"

namespace rfb {

void copyPixels(const void* src, void* dst, const Point& size, int bytesPerPixel, int srcStride,
                int dstStride) {
  if (size.x <= 0 || size.y <= 0) return;
  if (srcStride == 0) srcStride = size.x;
  if (dstStride == 0) dstStride = size.x;
  const uint8_t* s = static_cast<const uint8_t*>(src);
  uint8_t* d = static_cast<uint8_t*>(dst);
  size_t rowBytes = size_t(size.x) * bytesPerPixel;
  // With no gaps between rows on either side the block is contiguous, so one memcpy covers it.
  if (srcStride == size.x && dstStride == size.x) {
    memcpy(d, s, rowBytes * size.y);
    return;
  }
  for (int y = 0; y < size.y; y++) {
    memcpy(d, s, rowBytes);
    s += ptrdiff_t(srcStride) * bytesPerPixel;
    d += ptrdiff_t(dstStride) * bytesPerPixel;
  }
}

namespace {

// Lets rotate index and assign 3-byte pixels like the integer types, with no alignment need.
struct Pixel3 {
  uint8_t b[3];
};

// Source pixel (sx, sy) for destination pixel (x, y) of a w x h destination.
template <class T>
void rotate(const T* src, T* dst, int w, int h, int srcStride, int dstStride, int orientation) {
  for (int y = 0; y < h; y++) {
    T* d = dst + ptrdiff_t(y) * dstStride;
    for (int x = 0; x < w; x++) {
      int sx, sy;
      // Case 1 turns clockwise: in a 2 x 3 destination, pixel 0,0 comes from source 0,1, the
      // bottom left of a 3 x 2 source. Case 3 turns the other way, and there 0,0 comes from 2,0.
      switch (orientation) {
        case 1:
          sx = y, sy = w - 1 - x;
          break;
        case 2:
          sx = w - 1 - x, sy = h - 1 - y;
          break;
        default:
          sx = h - 1 - y, sy = x;
          break;
      }
      d[x] = src[sx + ptrdiff_t(sy) * srcStride];
    }
  }
}

}  // namespace

void copyPixelsRotated(const void* src, void* dst, const Point& size, int bytesPerPixel,
                       int srcStride, int dstStride, int orientation) {
  if (orientation == 0) {
    if (bytesPerPixel >= 1 && bytesPerPixel <= 4)
      copyPixels(src, dst, size, bytesPerPixel, srcStride, dstStride);
    return;
  }
  if (orientation < 1 || orientation > 3) return;  // not a quarter-turn count
  int w = size.x, h = size.y;
  if (w <= 0 || h <= 0) return;
  // size is that of the destination, so after a quarter turn a packed source row is h pixels long.
  if (srcStride == 0) srcStride = orientation == 2 ? w : h;
  if (dstStride == 0) dstStride = w;
  switch (bytesPerPixel) {
    case 1:
      rotate(static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dst), w, h, srcStride,
             dstStride, orientation);
      break;
    case 2:
      rotate(static_cast<const uint16_t*>(src), static_cast<uint16_t*>(dst), w, h, srcStride,
             dstStride, orientation);
      break;
    case 3:
      rotate(static_cast<const Pixel3*>(src), static_cast<Pixel3*>(dst), w, h, srcStride, dstStride,
             orientation);
      break;
    case 4:
      rotate(static_cast<const uint32_t*>(src), static_cast<uint32_t*>(dst), w, h, srcStride,
             dstStride, orientation);
      break;
    default:
      break;
  }
}

static void copyRectFrom(const PixelBuffer* src, const Point& offset, WritablePixelBuffer* dst,
                         const Rect& r, const Point& tileSize) {
  for (int y = r.tl.y; y < r.br.y; y += tileSize.y) {
    // The last row of tiles is cut to fit: height 100 in tiles of 64 gives 64 and 36.
    int y2 = r.br.y - y < tileSize.y ? r.br.y : y + tileSize.y;
    for (int x = r.tl.x; x < r.br.x; x += tileSize.x) {
      int x2 = r.br.x - x < tileSize.x ? r.br.x : x + tileSize.x;
      Rect tile(x, y, x2, y2);
      int stride = 0;
      const uint8_t* pixels = src->getPixelsR(tile.translate(offset), &stride);
      dst->putImage(tile, pixels, stride);
    }
  }
}

void copyRegionFrom(const PixelBuffer* src, const Point& offset, WritablePixelBuffer* dst,
                    const Region& region, const Point& tileSize) {
  // A tile size of zero or less would keep the tile loops from advancing.
  if (tileSize.x <= 0 || tileSize.y <= 0) return;
  int n = region.numRects();
  for (int i = 0; i < n; i++) copyRectFrom(src, offset, dst, region.rect(i), tileSize);
}

void copyRect(WritablePixelBuffer* pb, const Rect& r, const Point& delta) {
  const Rect& all = pb->getRect();
  // Both the destination and the source r - delta must lie in the buffer: at width 100 with
  // delta.x 10, only columns 10 to 100 can be filled.
  Rect d = r.intersect(all).intersect(all.translate(delta));
  if (d.isEmpty()) return;
  int stride = 0;
  // The whole buffer is mapped because source and destination rows are both addressed from base.
  uint8_t* base = pb->getPixelsRW(all, &stride);
  int bytesPP = pb->getPf().bytesPerPixel();
  size_t rowBytes = size_t(d.width()) * bytesPP;
  auto at = [&](int x, int y) {
    return base + (ptrdiff_t(x - all.tl.x) + ptrdiff_t(y - all.tl.y) * stride) * bytesPP;
  };
  // When moving down, the lowest row goes first, or rows still to be read would be overwritten.
  // Sideways overlap within a row is left to memmove.
  bool bottomUp = delta.y > 0;
  for (int i = 0; i < d.height(); i++) {
    int y = bottomUp ? d.br.y - 1 - i : d.tl.y + i;
    memmove(at(d.tl.x, y), at(d.tl.x - delta.x, y - delta.y), rowBytes);
  }
}

void copyRegion(WritablePixelBuffer* pb, const Region& region, const Point& delta) {
  int n = region.numRects();
  if (n == 0) return;
  // Bands are taken from the side the pixels move towards, and rectangles within a band likewise,
  // so no copy lands on the source of a later one.
  bool bandsUp = delta.y > 0 || (delta.y == 0 && delta.x > 0);
  bool rightToLeft = delta.x > 0 || (delta.x == 0 && delta.y > 0);
  // Bands are runs of rectangles sharing their top edge.
  int i = bandsUp ? n - 1 : 0;
  while (i >= 0 && i < n) {
    // Finds the band around i and steps i past it. Rectangles with tops 0, 0, 8 taken upwards give
    // index 2 first, then indices 0 and 1 together.
    int top = region.rect(i).y1;
    int first = i, last = i;
    if (bandsUp) {
      while (first > 0 && region.rect(first - 1).y1 == top) first--;
      i = first - 1;
    } else {
      while (last < n - 1 && region.rect(last + 1).y1 == top) last++;
      i = last + 1;
    }
    for (int k = 0; k <= last - first; k++)
      copyRect(pb, region.rect(rightToLeft ? last - k : first + k), delta);
  }
}

}  // namespace rfb
