/*
 * Scales a rectangle of pixels by integer area averaging and converts between pixel formats on the
 * way. update picks a kernel from the two formats and sizes; getImage maps the destination
 * rectangle to the source pixels it touches, fetches them and runs the kernel. An averaging kernel
 * walks the destination rows, averages source rows horizontally, sums those averages by vertical
 * overlap and writes the rounded result. Codecs given as template arguments turn bytes into
 * channels and back. A new destination format or size needs a call of update before getImage,
 * while setSource calls it itself.
 */
#include "ktutil/Scaler.h"

#include <cstddef>
#include <cstring>

#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "plat/Assert.h"
#include "plat/Exception.h"
#include "rfb/ColourMap.h"

using rfb::ColourMap;
using rfb::PixelFormat;
using rfb::Point;
using rfb::Rect;

namespace ktutil {

namespace {

// Averages divide by multiplying with a reciprocal scaled by 2^23. With channels up to 255 the
// largest product is about 255.5 * 2^23, which is below 2^31, so the signed shift sees no negative
// value.
const int recipBits = 23;
const uint32_t recipOne = 1u << recipBits;

// Going through memcpy lets a pixel start at an unaligned address. Two- and four-byte pixels come
// out in host byte order, three-byte ones with the lowest byte first.
template <int N>
uint32_t readPx(const uint8_t* p);
template <>
uint32_t readPx<1>(const uint8_t* p) {
  return *p;
}
template <>
uint32_t readPx<2>(const uint8_t* p) {
  uint16_t v;
  memcpy(&v, p, 2);
  return v;
}
template <>
uint32_t readPx<3>(const uint8_t* p) {
  return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}
template <>
uint32_t readPx<4>(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

template <int N>
void writePx(uint8_t* p, uint32_t v);
template <>
void writePx<1>(uint8_t* p, uint32_t v) {
  *p = uint8_t(v);
}
template <>
void writePx<2>(uint8_t* p, uint32_t v) {
  uint16_t w = uint16_t(v);
  memcpy(p, &w, 2);
}
template <>
void writePx<3>(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
}
template <>
void writePx<4>(uint8_t* p, uint32_t v) {
  memcpy(p, &v, 4);
}

// One- and three-byte pixels pass unchanged; the two-byte form turns 0x1234 into 0x3412.
template <int N>
uint32_t swapPx(uint32_t v) {
  return v;
}
template <>
uint32_t swapPx<2>(uint32_t v) {
  return uint16_t((v << 8) | ((v >> 8) & 0xff));
}
template <>
uint32_t swapPx<4>(uint32_t v) {
  return __builtin_bswap32(v);
}

// A product formed in 32 bits and shifted as a signed value.
inline uint32_t mulShift(uint32_t x, uint32_t recip) {
  // A width of 3 gives the reciprocal 2796202. Three pixels of 255 sum to 765, the caller adds 3 /
  // 2 = 1, and 766 * 2796202 >> 23 is 255. Without that half, the truncated reciprocal would give
  // 254.
  return uint32_t(int32_t(x * recip) >> recipBits);
}

struct Fields {
  explicit Fields(const PixelFormat& pf)
      : rs(pf.redShift),
        gs(pf.greenShift),
        bs(pf.blueShift),
        as(pf.alphaShift),
        rm(pf.redMax),
        gm(pf.greenMax),
        bm(pf.blueMax),
        am(pf.alphaMax) {}
  int rs, gs, bs, as;
  uint32_t rm, gm, bm, am;
};

// The format's own channel values.
template <int N, int C>
struct NativeCodec {
  NativeCodec(const PixelFormat& pf, ColourMap*) : f(pf) {}
  // Channels stay in the format's own range, so nothing is lost in a conversion to 0..255 and
  // back. This works because source and destination share one format. ch[3] is set only when C is
  // 4.
  void decode(const uint8_t* p, uint32_t* ch) const {
    uint32_t v = readPx<N>(p);
    ch[0] = (v >> f.rs) & f.rm;
    ch[1] = (v >> f.gs) & f.gm;
    ch[2] = (v >> f.bs) & f.bm;
    if (C == 4) ch[3] = (v >> f.as) & f.am;
  }
  void encode(uint8_t* p, const uint32_t* ch) const {
    uint32_t v = ch[0] << f.rs | ch[1] << f.gs | ch[2] << f.bs;
    if (C == 4) v |= ch[3] << f.as;
    writePx<N>(p, v);
  }
  Fields f;
};

// Shifts and maxima are compile-time constants here and the constructor ignores the format it is
// given, so findKernel has to match the format exactly before choosing this codec.
template <int N, int RS, int GS, int BS, uint32_t RM, uint32_t GM, uint32_t BM>
struct FixedCodec {
  FixedCodec(const PixelFormat&, ColourMap*) {}
  void decode(const uint8_t* p, uint32_t* ch) const {
    uint32_t v = readPx<N>(p);
    ch[0] = (v >> RS) & RM;
    ch[1] = (v >> GS) & GM;
    ch[2] = (v >> BS) & BM;
  }
  void encode(uint8_t* p, const uint32_t* ch) const {
    writePx<N>(p, ch[0] << RS | ch[1] << GS | ch[2] << BS);
  }
};

typedef FixedCodec<1, 4, 2, 0, 3, 3, 3> Codec222;
typedef FixedCodec<2, 11, 5, 0, 31, 63, 31> Codec565;
typedef FixedCodec<4, 16, 8, 0, 255, 255, 255> Codec888;

// Both directions round to nearest: 16 of 31 becomes (15 + 4080) / 31 = 132, and 132 goes back to
// (4092 + 127) / 255 = 16. A channel the format lacks has maximum 0 and gives 0 instead of a
// division by zero.
inline uint32_t to255(uint32_t c, uint32_t max) { return max ? (max / 2 + c * 255) / max : 0; }
inline uint32_t from255(uint32_t c, uint32_t max) { return (c * max + 127) / 255; }

// Channels as 0..255; Swap applies the format's byte order, Alpha carries a fourth channel.
template <int N, bool Swap, bool Alpha>
struct Codec255 {
  Codec255(const PixelFormat& pf, ColourMap* cm_)
      : f(pf),
        cm(cm_),
        trueColour(pf.trueColour),
        bigEndian(Swap && pf.bigEndian),
        all255(pf.redMax == 255 && pf.greenMax == 255 && pf.blueMax == 255) {}
  void decode(const uint8_t* p, uint32_t* ch) const {
    uint32_t v = readPx<N>(p);
    // The shifts apply to the value after the swap, so decode swaps first and encode swaps last.
    if (bigEndian) v = swapPx<N>(v);
    if (trueColour) {
      ch[0] = (v >> f.rs) & f.rm;
      ch[1] = (v >> f.gs) & f.gm;
      ch[2] = (v >> f.bs) & f.bm;
      if (!all255) {
        ch[0] = to255(ch[0], f.rm);
        ch[1] = to255(ch[1], f.gm);
        ch[2] = to255(ch[2], f.bm);
      }
    } else if (cm) {
      cm->getColour(v, &ch[0], &ch[1], &ch[2]);
    } else {
      // A colour-mapped pixel without a map reads as black; encode likewise writes 0.
      ch[0] = ch[1] = ch[2] = 0;
    }
    if (Alpha) {
      // A source without alpha counts as opaque.
      if (!trueColour || f.am == 0)
        ch[3] = 255;
      else if (f.am == 255)
        ch[3] = (v >> f.as) & 255;
      else
        ch[3] = to255((v >> f.as) & f.am, f.am);
    }
  }
  void encode(uint8_t* p, const uint32_t* ch) const {
    uint32_t v;
    if (trueColour) {
      uint32_t r = ch[0], g = ch[1], b = ch[2];
      if (!all255) r = from255(r, f.rm), g = from255(g, f.gm), b = from255(b, f.bm);
      v = r << f.rs | g << f.gs | b << f.bs;
      if (Alpha) v |= (f.am == 255 ? ch[3] : from255(ch[3], f.am)) << f.as;
    } else {
      v = cm ? cm->getPixel(ch[0], ch[1], ch[2]) : 0;
    }
    if (bigEndian) v = swapPx<N>(v);
    writePx<N>(p, v);
  }
  Fields f;
  ColourMap* cm;
  bool trueColour, bigEndian, all255;
};

// Pixels of four bytes whose used channels are whole bytes of maximum 255: the four byte
// lanes are averaged together in vector registers, with the same integer arithmetic as the
// per-channel sweep below. mask keeps the lanes that are channels.
typedef uint32_t Lanes __attribute__((vector_size(16)));
typedef int32_t SignedLanes __attribute__((vector_size(16)));
typedef uint8_t ByteLanes __attribute__((vector_size(4)));

inline Lanes loadLanes(const uint8_t* p) {
  ByteLanes b;
  memcpy(&b, p, 4);
  return __builtin_convertvector(b, Lanes);
}

// Takes the same steps as mulShift, lane by lane, so both sweeps round alike.
inline Lanes mulShiftLanes(Lanes x, uint32_t recip) {
  return Lanes(SignedLanes(x * recip) >> recipBits);
}

// The four lanes, each at most 255, as the bytes of one pixel.
inline uint32_t packLanes(Lanes v) {
#ifdef __SSE2__
  // The packs saturate, which changes nothing for lanes of 0..255. The low 32 bits then hold lanes
  // 0 to 3 in the byte order in which loadLanes read them.
  __m128i x = reinterpret_cast<__m128i>(v);
  x = _mm_packs_epi32(x, x);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(x, x)));
#else
  ByteLanes b = __builtin_convertvector(v, ByteLanes);
  uint32_t px;
  memcpy(&px, &b, 4);
  return px;
#endif
}

// Tells whether a source codec can go through sweepLanes. The general case refuses; the codecs
// specialised below are paired with themselves in the kernel tables and in findKernel, so the
// source's mask fits the destination too.
template <class Codec>
struct ByteLaneMask {
  static bool get(const PixelFormat&, int, uint32_t*) { return false; }
};

// A channel qualifies when it fills one whole byte: shift 16 with maximum 255 adds 0x00FF0000.
// After a failure the mask may be half built, and sweep then ignores it.
inline bool byteChannel(int shift, uint32_t max, uint32_t* mask) {
  if (max != 255 || shift % 8 != 0 || shift > 24) return false;
  *mask |= 0xFFu << shift;
  return true;
}

template <int C>
struct ByteLaneMask<NativeCodec<4, C>> {
  static bool get(const PixelFormat& pf, int, uint32_t* mask) {
    *mask = 0;
    return byteChannel(pf.redShift, pf.redMax, mask) &&
           byteChannel(pf.greenShift, pf.greenMax, mask) &&
           byteChannel(pf.blueShift, pf.blueMax, mask) &&
           (C == 3 || byteChannel(pf.alphaShift, pf.alphaMax, mask));
  }
};

template <>
struct ByteLaneMask<Codec888> {
  static bool get(const PixelFormat&, int, uint32_t* mask) {
    *mask = 0x00FFFFFFu;
    return true;
  }
};

// One destination column: count consecutive source pixels from first; the first and last
// are weighted on their own, those between are covered whole (weight Wd).
struct Span {
  int first, count;
  uint32_t firstWeight, lastWeight;
};

// Works in common units, where a source pixel is Wd wide and a column Ws wide. With Ws 3, Wd 2 and
// both origins 0, column 0 covers 0..3: pixel 0 weighs 2 and pixel 1 weighs 1. Column 1 covers
// 3..6: pixel 1 weighs 1 and pixel 2 weighs 2. The weights of a column add up to Ws, which recipX
// later divides out.
std::vector<Span> spans(int w, int sx0, int dx0, int Ws, int Wd) {
  std::vector<Span> out(static_cast<size_t>(w));
  int sx = sx0, idx = 0;
  for (int j = 0; j < w; j++) {
    int colLeft = dx0 + j * Ws, colRight = colLeft + Ws;
    Span& s = out[size_t(j)];
    s.count = 0;
    do {
      int u = (sx + Wd < colRight ? sx + Wd : colRight) - (sx > colLeft ? sx : colLeft);
      if (u) {
        if (s.count == 0) s.first = idx, s.firstWeight = uint32_t(u);
        s.lastWeight = uint32_t(u);
        s.count++;
      }
      sx += Wd;
      idx++;
    } while (sx < colRight);
    // Step back to the last pixel visited, since it may reach into the next column. If it ended
    // exactly on the edge, its overlap there is 0 and the test of u skips it.
    sx -= Wd;
    idx--;
  }
  return out;
}

void sweepLanes(const Point& size, uint8_t* dst, int dstStride, const uint8_t* src, int srcStride,
                const Point& srcOrigin, const Point& dstOrigin, const Scaler::Coords& co,
                uint32_t mask) {
  const int Ws = co.srcSz.x, Wd = co.dstSz.x, Hs = co.srcSz.y, Hd = co.dstSz.y;
  const uint32_t recipX = recipOne / uint32_t(Ws), recipY = recipOne / uint32_t(Hs);
  const uint32_t halfX = uint32_t(Ws / 2), halfY = uint32_t(Hs / 2);
  const int w = size.x;
  const std::vector<Span> cols = spans(w, srcOrigin.x, dstOrigin.x, Ws, Wd);
  std::vector<Lanes> rowAvg(static_cast<size_t>(w));
  std::vector<Lanes> acc(static_cast<size_t>(w));  // aligned for vector use; entries stay zero
  // Remembers which source row rowAvg holds. When enlarging, one source row feeds several
  // destination rows, and its horizontal averages need computing once.
  const uint8_t* averagedRow = nullptr;
  int rowTop = dstOrigin.y, sy = srcOrigin.y;
  const uint8_t* srow = src;
  for (int y = 0; y < size.y; y++) {
    const int rowBottom = rowTop + Hs;
    for (;;) {
      const int srcBottom = sy + Hd;
      const uint32_t v =
          uint32_t((srcBottom < rowBottom ? srcBottom : rowBottom) - (sy > rowTop ? sy : rowTop));
      if (v) {
        if (srow != averagedRow) {
          for (int j = 0; j < w; j++) {
            const Span& c = cols[size_t(j)];
            const uint8_t* p = srow + ptrdiff_t(c.first) * 4;
            Lanes sum = loadLanes(p) * c.firstWeight;
            if (c.count > 1) {
              Lanes whole = {0, 0, 0, 0};
              // The middle pixels share the weight Wd, so they are summed first and multiplied
              // once.
              for (int k = 1; k < c.count - 1; k++) whole += loadLanes(p + 4 * k);
              sum += whole * uint32_t(Wd) + loadLanes(p + 4 * (c.count - 1)) * c.lastWeight;
            }
            rowAvg[size_t(j)] = mulShiftLanes(sum + halfX, recipX);
          }
          averagedRow = srow;
        }
        // Over one destination row the values of v add up to Hs, which recipY divides out below.
        for (int j = 0; j < w; j++) acc[size_t(j)] += rowAvg[size_t(j)] * v;
      }
      // Leave before advancing: this source row may also cover the next destination row, and after
      // the last one no row beyond the fetched rectangle is touched.
      if (srcBottom >= rowBottom) break;
      sy = srcBottom;
      srow += ptrdiff_t(srcStride) * 4;
    }
    uint8_t* d = dst;
    const Lanes zero = {0, 0, 0, 0};
    for (int j = 0; j < w; j++, d += 4) {
      // Lanes that are not channels were averaged along with the rest; the mask clears them, so
      // unused bytes are written as 0, as the codecs' encode would do.
      uint32_t px = packLanes(mulShiftLanes(acc[size_t(j)] + halfY, recipY)) & mask;
      memcpy(d, &px, 4);
      acc[size_t(j)] = zero;
    }
    rowTop = rowBottom;
    dst += ptrdiff_t(dstStride) * 4;
  }
}

// Averages first along x into rowAvg and then along y in acc, rounding to a whole channel value
// each time. The codecs decide the scale of the channels; the arithmetic is the same for every
// format pair.
template <int S, int D, int C, class SrcCodec, class DstCodec>
void sweep(const Point& size, uint8_t* dst, int dstStride, const PixelFormat& dstPf,
           ColourMap* dstCm, const uint8_t* src, int srcStride, const PixelFormat& srcPf,
           ColourMap* srcCm, const Point& srcOrigin, const Point& dstOrigin,
           const Scaler::Coords& co, Scaler::Entry* entries) {
  uint32_t laneMask = 0;
  // The lane path has an accumulator of its own and leaves entries untouched, so they stay zero as
  // the kernel contract asks.
  if (S == 4 && D == 4 && ByteLaneMask<SrcCodec>::get(srcPf, C, &laneMask)) {
    sweepLanes(size, dst, dstStride, src, srcStride, srcOrigin, dstOrigin, co, laneMask);
    return;
  }
  const SrcCodec in(srcPf, srcCm);
  const DstCodec out(dstPf, dstCm);
  const int Ws = co.srcSz.x, Wd = co.dstSz.x, Hs = co.srcSz.y, Hd = co.dstSz.y;
  const uint32_t recipX = recipOne / uint32_t(Ws), recipY = recipOne / uint32_t(Hs);
  const uint32_t halfX = uint32_t(Ws / 2), halfY = uint32_t(Hs / 2);
  const int w = size.x;
  const std::vector<Span> cols = spans(w, srcOrigin.x, dstOrigin.x, Ws, Wd);
  // Entries are used as a flat array with four values for each column, even when C is 3 and the
  // fourth stays unused.
  uint32_t* acc = reinterpret_cast<uint32_t*>(entries);
  const int accStep = 4;
  // Horizontal averages of the current source row; an enlarged row is reused unchanged.
  std::vector<uint32_t> rowAvg(size_t(w) * C);
  const uint8_t* averagedRow = nullptr;

  int rowTop = dstOrigin.y, sy = srcOrigin.y;
  const uint8_t* srow = src;
  for (int y = 0; y < size.y; y++) {
    const int rowBottom = rowTop + Hs;
    for (;;) {
      const int srcBottom = sy + Hd;
      const uint32_t v =
          uint32_t((srcBottom < rowBottom ? srcBottom : rowBottom) - (sy > rowTop ? sy : rowTop));
      if (v) {
        if (srow != averagedRow) {
          for (int j = 0; j < w; j++) {
            uint32_t sum[C] = {};
            const Span& col = cols[size_t(j)];
            const uint8_t* p = srow + ptrdiff_t(col.first) * S;
            for (int k = 0; k < col.count; k++, p += S) {
              uint32_t ch[4];
              in.decode(p, ch);
              // The test for k == 0 comes first, so a span of a single pixel takes firstWeight,
              // which is its whole overlap.
              const uint32_t u = k == 0               ? col.firstWeight
                                 : k == col.count - 1 ? col.lastWeight
                                                      : uint32_t(Wd);
              for (int c = 0; c < C; c++) sum[c] += u * ch[c];
            }
            for (int c = 0; c < C; c++)
              rowAvg[size_t(j) * C + c] = mulShift(sum[c] + halfX, recipX);
          }
          averagedRow = srow;
        }
        for (int j = 0; j < w; j++)
          for (int c = 0; c < C; c++) acc[j * accStep + c] += rowAvg[size_t(j) * C + c] * v;
      }
      if (srcBottom >= rowBottom) break;  // this source row also starts the next one
      sy = srcBottom;
      srow += ptrdiff_t(srcStride) * S;
    }
    uint8_t* d = dst;
    for (int j = 0; j < w; j++, d += D) {
      uint32_t ch[4];
      uint32_t* e = acc + j * accStep;
      for (int c = 0; c < C; c++) {
        ch[c] = mulShift(e[c] + halfY, recipY);
        // Clearing here starts the next destination row from zero and leaves the entries zero on
        // return, as the next call expects.
        e[c] = 0;
      }
      out.encode(d, ch);
    }
    rowTop = rowBottom;
    dst += ptrdiff_t(dstStride) * D;
  }
}

// Formats are equal when this is chosen, so one pixel size serves both sides. Rows are copied one
// at a time because the two strides, counted in pixels, may differ.
void rowCopy(const Point& size, uint8_t* dst, int dstStride, const PixelFormat& dstPf, ColourMap*,
             const uint8_t* src, int srcStride, const PixelFormat&, ColourMap*, const Point&,
             const Point&, const Scaler::Coords&, Scaler::Entry*) {
  const int bytesPP = dstPf.bpp / 8;
  const size_t rowBytes = size_t(size.x) * bytesPP;
  for (int y = 0; y < size.y; y++) {
    memcpy(dst, src, rowBytes);
    dst += ptrdiff_t(dstStride) * bytesPP;
    src += ptrdiff_t(srcStride) * bytesPP;
  }
}

template <int S, int D, int C, class In, class Out>
constexpr Scaler::Kernel k() {
  return sweep<S, D, C, In, Out>;
}

// Indexed by bytes per pixel less one, like the other tables below.
const Scaler::Kernel sameFormat[4] = {
    k<1, 1, 3, NativeCodec<1, 3>, NativeCodec<1, 3>>(),
    k<2, 2, 3, NativeCodec<2, 3>, NativeCodec<2, 3>>(),
    k<3, 3, 3, NativeCodec<3, 3>, NativeCodec<3, 3>>(),
    k<4, 4, 3, NativeCodec<4, 3>, NativeCodec<4, 3>>(),
};
const Scaler::Kernel sameFormatAlpha2 = k<2, 2, 4, NativeCodec<2, 4>, NativeCodec<2, 4>>();
const Scaler::Kernel sameFormatAlpha4 = k<4, 4, 4, NativeCodec<4, 4>, NativeCodec<4, 4>>();
// These codecs do not swap bytes, so findKernel uses them only after checking the byte order of
// both formats.
const Scaler::Kernel toAlpha[4] = {
    k<1, 4, 4, Codec255<1, false, true>, Codec255<4, false, true>>(),
    k<2, 4, 4, Codec255<2, false, true>, Codec255<4, false, true>>(),
    k<3, 4, 4, Codec255<3, false, true>, Codec255<4, false, true>>(),
    k<4, 4, 4, Codec255<4, false, true>, Codec255<4, false, true>>(),
};

template <int S, int D>
constexpr Scaler::Kernel general() {
  return k<S, D, 3, Codec255<S, true, false>, Codec255<D, true, false>>();
}

const Scaler::Kernel generalKernels[4][4] = {
    {general<1, 1>(), general<1, 2>(), general<1, 3>(), general<1, 4>()},
    {general<2, 1>(), general<2, 2>(), general<2, 3>(), general<2, 4>()},
    {general<3, 1>(), general<3, 2>(), general<3, 3>(), general<3, 4>()},
    {general<4, 1>(), general<4, 2>(), general<4, 3>(), general<4, 4>()},
};
// A one-byte source has no byte order, so with a destination that needs no swap the two- and
// four-byte cases use codecs without it. The other two share the general kernels, whose swap
// leaves one- and three-byte pixels as they are.
const Scaler::Kernel eightBitSource[4] = {
    generalKernels[0][0],
    k<1, 2, 3, Codec255<1, false, false>, Codec255<2, false, false>>(),
    generalKernels[0][2],
    k<1, 4, 3, Codec255<1, false, false>, Codec255<4, false, false>>(),
};

bool littleEndianOrByte(const PixelFormat& pf) { return pf.bpp == 8 || !pf.bigEndian; }

}  // namespace

Scaler::Scaler() : source(nullptr), dstCm(nullptr), kernel(nullptr) {}

Scaler::~Scaler() {}

Scaler::Kernel Scaler::rowCopyKernel() { return rowCopy; }

// Goes from the most specific kernel to the most general and returns null for a pair that cannot
// be converted. Formats other than 8, 16, 24 or 32 bits per pixel fail the assertion, which guards
// the table indexes.
Scaler::Kernel Scaler::findKernel(const PixelFormat& src, const PixelFormat& dst) {
  const int srcIdx = src.bpp / 8 - 1, dstIdx = dst.bpp / 8 - 1;
  PLAT_ASSERT(srcIdx >= 0 && srcIdx <= 3 && dstIdx >= 0 && dstIdx <= 3);
  if (dst.trueColour && littleEndianOrByte(dst) && littleEndianOrByte(src)) {
    if (src.equal(dst)) {
      if (dst.equal(PixelFormat::rgb222())) return k<1, 1, 3, Codec222, Codec222>();
      if (dst.equal(PixelFormat::rgb565())) return k<2, 2, 3, Codec565, Codec565>();
      if (dst.equal(PixelFormat::rgb888())) return k<4, 4, 3, Codec888, Codec888>();
      if (!dst.alphaMax) return sameFormat[dstIdx];
      // Equal formats with alpha have a four-channel kernel at 16 and 32 bits; other sizes give
      // null.
      return dstIdx == 1 ? sameFormatAlpha2 : dstIdx == 3 ? sameFormatAlpha4 : nullptr;
    }
    if (dst.alphaMax && dst.bpp == 32) return toAlpha[srcIdx];
  }
  // The kernels from here on carry three channels and would drop alpha, so pairs that have it are
  // refused.
  if (src.alphaMax || dst.alphaMax) return nullptr;
  if (src.bpp == 8 && littleEndianOrByte(dst)) return eightBitSource[dstIdx];
  return generalKernels[srcIdx][dstIdx];
}

bool Scaler::canScale(const PixelFormat& src, const PixelFormat& dst) {
  return findKernel(src, dst) != nullptr;
}

void Scaler::setSource(rfb::PixelBuffer* src, bool takeFormat) {
  source = src;
  // Without a source the size becomes 0,0, so no size of an earlier source lingers in coords.
  coords_.srcSz = src ? Point(src->width(), src->height()) : Point(0, 0);
  if (src && takeFormat) {
    dstPf = src->getPf();
    dstCm = src->getColourMap();
  }
  update();
}

void Scaler::update() {
  if (!source) {
    kernel = nullptr;  // nothing to read from: getImage reports "no source"
    return;
  }
  // Checked before findKernel, so an unchanged picture is copied even in a format that findKernel
  // refuses, and needs no accumulator.
  if (source->getPf().equal(dstPf) && coords_.srcSz == coords_.dstSz) {
    kernel = rowCopy;
    return;
  }
  // The accumulator grows but does not shrink here. Kernels leave it zeroed, so a larger one can
  // serve a smaller width.
  if (accumulator.size < coords_.dstSz.x) accumulator.assign(plat::Buf(), coords_.dstSz.x);
  kernel = findKernel(source->getPf(), dstPf);
}

// Needs a kernel chosen by update for the current settings. An empty rectangle returns before any
// check, so it raises no error even without a source.
void Scaler::getImage(void* dst, const Rect& r, int stride) {
  if (r.isEmpty()) return;
  if (!kernel) {
    if (!source) throw plat::Exception("Scaler error: no source");
    char from[PixelFormat::printSize] = "", to[PixelFormat::printSize] = "";
    source->getPf().print(from);
    dstPf.print(to);
    throw plat::Exception(0, "Scaler error: %s to %s", from, to);
  }
  const int Ws = coords_.srcSz.x, Hs = coords_.srcSz.y, Wd = coords_.dstSz.x, Hd = coords_.dstSz.y;
  PLAT_ASSERT(coords_.srcSz.x > 0 && coords_.srcSz.y > 0 && coords_.dstSz.x > 0 &&
              coords_.dstSz.y > 0);
  // The top left rounds down and the bottom right up, so partly covered source pixels are
  // included. With Ws 3 and Wd 2, destination 1..2 gives x1 = 3 / 2 = 1 and x2 = (6 + 1) / 2 = 3.
  // The products are formed in 64 bits, as a coordinate times a size may exceed 32.
  const int x1 = int(int64_t(r.tl.x) * Ws / Wd), y1 = int(int64_t(r.tl.y) * Hs / Hd);
  const int x2 = int((int64_t(r.br.x) * Ws + Wd - 1) / Wd);
  const int y2 = int((int64_t(r.br.y) * Hs + Hd - 1) / Hd);
  const Point srcTl = source->getRect().tl;
  int srcStride = 0;
  const uint8_t* src = source->getPixelsR(Rect(x1, y1, x2, y2).translate(srcTl), &srcStride);
  // Both origins are passed in common units, so the kernel sees how far the first source pixel
  // starts before the first destination pixel. In the example above they are 1 * 2 = 2 and 1 * 3 =
  // 3, which leaves source pixel 1, spanning 2..4, a weight of 1.
  kernel(r.dimensions(), static_cast<uint8_t*>(dst), stride ? stride : r.width(), dstPf, dstCm, src,
         srcStride, source->getPf(), source->getColourMap(), Point(x1 * Wd, y1 * Hd),
         Point(r.tl.x * Ws, r.tl.y * Hs), coords_, accumulator.data);
}

}  // namespace ktutil
