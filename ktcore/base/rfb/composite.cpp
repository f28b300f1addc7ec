/*
 * Combines pixels of two buffers through a common form of four 8-bit channels. compositeImage
 * clips the request, then picks one of three paths: a raw copy for equal formats, a byte-level
 * loop for plain 32-bit formats, or a general loop that decodes, applies the operation and encodes
 * each pixel. The general loop is a template instance chosen by the two pixel sizes. The
 * byte-level loops must give the same results as the general one, so a change to pixelOpOver or
 * pixelOpPremultiply has to be made in both places.
 */
#include "rfb/composite.h"

#include <cstddef>
#include <cstring>

#include "rfb/ColourMap.h"
#include "rfb/PixelBuffer.h"
#include "rfb/PixelFormat.h"

namespace rfb {

// The weights add up to 65536, so after the shift white (255, 255, 255) gives exactly 255.
static const uint32_t greyR = 19661, greyG = 38666, greyB = 7209;
static const int greyShift = 16;
static const uint32_t halfCoverage = 127;

void pixelOpCopy(const Rgba& s, Rgba& d) { d = s; }

void pixelOpOver(const Rgba& s, Rgba& d) {
  uint32_t k = 255 - s.a;
  d.r = s.r + div255(d.r * k);
  d.g = s.g + div255(d.g * k);
  d.b = s.b + div255(d.b * k);
  d.a = s.a + div255(d.a * k);
}

void pixelOpPremultiply(const Rgba& s, Rgba& d) {
  d.r = div255(s.r * s.a);
  d.g = div255(s.g * s.a);
  d.b = div255(s.b * s.a);
  d.a = s.a;
}

void pixelOpUnpremultiply(const Rgba& s, Rgba& d) {
  // Zero alpha would divide by zero and holds no colour to recover. Otherwise adding s.a / 2
  // rounds to nearest: r 64 at alpha 128 gives (16320 + 64) / 128 = 128.
  if (s.a) {
    d.r = (s.r * 255 + s.a / 2) / s.a;
    d.g = (s.g * 255 + s.a / 2) / s.a;
    d.b = (s.b * 255 + s.a / 2) / s.a;
  } else {
    d.r = d.g = d.b = 0;
  }
  d.a = s.a;
}

static uint32_t grey(const Rgba& s) {
  return (greyR * s.r + greyG * s.g + greyB * s.b) >> greyShift;
}

void pixelOpGrey(const Rgba& s, Rgba& d) {
  uint32_t y = grey(s);
  d.r = d.g = d.b = y;
  d.a = s.a;
}

void pixelOpGreyOver(const Rgba& s, Rgba& d) {
  uint32_t y = grey(s), k = 255 - s.a;
  d.r = y + div255(d.r * k);
  d.g = y + div255(d.g * k);
  d.b = y + div255(d.b * k);
  d.a = s.a + div255(d.a * k);
}

void pixelOpHalfOver(const Rgba& s, Rgba& d) {
  // The source counts for 127/255 of its strength. An opaque source gives t = 255 - 127 = 128, so
  // 255 over 0 yields 127, and 255 over 255 stays 255.
  uint32_t t = 255 - div255(s.a * halfCoverage);
  d.r = div255(s.r * halfCoverage + d.r * t);
  d.g = div255(s.g * halfCoverage + d.g * t);
  d.b = div255(s.b * halfCoverage + d.b * t);
  d.a = div255(s.a * halfCoverage + d.a * t);
}

// Swapping twice restores the value, so decoding and encoding share this function.
static uint32_t swapBytes(const PixelFormat& pf, uint32_t v) {
  if (pf.bpp == 16) return uint32_t(uint16_t((v << 8) | ((v >> 8) & 0xff))) | (v & 0xffff0000u);
  if (pf.bpp == 32) return __builtin_bswap32(v);
  return v;
}

// Rounds to nearest: 16 of 31 becomes (4080 + 15) / 31 = 132, which rgbaToPixel takes back to 16.
// A channel with max 0 is absent and gives 0.
static uint32_t upscale(uint32_t c, uint32_t max) { return max ? (c * 255 + max / 2) / max : 0; }

void pixelToRgba(const PixelFormat& pf, uint32_t value, Rgba& out, ColourMap* cm) {
  if (pf.bigEndian) value = swapBytes(pf, value);
  if (!pf.trueColour) {
    // Without a map the colour channels keep the caller's values, hence the zeroed colours in
    // compositeRows.
    if (cm) cm->getColour(value, &out.r, &out.g, &out.b);
    out.a = 255;
    return;
  }
  out.r = (value >> pf.redShift) & pf.redMax;
  out.g = (value >> pf.greenShift) & pf.greenMax;
  out.b = (value >> pf.blueShift) & pf.blueMax;
  if (!(pf.redMax == 255 && pf.greenMax == 255 && pf.blueMax == 255)) {
    out.r = upscale(out.r, pf.redMax);
    out.g = upscale(out.g, pf.greenMax);
    out.b = upscale(out.b, pf.blueMax);
  }
  if (pf.alphaMax == 0)
    out.a = 255;
  else if (pf.alphaMax == 255)
    out.a = (value >> pf.alphaShift) & 255;
  else
    out.a = upscale((value >> pf.alphaShift) & pf.alphaMax, pf.alphaMax);
}

uint32_t rgbaToPixel(const PixelFormat& pf, const Rgba& c, ColourMap* cm) {
  uint32_t v;
  if (pf.trueColour) {
    uint32_t r = c.r, g = c.g, b = c.b, a = c.a;
    if (!(pf.redMax == 255 && pf.greenMax == 255 && pf.blueMax == 255)) {
      r = div255(r * pf.redMax);
      g = div255(g * pf.greenMax);
      b = div255(b * pf.blueMax);
    }
    // An alphaMax of 0 turns a into 0, so nothing is written at alphaShift.
    if (pf.alphaMax != 255) a = div255(a * pf.alphaMax);
    v = r << pf.redShift | g << pf.greenShift | b << pf.blueShift | a << pf.alphaShift;
  } else {
    v = cm ? cm->getPixel(c.r, c.g, c.b) : 0;
  }
  if (pf.bigEndian) v = swapBytes(pf, v);
  return v;
}

namespace {

// Loads and stores a pixel of N bytes. The 2 and 4-byte forms use memcpy because the address may
// be unaligned, and take the host's byte order; the 3-byte form puts the first byte in the low
// bits.
template <int N>
struct Px;
template <>
struct Px<1> {
  static uint32_t get(const uint8_t* p) { return *p; }
  static void put(uint8_t* p, uint32_t v) { *p = uint8_t(v); }
};
template <>
struct Px<2> {
  static uint32_t get(const uint8_t* p) {
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
  }
  static void put(uint8_t* p, uint32_t v) {
    uint16_t w = uint16_t(v);
    memcpy(p, &w, 2);
  }
};
template <>
struct Px<3> {
  static uint32_t get(const uint8_t* p) {
    return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  }
  static void put(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
  }
};
template <>
struct Px<4> {
  static uint32_t get(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
  }
  static void put(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
};

struct Side {
  const PixelFormat* pf;
  ColourMap* cm;
  const uint8_t* src;  // source side
  uint8_t* dst;        // destination side
  // Counted in pixels; the loops multiply it by the pixel size.
  int stride;
};

template <int D, int S>
void compositeRows(const Side& s, const Side& d, const Point& size, PixelOp op) {
  for (int y = 0; y < size.y; y++) {
    const uint8_t* sp = s.src + ptrdiff_t(y) * s.stride * S;
    uint8_t* dp = d.dst + ptrdiff_t(y) * d.stride * D;
    for (int x = 0; x < size.x; x++, sp += S, dp += D) {
      Rgba sc = {0, 0, 0, 0}, dc = {0, 0, 0, 0};
      // The destination is decoded too, since operations such as pixelOpOver read it before
      // replacing it.
      pixelToRgba(*s.pf, Px<S>::get(sp), sc, s.cm);
      pixelToRgba(*d.pf, Px<D>::get(dp), dc, d.cm);
      op(sc, dc);
      Px<D>::put(dp, rgbaToPixel(*d.pf, dc, d.cm));
    }
  }
}

typedef void (*RowsFn)(const Side&, const Side&, const Point&, PixelOp);

// Turns the run-time source size into a template argument, so the inner loop has fixed pixel
// sizes.
template <int D>
RowsFn rowsFor(int srcBytes) {
  switch (srcBytes) {
    case 1:
      return compositeRows<D, 1>;
    case 2:
      return compositeRows<D, 2>;
    case 3:
      return compositeRows<D, 3>;
    case 4:
      return compositeRows<D, 4>;
    default:
      return nullptr;
  }
}

RowsFn findRows(const PixelFormat& dst, const PixelFormat& src) {
  // Division by 8 would otherwise round a width such as 12 down to one byte.
  if (src.bpp % 8 || dst.bpp % 8) return nullptr;
  switch (dst.bpp) {
    case 8:
      return rowsFor<1>(src.bpp / 8);
    case 16:
      return rowsFor<2>(src.bpp / 8);
    case 24:
      return rowsFor<3>(src.bpp / 8);
    case 32:
      return rowsFor<4>(src.bpp / 8);
    default:
      return nullptr;
  }
}

// 32-bit little-endian formats with 8-bit channels and alpha: the pixel operations worked
// directly on bytes, giving the same values as decoding, operating and encoding.
bool isPlain8888(const PixelFormat& pf) {
  return pf.trueColour && pf.bpp == 32 && !pf.bigEndian && pf.redMax == 255 && pf.greenMax == 255 &&
         pf.blueMax == 255 && pf.alphaMax == 255 && pf.isByteAligned();
}

// One format describes both sides, so the same four shifts serve source and destination.
template <class Op>
void plainRows(const Side& s, const Side& d, const Point& size, const PixelFormat& pf, Op op) {
  const int rs = pf.redShift, gs = pf.greenShift, bs = pf.blueShift, as = pf.alphaShift;
  // Pixels go through memcpy: a buffer's data may start at any byte.
  for (int y = 0; y < size.y; y++) {
    const uint8_t* sp = s.src + ptrdiff_t(y) * s.stride * 4;
    uint8_t* dp = d.dst + ptrdiff_t(y) * d.stride * 4;
    for (int x = 0; x < size.x; x++, sp += 4, dp += 4) {
      uint32_t sv, dv;
      memcpy(&sv, sp, 4);
      memcpy(&dv, dp, 4);
      uint32_t a = (sv >> as) & 255;
      uint32_t r = (sv >> rs) & 255, g = (sv >> gs) & 255, b = (sv >> bs) & 255;
      dv = op(r, g, b, a, dv, rs, gs, bs, as);
      memcpy(dp, &dv, 4);
    }
  }
}

// floor((x + 127) / 255) for x up to 255 x 255; exact in 16 bits, so the loops vectorise.
inline uint32_t div255Small(uint32_t x) {
  uint32_t t = x + 128;
  return (t + (t >> 8)) >> 8;
}

typedef uint16_t Words __attribute__((vector_size(16)));  // two pixels, a byte per word
typedef uint8_t PixelPair __attribute__((vector_size(8)));

// The largest product, 255 * 255 = 65025, reaches 65153 + 254 = 65407 before the last shift, which
// still fits a 16-bit word.
inline Words div255Words(Words x) {
  Words t = x + 128;
  return (t + (t >> 8)) >> 8;
}

// Colour bytes are scaled by the pixel's alpha byte (byte ai), two pixels at a time.
template <int ai>
void premultiplyRows(const Side& s, const Side& d, const Point& size) {
  // Spreads each pixel's alpha over its own four words; for ai 3 the indices are 3, 3, 3, 3, 7, 7,
  // 7, 7.
  const Words alphaIndex = {ai, ai, ai, ai, 4 + ai, 4 + ai, 4 + ai, 4 + ai};
  Words alphaLanes = {0, 0, 0, 0, 0, 0, 0, 0};
  // Marks the two alpha words, which are taken over unscaled; without the mask alpha would be
  // multiplied by itself.
  alphaLanes[ai] = alphaLanes[4 + ai] = 0xFFFF;
  for (int y = 0; y < size.y; y++) {
    const uint8_t* sp = s.src + ptrdiff_t(y) * s.stride * 4;
    uint8_t* dp = d.dst + ptrdiff_t(y) * d.stride * 4;
    int x = 0;
    for (; x + 2 <= size.x; x += 2, sp += 8, dp += 8) {
      PixelPair bytes;
      memcpy(&bytes, sp, 8);
      Words v = __builtin_convertvector(bytes, Words);
      Words a = __builtin_shuffle(v, alphaIndex);
      Words out = (div255Words(v * a) & ~alphaLanes) | (v & alphaLanes);
      bytes = __builtin_convertvector(out, PixelPair);
      memcpy(dp, &bytes, 8);
    }
    // Handles the last pixel of an odd width, which the pair loop cannot load without reading past
    // the row.
    for (; x < size.x; x++, sp += 4, dp += 4) {
      const uint32_t a = sp[ai];
      uint8_t px[4];
      // The result is built in px first, because dp may be the same pixel as sp and each channel
      // must use the original bytes.
      for (int c = 0; c < 4; c++) px[c] = c == ai ? uint8_t(a) : uint8_t(div255Small(sp[c] * a));
      memcpy(dp, px, 4);
    }
  }
}

struct OverBytes {
  uint32_t operator()(uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t dv, int rs, int gs,
                      int bs, int as) const {
    uint32_t k = 255 - a;
    uint32_t dr = (dv >> rs) & 255, dg = (dv >> gs) & 255, db = (dv >> bs) & 255,
             da = (dv >> as) & 255;
    // With a premultiplied source each sum stays within 255, so no channel carries into its
    // neighbour.
    return (r + div255Small(dr * k)) << rs | (g + div255Small(dg * k)) << gs |
           (b + div255Small(db * k)) << bs | (a + div255Small(da * k)) << as;
  }
};

bool compositePlain(const Side& s, const Side& d, const Point& size, PixelOp op) {
  const PixelFormat& pf = *d.pf;
  // Returning false leaves the destination untouched, and the caller falls back to the general
  // loop.
  if (!s.pf->equal(pf) || !isPlain8888(pf)) return false;
  if (op == pixelOpPremultiply) {
    // In these little-endian formats the shift divided by 8 is the byte's position in memory:
    // shift 24 means byte 3.
    switch (pf.alphaShift / 8) {
      case 0:
        premultiplyRows<0>(s, d, size);
        break;
      case 1:
        premultiplyRows<1>(s, d, size);
        break;
      case 2:
        premultiplyRows<2>(s, d, size);
        break;
      default:
        premultiplyRows<3>(s, d, size);
        break;
    }
  } else if (op == pixelOpOver)
    plainRows(s, d, size, pf, OverBytes());
  else
    return false;
  return true;
}

}  // namespace

void compositeImage(const PixelBuffer* src, const Point& srcPos, WritablePixelBuffer* dst,
                    const Rect& dstRect, PixelOp op) {
  // Added to a destination point, delta gives its source point: srcPos 5,5 with dstRect.tl 100,50
  // gives -95,-45.
  Point delta = srcPos.subtract(dstRect.tl);
  // The source bounds are moved into destination coordinates, so one clip keeps both sides within
  // their buffers.
  Rect clip = dstRect.intersect(src->getRect().translate(delta.negate())).intersect(dst->getRect());
  if (clip.isEmpty()) return;
  const PixelFormat& spf = src->getPf();
  const PixelFormat& dpf = dst->getPf();
  // A source without alpha decodes as opaque, and pixelOpOver with alpha 255 leaves nothing of the
  // destination, so it equals a copy.
  if (op == pixelOpCopy || (op == pixelOpOver && spf.alphaMax == 0)) {
    if (spf.equal(dpf)) {
      int stride = 0;
      const uint8_t* pixels = src->getPixelsR(clip.translate(delta), &stride);
      dst->putImage(clip, pixels, stride);
      return;
    }
    op = pixelOpCopy;
  }
  RowsFn rows = findRows(dpf, spf);
  // A pixel size with no matching loop leaves the destination unchanged.
  if (!rows) return;
  Side s = {&spf, nullptr, nullptr, nullptr, 0};
  Side d = {&dpf, nullptr, nullptr, nullptr, 0};
  s.src = src->getPixelsR(clip.translate(delta), &s.stride);
  s.cm = src->getColourMap();
  d.dst = dst->getPixelsRW(clip, &d.stride);
  d.cm = dst->getColourMap();
  if (compositePlain(s, d, clip.dimensions(), op)) return;
  rows(s, d, clip.dimensions(), op);
}

}  // namespace rfb
