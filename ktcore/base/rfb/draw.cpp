/*
 * Writes fills, lines, outlines, gradients and masked images into a pixel buffer as raw pixel
 * values. The area primitives and drawLine start with Clip::init, which cuts the request to the
 * buffer and fetches a writable pointer, and then step over the clipped pixels; drawRect,
 * drawRoundedRect and the corner arcs are composed from those. Offsets into masks, source images
 * and gradients are measured from the caller's unclipped rectangle, so clipping hides part of a
 * picture without shifting the rest.
 */
#include "rfb/draw.h"

#include <cstdlib>
#include <cstddef>
#include <cstring>

#include "rfb/ColourMap.h"
#include "rfb/PixelBuffer.h"
#include "rfb/composite.h"

namespace rfb {

static bool drawableBpp(int bpp) { return bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

// Stores the low bytes of pixel count times and ignores sizes other than 1 to 4. The 2 and 4 byte
// cases use memcpy because dst need not be aligned for those integer types. The 3 byte case fixes
// the order itself: 0x112233 is stored as 33 22 11 on any host.
void fillPixels(uint8_t* dst, uint32_t pixel, int count, int bytesPerPixel) {
  switch (bytesPerPixel) {
    case 1:
      memset(dst, int(pixel & 0xff), size_t(count));
      break;
    case 2: {
      uint16_t v = uint16_t(pixel);
      for (int i = 0; i < count; i++) memcpy(dst + 2 * i, &v, 2);
      break;
    }
    case 3:
      for (int i = 0; i < count; i++, dst += 3)
        dst[0] = uint8_t(pixel), dst[1] = uint8_t(pixel >> 8), dst[2] = uint8_t(pixel >> 16);
      break;
    case 4:
      for (int i = 0; i < count; i++) memcpy(dst + 4 * i, &pixel, 4);
      break;
    default:
      break;
  }
}

// The clip of r and its row pointer; false when there is nothing to draw.
struct Clip {
  Rect c;
  uint8_t* p;
  int stride;
  int bpp;  // bytes per pixel

  // On false only c may have been set, so callers must return before touching p, stride or bpp.
  // The format's bpp counts bits, while the member bpp counts bytes.
  bool init(WritablePixelBuffer* pb, const Rect& r) {
    if (!drawableBpp(pb->getPf().bpp)) return false;
    c = r.intersect(pb->getRect());
    if (c.isEmpty()) return false;
    bpp = pb->getPf().bytesPerPixel();
    p = pb->getPixelsRW(c, &stride);
    return true;
  }
  // The stride is in pixels, hence the factor bpp. Widening i first keeps the product out of int
  // range limits on large buffers.
  uint8_t* row(int i) const { return p + ptrdiff_t(i) * stride * bpp; }
};

// The inverse of fillPixels for one pixel. The default case can assume four bytes because
// Clip::init has already refused other depths.
static uint32_t readPixel(const uint8_t* p, int bytesPP) {
  switch (bytesPP) {
    case 1:
      return *p;
    case 2: {
      uint16_t v;
      memcpy(&v, p, 2);
      return v;
    }
    case 3:
      return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    default: {
      uint32_t v;
      memcpy(&v, p, 4);
      return v;
    }
  }
}

static void writePixel(uint8_t* p, uint32_t v, int bytesPP) { fillPixels(p, v, 1, bytesPP); }

void fillRect(WritablePixelBuffer* pb, const Rect& r, uint32_t pixel) {
  Clip k;
  if (!k.init(pb, r)) return;
  for (int y = 0; y < k.c.height(); y++) fillPixels(k.row(y), pixel, k.c.width(), k.bpp);
}

// Four bands of thickness t. They overlap in the corners, which is harmless because filling twice
// with one value changes nothing.
void drawRect(WritablePixelBuffer* pb, const Rect& r, uint32_t pixel, int t) {
  fillRect(pb, Rect(r.tl.x, r.tl.y, r.br.x, r.tl.y + t), pixel);
  fillRect(pb, Rect(r.tl.x, r.tl.y, r.tl.x + t, r.br.y), pixel);
  fillRect(pb, Rect(r.tl.x, r.br.y - t, r.br.x, r.br.y), pixel);
  fillRect(pb, Rect(r.br.x - t, r.tl.y, r.br.x, r.br.y), pixel);
}

void drawLine(WritablePixelBuffer* pb, const Point& from, const Point& to, uint32_t pixel) {
  // Both end points lie inside the box; the + 1 is needed because a Rect excludes its right and
  // bottom edges.
  Rect box(from.x < to.x ? from.x : to.x, from.y < to.y ? from.y : to.y,
           (from.x > to.x ? from.x : to.x) + 1, (from.y > to.y ? from.y : to.y) + 1);
  Clip k;
  if (!k.init(pb, box)) return;
  int dx = abs(to.x - from.x), dy = abs(to.y - from.y);
  bool xMajor = dx >= dy;
  int stepX = to.x >= from.x ? 1 : -1, stepY = to.y >= from.y ? 1 : -1;
  int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  // Integer Bresenham: the sign of decision says whether the next step also moves along the minor
  // axis. From (0,0) to (4,2) it starts at 0 and the loop draws (0,0), (1,1), (2,1), (3,2),
  // stopping before (4,2). Equal end points give major 0 and draw nothing.
  int decision = 2 * minor - major;
  Point p = from;
  for (int n = major; n > 0; n--) {
    // Points outside the clip are skipped but still stepped over, so the visible part has the same
    // pixels as the unclipped line.
    if (k.c.contains(p))
      writePixel(k.p + (ptrdiff_t(p.x - k.c.tl.x) + ptrdiff_t(p.y - k.c.tl.y) * k.stride) * k.bpp,
                 pixel, k.bpp);
    if (decision < 0) {
      if (xMajor)
        p.x += stepX;
      else
        p.y += stepY;
      decision += 2 * minor;
    } else {
      p.x += stepX, p.y += stepY;
      decision += 2 * (minor - major);
    }
  }
}

static void plot(WritablePixelBuffer* pb, int x, int y, uint32_t pixel) {
  if (pb->getRect().contains(Point(x, y))) fillRect(pb, Rect(x, y, x + 1, y + 1), pixel);
}

// Midpoint circle: f tracks the error, and each pass mirrors one offset into eight arc pixels, two
// per corner. The first offset has X = 1, so the pixels straight above, below and beside the
// centres are left to the edges of drawRoundedRect. With rad 2 the passes use offsets (1,2) and
// then (2,1).
static void drawCorners(WritablePixelBuffer* pb, const Rect& r, int rad, uint32_t pixel) {
  int cxL = r.tl.x + rad, cxR = r.br.x - 1 - rad, cyT = r.tl.y + rad, cyB = r.br.y - 1 - rad;
  int f = 1 - rad, ddx = 1, ddy = -2 * rad, x = 0, y = rad;
  do {
    if (f >= 0) {
      y--;
      ddy += 2;
      f += ddy;
    }
    int X = x + 1;
    plot(pb, cxL - X, cyT - y, pixel);
    plot(pb, cxL - y, cyT - X, pixel);
    plot(pb, cxR + y, cyT - X, pixel);
    plot(pb, cxR + X, cyT - y, pixel);
    plot(pb, cxR + y, cyB + X, pixel);
    plot(pb, cxR + X, cyB + y, pixel);
    plot(pb, cxL - y, cyB + X, pixel);
    plot(pb, cxL - X, cyB + y, pixel);
    x = X;
    ddx += 2;
    f += ddx;
  } while (x < y);
}

void drawRoundedRect(WritablePixelBuffer* pb, const Rect& r, int radius, uint32_t pixel) {
  if (radius < 0) radius = 0;  // a negative radius draws the plain outline
  int rad = radius;
  // The radius is limited to half the shorter side, so opposite arcs cannot cross: a 10 by 5
  // rectangle asked for radius 8 gets 2.
  if (r.height() / 2 < rad) rad = r.height() / 2;
  if (r.width() / 2 < rad) rad = r.width() / 2;
  // drawLine leaves out its end point. With rad 0 the next edge starts on that pixel and closes
  // the outline; from rad 2 on, e extends each edge by one to meet the arc. For x from 0 to 10 and
  // rad 3 the top edge covers 3 to 6.
  int e = rad >= 2 ? 1 : 0;
  int x1 = r.tl.x, y1 = r.tl.y, x2 = r.br.x, y2 = r.br.y;
  drawLine(pb, Point(x1 + rad, y1), Point(x2 - 1 - rad + e, y1), pixel);
  drawLine(pb, Point(x2 - 1, y1 + rad), Point(x2 - 1, y2 - 1 - rad + e), pixel);
  drawLine(pb, Point(x2 - 1 - rad, y2 - 1), Point(x1 + rad - e, y2 - 1), pixel);
  drawLine(pb, Point(x1, y2 - 1 - rad), Point(x1, y1 + rad - e), pixel);
  // With radius 1 there is no arc to draw. Each of these lines adds the single pixel its edge left
  // out, so only the four corner pixels stay blank.
  if (rad == 1) {
    drawLine(pb, Point(x1, y1 + 1), Point(x1 + 1, y1 + 1), pixel);
    drawLine(pb, Point(x2 - 2, y1), Point(x2 - 1, y1), pixel);
    drawLine(pb, Point(x2 - 1, y2 - 2), Point(x2, y2 - 2), pixel);
    drawLine(pb, Point(x1 + 1, y2 - 1), Point(x1 + 2, y2 - 1), pixel);
  } else if (rad >= 2) {
    drawCorners(pb, r, rad, pixel);
  }
}

// Works on raw values without decoding colours, so a second call with the same arguments restores
// the old pixels.
void xorRect(WritablePixelBuffer* pb, const Rect& r, uint32_t pixel) {
  Clip k;
  if (!k.init(pb, r)) return;
  for (int y = 0; y < k.c.height(); y++) {
    uint8_t* p = k.row(y);
    for (int x = 0; x < k.c.width(); x++, p += k.bpp)
      writePixel(p, readPixel(p, k.bpp) ^ pixel, k.bpp);
  }
}

uint32_t rgbToPixel(const PixelBuffer* pb, const uint32_t rgb[3]) {
  const PixelFormat& pf = pb->getPf();
  Rgba c = {rgb[0], rgb[1], rgb[2], 0};
  if (!pf.trueColour) {
    // The map's value is swapped for big-endian formats of 16 or 32 bits, so 0x0005 becomes 0x0500
    // at 16 bits. Without a map the result is pixel 0.
    ColourMap* cm = pb->getColourMap();
    uint32_t v = cm ? cm->getPixel(c.r, c.g, c.b) : 0;
    return pf.bigEndian && (pf.bpp == 16 || pf.bpp == 32)
               ? (pf.bpp == 16
                      ? uint32_t(uint16_t((v << 8) | ((v >> 8) & 0xff))) | (v & 0xffff0000u)
                      : __builtin_bswap32(v))
               : v;
  }
  // Alpha 0 in a format whose alpha maximum is not 255 encodes as 0, as without alpha.
  PixelFormat noAlpha = pf;
  noAlpha.alphaMax = 0;
  return rgbaToPixel(noAlpha, c, nullptr);
}

void fillGradient(WritablePixelBuffer* pb, const Rect& r, const uint32_t top[3],
                  const uint32_t bottom[3]) {
  Clip k;
  if (!k.init(pb, r)) return;
  // Taken from r rather than the clip, so a partly hidden gradient keeps its slope. A single row
  // gives 0, which the loop must not divide by.
  int n = r.height() - 1;
  for (int y = k.c.tl.y; y < k.c.br.y; y++) {
    uint32_t c[3];
    for (int i = 0; i < 3; i++) {
      if (n == 0) {
        c[i] = top[i];
      } else {
        // Signed values are needed because a channel may fall from top to bottom. From 0 to 255
        // over five rows, n is 4 and the middle row gets (255 * 2 + 2) / 4 = 128.
        int t = int(top[i]), b = int(bottom[i]);
        c[i] = uint32_t(t + ((b - t) * (y - r.tl.y) + n / 2) / n);
      }
    }
    fillPixels(k.row(y - k.c.tl.y), rgbToPixel(pb, c), k.c.width(), k.bpp);
  }
}

// Bit 10, for example, is read from row[1] after a shift by 5.
static bool maskBit(const uint8_t* row, int b) { return (row[b / 8] >> (7 - b % 8)) & 1; }

void fillMasked(WritablePixelBuffer* pb, const Rect& r, uint32_t pixel, const uint8_t* mask,
                int maskStride, int maskOffset) {
  Clip k;
  if (!k.init(pb, r)) return;
  // The default stride is in bytes and comes from the unclipped width, leaving maskOffset out: a
  // width of 10 takes 2 bytes per row.
  if (maskStride == 0) maskStride = (r.width() + 7) / 8;
  const uint8_t* m = mask + ptrdiff_t(k.c.tl.y - r.tl.y) * maskStride;
  int bit0 = maskOffset + (k.c.tl.x - r.tl.x);
  for (int y = 0; y < k.c.height(); y++, m += maskStride) {
    uint8_t* p = k.row(y);
    for (int x = 0; x < k.c.width(); x++, p += k.bpp)
      if (maskBit(m, bit0 + x)) writePixel(p, pixel, k.bpp);
  }
}

// The source pixels must already be in the buffer's format, since they are copied byte for byte.
// srcStride counts pixels while maskStride counts bytes.
void copyMasked(WritablePixelBuffer* pb, const Rect& r, const void* pixels, const uint8_t* mask,
                int srcStride, int maskStride, int maskOffset) {
  Clip k;
  if (!k.init(pb, r)) return;
  if (srcStride == 0) srcStride = r.width();
  if (maskStride == 0) maskStride = (r.width() + 7) / 8;
  const uint8_t* s = static_cast<const uint8_t*>(pixels) +
                     (ptrdiff_t(k.c.tl.y - r.tl.y) * srcStride + (k.c.tl.x - r.tl.x)) * k.bpp;
  const uint8_t* m = mask + ptrdiff_t(k.c.tl.y - r.tl.y) * maskStride;
  int bit0 = maskOffset + (k.c.tl.x - r.tl.x);
  for (int y = 0; y < k.c.height(); y++, m += maskStride, s += ptrdiff_t(srcStride) * k.bpp) {
    uint8_t* p = k.row(y);
    for (int x = 0; x < k.c.width(); x++)
      if (maskBit(m, bit0 + x)) memcpy(p + x * k.bpp, s + x * k.bpp, size_t(k.bpp));
  }
}

static bool isRgb888(const PixelFormat& pf) { return pf.equal(PixelFormat::rgb888()); }

void fillAlphaMask(WritablePixelBuffer* pb, const Rect& r, const Rgba& colour, const uint8_t* mask,
                   int maskStride) {
  Clip k;
  if (!k.init(pb, r)) return;
  if (maskStride == 0) maskStride = r.width();
  const uint8_t* m = mask + ptrdiff_t(k.c.tl.y - r.tl.y) * maskStride + (k.c.tl.x - r.tl.x);
  const PixelFormat& pf = pb->getPf();
  ColourMap* cm = pb->getColourMap();
  bool direct = isRgb888(pf);
  for (int y = 0; y < k.c.height(); y++, m += maskStride) {
    uint8_t* p = k.row(y);
    for (int x = 0; x < k.c.width(); x++, p += k.bpp) {
      uint32_t cov = m[x];
      // The share of the old pixel that stays. Coverage 128 of an opaque colour gives t = 127, so
      // red 200 over red 100 becomes (128 * 200 + 100 * 127) / 255, rounded to 150. Adding both
      // products before the one division rounds only once, and the sum stays within 255 as long as
      // no component of the premultiplied colour exceeds its alpha.
      uint32_t t = 255 - div255(cov * colour.a);
      if (direct) {
        // rgb888 holds blue, green, red in bytes 0 to 2; the fourth byte encodes as 0.
        p[0] = uint8_t(div255(cov * colour.b + p[0] * t));
        p[1] = uint8_t(div255(cov * colour.g + p[1] * t));
        p[2] = uint8_t(div255(cov * colour.r + p[2] * t));
        p[3] = 0;
        continue;
      }
      Rgba d = {0, 0, 0, 0};
      // Other formats take the slower way through Rgba, with the colour map passed along for both
      // decoding and encoding.
      pixelToRgba(pf, readPixel(p, k.bpp), d, cm);
      d.r = div255(cov * colour.r + d.r * t);
      d.g = div255(cov * colour.g + d.g * t);
      d.b = div255(cov * colour.b + d.b * t);
      d.a = div255(cov * colour.a + d.a * t);
      writePixel(p, rgbaToPixel(pf, d, cm), k.bpp);
    }
  }
}

}  // namespace rfb
