/*
 * Holds the scaler to exact pixel values: its output must equal an area average worked out
 * separately here, bit for bit. Most tests build a source with randomImage or by hand, pass it
 * through scaled, which sets format, size and source and fetches the whole destination, and
 * compare the result with referenceChannel or with known numbers. The others drive a Scaler
 * directly, because the order of the setters, the chosen kernel or the text of an exception is
 * what matters there. A change of rounding in a kernel therefore shows up as a failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ktutil/Scaler.h"
#include "plat/Exception.h"
#include "rfb/ManagedPixelBuffer.h"
#include "rfb/composite.h"

using ktutil::Scaler;
using rfb::ManagedPixelBuffer;
using rfb::PixelFormat;
using rfb::Point;
using rfb::Rect;

namespace {

// Fraction bits of the fixed-point reciprocals. An 8-bit channel summed over n weights reaches at
// most 255 x n plus the rounding n / 2, and times 2^23 / n that is 255.5 x 2^23, just below 2^31,
// so 32 bits hold the product.
const int recipBits = 23;

// The exact area average of one destination pixel, computed on its own: horizontal
// averages of each covered source row, then their vertical average.
uint32_t referenceChannel(const std::vector<std::vector<uint32_t>>& ch, int Ws, int Hs, int Wd,
                          int Hd, int dx, int dy) {
  // Truncated division, so a reciprocal may be slightly too small: for Ws = 3 it is 2796202
  // instead of 2796202.67.
  const uint32_t recipX = (1u << recipBits) / uint32_t(Ws),
                 recipY = (1u << recipBits) / uint32_t(Hs);
  uint32_t vsum = 0;
  for (int sy = 0; sy < Hs; sy++) {
    // Heights are counted in units of 1 / (Hs x Hd) of the image, where a source row spans Hd
    // units and a destination row Hs. Overlaps are then whole numbers and need no fractions.
    int top = sy * Hd, bottom = top + Hd, rowTop = dy * Hs, rowBottom = rowTop + Hs;
    int v = std::min(bottom, rowBottom) - std::max(top, rowTop);
    // Zero or less means that the source row lies outside the destination pixel. The remaining
    // weights v add up to Hs.
    if (v <= 0) continue;
    uint32_t hsum = 0;
    for (int sx = 0; sx < Ws; sx++) {
      int left = sx * Wd, right = left + Wd, colLeft = dx * Ws, colRight = colLeft + Ws;
      int u = std::min(right, colRight) - std::max(left, colLeft);
      if (u > 0) hsum += uint32_t(u) * ch[size_t(sy)][size_t(sx)];
    }
    // The weights u add up to Ws, so adding Ws / 2 rounds the row average instead of truncating
    // it. Each row is rounded to a whole channel value before the vertical pass, and that double
    // rounding is part of the expected result.
    vsum += (((hsum + uint32_t(Ws / 2)) * recipX) >> recipBits) * uint32_t(v);
  }
  return ((vsum + uint32_t(Hs / 2)) * recipY) >> recipBits;
}

// Owns its buffer, whose rectangle starts at 0, 0. The unique_ptr makes it movable but not
// copyable, so helpers return it by value while a Scaler gets the raw pointer.
struct Image {
  Image(const PixelFormat& pf, int w, int h) : pb(new ManagedPixelBuffer(pf, Rect(0, 0, w, h))) {}
  uint32_t at(int x, int y) const { return pb->getPixel(Point(x, y)); }
  std::unique_ptr<ManagedPixelBuffer> pb;
};

// One complete scaling without an update() call. src is borrowed, and only until the return, since
// the Scaler is local.
Image scaled(ManagedPixelBuffer* src, Point size, const PixelFormat& dstPf) {
  Scaler s;
  s.setDstFormat(dstPf, nullptr);
  s.setDstSize(size);
  s.setSource(src, false);
  Image out(dstPf, size.x, size.y);
  s.getImage(out.pb->getPixelsRW(out.pb->getRect(), nullptr), out.pb->getRect(), 0);
  return out;
}

Image randomImage(const PixelFormat& pf, int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  Image img(pf, w, h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // Braces evaluate their elements from left to right, so the four draws go to the same
      // channels with every compiler and a seed stands for one fixed picture.
      rfb::Rgba c = {uint32_t(rng() & 255), uint32_t(rng() & 255), uint32_t(rng() & 255),
                     uint32_t(rng() & 255)};
      img.pb->setPixel(Point(x, y), rfb::rgbaToPixel(pf, c, nullptr));
    }
  return img;
}

}  // namespace

TEST(Scaler, MatchesReferenceAverageAtManyRatios) {
  // Reductions, enlargements and mixtures: 7 x 5 to 3 x 11 narrows the width and stretches the
  // height, while 10 x 10 to 10 x 3 and 33 x 2 to 33 x 5 leave the width alone.
  struct Size {
    int ws, hs, wd, hd;
  } sizes[] = {{4, 4, 2, 2},  {3, 1, 2, 1},     {1, 1, 3, 3},    {7, 5, 3, 11}, {17, 13, 5, 4},
               {5, 9, 23, 7}, {64, 64, 21, 21}, {10, 10, 10, 3}, {33, 2, 33, 5}};
  static const PixelFormat rgb24(24, 24, false, true, 255, 255, 255, 16, 8, 0);
  static const PixelFormat argb4444(16, 16, false, true, 15, 15, 15, 8, 4, 0, 12, 15);
  const PixelFormat* formats[] = {&PixelFormat::argb8888LE(),
                                  &PixelFormat::rgb888(),
                                  &PixelFormat::rgb565(),
                                  &PixelFormat::bgr888LE(),
                                  &rgb24,
                                  &argb4444,
                                  &PixelFormat::rgb222()};
  for (const PixelFormat* pf : formats)
    for (const Size& z : sizes) {
      Image src = randomImage(*pf, z.ws, z.hs, unsigned(z.ws * 131 + z.wd));
      Image out = scaled(src.pb.get(), Point(z.wd, z.hd), *pf);
      // Channels in the format's own range, as the same-format kernels average them.
      std::vector<std::vector<std::vector<uint32_t>>> ch(
          4, std::vector<std::vector<uint32_t>>(size_t(z.hs), std::vector<uint32_t>(size_t(z.ws))));
      const int shifts[4] = {pf->redShift, pf->greenShift, pf->blueShift, pf->alphaShift};
      const uint32_t maxes[4] = {pf->redMax, pf->greenMax, pf->blueMax, pf->alphaMax};
      for (int y = 0; y < z.hs; y++)
        for (int x = 0; x < z.ws; x++)
          for (int c = 0; c < 4; c++)
            ch[size_t(c)][size_t(y)][size_t(x)] = (src.at(x, y) >> shifts[c]) & maxes[c];
      for (int y = 0; y < z.hd; y++)
        for (int x = 0; x < z.wd; x++) {
          uint32_t want = 0;
          // A maximum of 0 means that the format lacks the channel. Its bits stay 0 in want, and
          // the comparison demands the same of the output.
          for (int c = 0; c < 4; c++)
            if (maxes[c])
              want |= referenceChannel(ch[size_t(c)], z.ws, z.hs, z.wd, z.hd, x, y) << shifts[c];
          // ASSERT_EQ ends the test at the first wrong pixel, so the sizes and formats after it
          // are not tried.
          ASSERT_EQ(want, out.at(x, y)) << z.ws << "x" << z.hs << " -> " << z.wd << "x" << z.hd
                                        << " at " << x << "," << y << " bpp " << int(pf->bpp);
        }
    }
}

// A partial fetch has to start its weights at the corner of r and not at 0, or its pixels would
// differ from the same ones of a full fetch. 11 x 13 reduces both axes of the source and 80 x 61
// enlarges both.
TEST(Scaler, SubRectangleEqualsWholeImage) {
  Image src = randomImage(PixelFormat::argb8888LE(), 37, 29, 7);
  for (Point size : {Point(11, 13), Point(80, 61)}) {
    Image whole = scaled(src.pb.get(), size, PixelFormat::argb8888LE());
    Scaler s;
    // Here the source comes before the size, no destination format is set and update() is called.
    // The result must still match that of scaled.
    s.setSource(src.pb.get(), true);
    s.setDstSize(size);
    s.update();
    // Leaves a margin on all four sides: for 11 x 13 it runs from 3, 5 to 9, 12, which makes 6 x 7
    // pixels.
    Rect r(3, 5, size.x - 2, size.y - 1);
    std::vector<uint32_t> part(size_t(r.width() * r.height()));
    s.getImage(part.data(), r, 0);
    for (int y = r.tl.y; y < r.br.y; y++)
      for (int x = r.tl.x; x < r.br.x; x++)
        ASSERT_EQ(whole.at(x, y), part[size_t((y - r.tl.y) * r.width() + x - r.tl.x)])
            << x << "," << y;
  }
}

TEST(Scaler, KnownValues) {
  Image src(PixelFormat::rgb888(), 4, 4);
  // Odd columns are full red and even ones black, so a 2 x 2 block averages 127.5, which the
  // rounding takes up to 128 = 0x80.
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) src.pb->setPixel(Point(x, y), x % 2 ? 0xFF0000u : 0);
  Image half = scaled(src.pb.get(), Point(2, 2), PixelFormat::rgb888());
  EXPECT_EQ(0x800000u, half.at(1, 1));
  Image one(PixelFormat::rgb888(), 1, 1);
  one.pb->setPixel(Point(0, 0), 0x123456);
  Image nine = scaled(one.pb.get(), Point(3, 3), PixelFormat::rgb888());
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 3; x++) EXPECT_EQ(0x123456u, nine.at(x, y));
  // The truncated reciprocal of 3 needs the rounding term: 765 x 2796202 >> 23 would be 254, while
  // (765 + 1) x 2796202 >> 23 is 255.
  Image white(PixelFormat::rgb888(), 3, 1);
  for (int x = 0; x < 3; x++) white.pb->setPixel(Point(x, 0), 0xFFFFFF);
  EXPECT_EQ(0xFFFFFFu, scaled(white.pb.get(), Point(1, 1), PixelFormat::rgb888()).at(0, 0));
  Image row(PixelFormat::rgb888(), 3, 1);
  row.pb->setPixel(Point(0, 0), 30), row.pb->setPixel(Point(1, 0), 60),
      row.pb->setPixel(Point(2, 0), 90);
  Image two = scaled(row.pb.get(), Point(2, 1), PixelFormat::rgb888());
  EXPECT_EQ(40u, two.at(0, 0));  // (2 x 30 + 1 x 60) / 3
  // (1 x 60 + 2 x 90) / 3: the middle pixel is shared by both halves.
  EXPECT_EQ(80u, two.at(1, 0));
}

TEST(Scaler, EqualSizeAndFormatIsPlainCopy) {
  PixelFormat oddAlpha(24, 24, false, true, 255, 255, 15, 16, 8, 4, 0, 15);
  Image src = randomImage(oddAlpha, 5, 3, 3);
  Scaler s;
  s.setSource(src.pb.get(), true);
  s.setDstSize(Point(5, 3));
  s.update();
  // With equal size and equal format the rows are copied whole, so even this layout, with four
  // bits each for blue and alpha, needs no averaging kernel.
  EXPECT_EQ(Scaler::rowCopyKernel(), s.getKernel());
  Image out(oddAlpha, 5, 3);
  s.getImage(out.pb->getPixelsRW(out.pb->getRect(), nullptr), out.pb->getRect(), 0);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 5; x++) EXPECT_EQ(src.at(x, y), out.at(x, y));
}

TEST(Scaler, KernelSelection) {
  PixelFormat be32 = PixelFormat::rgb888();
  be32.bigEndian = 1;
  // Used below as both source and destination: equal formats alone do not guarantee a kernel.
  PixelFormat alpha24(24, 32, false, true, 255, 255, 255, 16, 8, 0, 24, 255);
  struct Case {
    const PixelFormat* src;
    const PixelFormat* dst;
    bool kernel;
  } cases[] = {
      {&PixelFormat::argb8888LE(), &PixelFormat::argb8888LE(), true},
      {&PixelFormat::argb8888LE(), &PixelFormat::rgb888(), false},
      {&PixelFormat::rgb565(), &PixelFormat::argb8888LE(), true},
      {&PixelFormat::pal8(), &PixelFormat::rgb888(), true},
      {&be32, &PixelFormat::rgb565(), true},
      {&alpha24, &alpha24, false},
      {&PixelFormat::rgb222(), &PixelFormat::rgb222(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.kernel, Scaler::canScale(*c.src, *c.dst));
  EXPECT_NE(Scaler::findKernel(PixelFormat::argb8888LE(), PixelFormat::argb8888LE()),
            Scaler::findKernel(PixelFormat::rgb888(), PixelFormat::rgb888()));
}

TEST(Scaler, ConversionsThroughFullRange) {
  // rgb565 -> argb8888LE goes through 0..255 with opaque alpha.
  Image src(PixelFormat::rgb565(), 2, 1);
  // 0xF800 is red at its maximum of 31, which widens to 255. Both pixels are equal, so the
  // averaging changes nothing and the result shows the conversion alone.
  src.pb->setPixel(Point(0, 0), 0xF800), src.pb->setPixel(Point(1, 0), 0xF800);
  EXPECT_EQ(0xFFFF0000u, scaled(src.pb.get(), Point(1, 1), PixelFormat::argb8888LE()).at(0, 0));
  // A big-endian source through a general kernel.
  PixelFormat be32 = PixelFormat::rgb888();
  be32.bigEndian = 1;
  Image b(be32, 2, 2);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 2; x++) b.pb->setPixel(Point(x, y), __builtin_bswap32(0x00FF8000u));
  // red 255 -> 31, green 128 -> (128 x 63 + 127) / 255 = 32
  EXPECT_EQ(0xFC00u, scaled(b.pb.get(), Point(1, 1), PixelFormat::rgb565()).at(0, 0));
}

TEST(Scaler, NoKernelThrows) {
  Image src(PixelFormat::argb8888LE(), 2, 2);
  Scaler s;
  s.setDstFormat(PixelFormat::rgb888(), nullptr);
  s.setDstSize(Point(1, 1));
  // The setters stand outside the try block: a missing kernel must not throw before getImage.
  s.setSource(src.pb.get(), false);
  uint32_t px;
  try {
    s.getImage(&px, Rect(0, 0, 1, 1), 0);
    FAIL();
  } catch (const plat::Exception& e) {
    EXPECT_STREQ(
        "Scaler error: depth 32 (32 bpp) little-endian argb8888 to depth 24 (32 bpp) little-endian "
        "rgb888",
        e.str());
  }
  Scaler none;
  EXPECT_THROW(none.getImage(&px, Rect(0, 0, 1, 1), 0), plat::Exception);
  // s still has no kernel at this point, so the empty rectangle must be noticed before the kernel
  // is missed.
  s.getImage(&px, Rect(0, 0, 0, 1), 0);  // empty: nothing, no throw
}

TEST(Scaler, DroppedSourceReportsNoSource) {
  // A kernel chosen for an earlier source must not be run over a null one.
  Image src(PixelFormat::rgb888(), 4, 4);
  Scaler s;
  s.setDstSize(Point(2, 2));
  s.setSource(src.pb.get(), true);
  // Without a kernel chosen first, the checks below would pass without testing that it is dropped.
  ASSERT_NE(nullptr, s.getKernel());
  s.setSource(nullptr, false);
  EXPECT_EQ(nullptr, s.getKernel());
  uint32_t px[4];
  try {
    s.getImage(px, Rect(0, 0, 2, 2), 0);
    FAIL() << "no exception";
  } catch (const plat::Exception& e) {
    // With no source there is no source format to name, so this text takes the place of the pair
    // of formats.
    EXPECT_STREQ("Scaler error: no source", e.str());
  }
}
