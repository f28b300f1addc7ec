/*
 * Checks the arithmetic of the pixel operators and of compositeImage, which applies them to whole
 * buffers. The scalar functions are compared with worked values first; the image tests then cover
 * clipping, format changes, work within one buffer and unaligned memory. The large fast-path test
 * takes its expected values from the scalar operators, so it shows agreement with them, and the
 * table test is what ties them to fixed numbers.
 */
#include <cstring>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "rfb/ManagedPixelBuffer.h"
#include "rfb/composite.h"

using namespace rfb;

namespace {

// The operator reads s and updates d in place; want is what d must hold afterwards.
struct OpCase {
  const char* name;
  PixelOp op;
  Rgba s, d, want;
};

bool same(const Rgba& a, const Rgba& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

std::string text(const Rgba& c) {
  // Four ten-digit numbers with punctuation and the NUL take 46 bytes, so the text always fits.
  char buf[64];
  snprintf(buf, sizeof buf, "(%u,%u,%u,%u)", c.r, c.g, c.b, c.a);
  return buf;
}

// Components are not masked, so each must be at most 255 or it spills into its neighbour. Alpha
// comes first here but last in Rgba.
uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// v is a raw value in the format pf, not a colour to convert. The caller owns the result, and the
// tests hold it in a unique_ptr.
ManagedPixelBuffer* filled(const PixelFormat& pf, int w, int h, uint32_t v) {
  ManagedPixelBuffer* pb = new ManagedPixelBuffer(pf, Rect(0, 0, w, h));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) pb->setPixel(Point(x, y), v);
  return pb;
}

}  // namespace

TEST(Div255, Exact) {
  EXPECT_EQ(100u, div255(25600));
  EXPECT_EQ(0u, div255(127));
  EXPECT_EQ(1u, div255(128));
  for (uint32_t v = 0; v < 256; v++) ASSERT_EQ(v, div255(255 * v));
  // The reference rounds to nearest, which is why 127 gives 0 and 128 gives 1 above. The range
  // covers the sum of two products of 8-bit values, as blending needs, and the step of 7 keeps the
  // loop short.
  for (uint32_t x = 0; x < 255 * 255 * 2; x += 7) ASSERT_EQ((x + 127) / 255, div255(x)) << x;
  // Close to the top of 32 bits, yet adding 127 still does not wrap, so the reference stays valid.
  EXPECT_EQ((0xFFFFFF00u + 127) / 255, div255(0xFFFFFF00u));
}

TEST(PixelOps, Table) {
  // In "over half" the old 200 keeps 127/255 of its value, which rounds to 100, and the
  // premultiplied 64 is added: 164. Unpremultiplying 100 at alpha 128 gives 199.2, so 199, and
  // alpha 0 must give all zeros instead of dividing by it. The grey primaries 76, 150 and 28 add
  // up to 254 while white must reach 255, so rounding each channel by itself would fail. Halving
  // white over black must give 127, not 128.
  const OpCase cases[] = {
      {"over transparent", pixelOpOver, {0, 0, 0, 0}, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {"over opaque", pixelOpOver, {1, 2, 3, 255}, {10, 20, 30, 40}, {1, 2, 3, 255}},
      {"over half", pixelOpOver, {64, 32, 16, 128}, {200, 200, 200, 255}, {164, 132, 116, 255}},
      {"premultiply", pixelOpPremultiply, {200, 100, 50, 128}, {0, 0, 0, 0}, {100, 50, 25, 128}},
      {"unpremultiply", pixelOpUnpremultiply, {100, 50, 25, 128}, {}, {199, 100, 50, 128}},
      {"unpremultiply zero", pixelOpUnpremultiply, {5, 5, 5, 0}, {9, 9, 9, 9}, {0, 0, 0, 0}},
      {"grey red", pixelOpGrey, {255, 0, 0, 7}, {}, {76, 76, 76, 7}},
      {"grey green", pixelOpGrey, {0, 255, 0, 255}, {}, {150, 150, 150, 255}},
      {"grey blue", pixelOpGrey, {0, 0, 255, 255}, {}, {28, 28, 28, 255}},
      {"grey white", pixelOpGrey, {255, 255, 255, 255}, {}, {255, 255, 255, 255}},
      {"grey over opaque",
       pixelOpGreyOver,
       {255, 255, 255, 255},
       {9, 9, 9, 9},
       {255, 255, 255, 255}},
      {"half over", pixelOpHalfOver, {255, 255, 255, 255}, {0, 0, 0, 255}, {127, 127, 127, 255}},
      {"copy", pixelOpCopy, {1, 2, 3, 4}, {9, 9, 9, 9}, {1, 2, 3, 4}},
  };
  for (const OpCase& c : cases) {
    // The operator overwrites its second argument, so it works on a copy of the constant case.
    Rgba d = c.d;
    c.op(c.s, d);
    EXPECT_TRUE(same(c.want, d)) << c.name << ": " << text(d);
  }
}

TEST(PixelConversion, DecodeAndEncode) {
  Rgba c = {0, 0, 0, 0};
  // The largest 5-bit red must widen to the full 255, and a format without alpha decodes as
  // opaque.
  pixelToRgba(PixelFormat::rgb565(), 0xF800, c, nullptr);
  EXPECT_TRUE(same(Rgba{255, 0, 0, 255}, c)) << text(c);
  EXPECT_EQ(16u << 11, rgbaToPixel(PixelFormat::rgb565(), Rgba{128, 0, 0, 255}, nullptr));
  EXPECT_EQ(65535u, rgbaToPixel(PixelFormat::rgb565(), Rgba{255, 255, 255, 255}, nullptr));
  // Memory bytes 0, R, G, B of a big-endian format with red at 16.
  PixelFormat be(32, 24, true, true, 255, 255, 255, 16, 8, 0);
  const uint8_t mem[4] = {0, 11, 22, 33};
  uint32_t v;
  // Copying the bytes gives v the value a buffer read would give on this host, so the test does
  // not depend on the host's byte order.
  memcpy(&v, mem, 4);
  Rgba d = {0, 0, 0, 0};
  pixelToRgba(be, v, d, nullptr);
  EXPECT_TRUE(same(Rgba{11, 22, 33, 255}, d)) << text(d);
  // Encoding must restore the unused first byte as 0 as well.
  EXPECT_EQ(v, rgbaToPixel(be, d, nullptr));
  Rgba m = {0, 0, 0, 0};
  // With no colour map a palette pixel decodes to opaque black, and any colour encodes to 0.
  pixelToRgba(PixelFormat::pal8(), 5, m, nullptr);
  EXPECT_TRUE(same(Rgba{0, 0, 0, 255}, m));
  EXPECT_EQ(0u, rgbaToPixel(PixelFormat::pal8(), Rgba{9, 9, 9, 9}, nullptr));
}

TEST(CompositeImage, ClipsToBothBuffers) {
  std::unique_ptr<ManagedPixelBuffer> src(filled(PixelFormat::rgb888(), 4, 4, 1));
  std::unique_ptr<ManagedPixelBuffer> dst(filled(PixelFormat::rgb888(), 6, 6, 0));
  // Source rectangle from 2,2 of size 4x4 reaches beyond the source; the destination
  // rectangle from 4,4 reaches beyond the destination.
  compositeImage(src.get(), Point(2, 2), dst.get(), Rect(3, 3, 7, 7), pixelOpCopy);
  // From (2,2) the source has only 2 by 2 pixels left, and from (3,3) the destination has 3 by 3.
  // The smaller area wins, so x and y of 3 and 4 change and the rest must stay 0.
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 6; x++)
      EXPECT_EQ(x >= 3 && x < 5 && y >= 3 && y < 5 ? 1u : 0u, dst->getPixel(Point(x, y)))
          << x << "," << y;
}

TEST(CompositeImage, CopyBetweenFormats) {
  std::unique_ptr<ManagedPixelBuffer> rgb(filled(PixelFormat::rgb888LE(), 2, 2, 0x00102030));
  std::unique_ptr<ManagedPixelBuffer> a(filled(PixelFormat::argb8888LE(), 2, 2, 0));
  compositeImage(rgb.get(), Point(0, 0), a.get(), a->getRect(), pixelOpCopy);
  // The source has no alpha, so the copy must come out opaque although its fourth byte was 0.
  EXPECT_EQ(0xFF102030u, a->getPixel(Point(1, 1)));
  // The non-zero fourth byte at the start shows that the copy writes 0 there and does not leave
  // the old value.
  std::unique_ptr<ManagedPixelBuffer> back(filled(PixelFormat::rgb888LE(), 2, 2, 0xAA000000));
  compositeImage(a.get(), Point(0, 0), back.get(), back->getRect(), pixelOpCopy);
  EXPECT_EQ(0x00102030u, back->getPixel(Point(0, 0)));
}

TEST(CompositeImage, OverIntoFormatWithoutAlpha) {
  std::unique_ptr<ManagedPixelBuffer> src(
      filled(PixelFormat::argb8888LE(), 1, 1, argb(128, 64, 32, 16)));
  std::unique_ptr<ManagedPixelBuffer> dst(filled(PixelFormat::rgb888LE(), 1, 1, 0xFFC8C8C8));
  // The same numbers as "over half" in the operator table: 200 is 0xC8, and 164, 132, 116 are
  // 0xA4, 0x84, 0x74.
  compositeImage(src.get(), Point(0, 0), dst.get(), dst->getRect(), pixelOpOver);
  EXPECT_EQ(0x00A48474u, dst->getPixel(Point(0, 0)));  // (164, 132, 116), fourth byte 0
}

TEST(CompositeImage, PlainFastPathMatchesPixelOps) {
  // Every pair of colour value and alpha, premultiplied in place and then blended over a
  // background, through the byte path of equal 8-bit formats with alpha.
  const int n = 256;
  const PixelFormat& pf = PixelFormat::argb8888LE();
  std::unique_ptr<ManagedPixelBuffer> src(new ManagedPixelBuffer(pf, Rect(0, 0, n, n)));
  // Alpha runs along x and red along y, so the 256 by 256 image holds each pair once. Green runs
  // against red and blue mixes both, so a swap of channels would show.
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++)
      src->setPixel(Point(x, y),
                    argb(uint32_t(x), uint32_t(y), uint32_t(255 - y), uint32_t((x + y) & 255)));
  // The copy must be taken before the next call, which premultiplies src in place and loses the
  // original values.
  std::unique_ptr<ManagedPixelBuffer> orig(new ManagedPixelBuffer(pf, src->getRect()));
  orig->putImage(orig->getRect(), src->getPixelsR(src->getRect(), nullptr));
  compositeImage(src.get(), Point(0, 0), src.get(), src->getRect(), pixelOpPremultiply);
  // No colour exceeds the alpha of 200, so the background is a valid premultiplied colour.
  std::unique_ptr<ManagedPixelBuffer> bg(filled(pf, n, n, argb(200, 150, 100, 50)));
  compositeImage(src.get(), Point(0, 0), bg.get(), bg->getRect(), pixelOpOver);
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      Rgba s = {0, 0, 0, 0}, pre = {0, 0, 0, 0}, got = {0, 0, 0, 0};
      pixelToRgba(pf, orig->getPixel(Point(x, y)), s, nullptr);
      pixelOpPremultiply(s, pre);
      pixelToRgba(pf, src->getPixel(Point(x, y)), got, nullptr);
      ASSERT_TRUE(same(pre, got)) << x << "," << y << " " << text(got);
      // The background again, now in Rgba order with alpha last.
      Rgba over = {150, 100, 50, 200};
      pixelOpOver(pre, over);
      Rgba blended = {0, 0, 0, 0};
      pixelToRgba(pf, bg->getPixel(Point(x, y)), blended, nullptr);
      ASSERT_TRUE(same(over, blended)) << x << "," << y << " " << text(blended);
    }
}

TEST(CompositeImage, SixteenBitPairs) {
  std::unique_ptr<ManagedPixelBuffer> src(filled(PixelFormat::rgb565(), 2, 1, 0xF800));
  std::unique_ptr<ManagedPixelBuffer> dst(filled(PixelFormat::rgb888(), 2, 1, 0));
  compositeImage(src.get(), Point(0, 0), dst.get(), dst->getRect(), pixelOpCopy);
  EXPECT_EQ(0xFF0000u, dst->getPixel(Point(1, 0)));
  std::unique_ptr<ManagedPixelBuffer> d8(filled(PixelFormat::rgb222(), 2, 1, 0));
  // Decoded rgb888 is opaque, so over replaces the old pixel. Red 255 becomes 3, the largest 2-bit
  // value, at bit 4.
  compositeImage(dst.get(), Point(0, 0), d8.get(), d8->getRect(), pixelOpOver);
  EXPECT_EQ(3u << 4, d8->getPixel(Point(0, 0)));
}

TEST(CompositeImage, InPlaceOnOneBuffer) {
  std::unique_ptr<ManagedPixelBuffer> pb(
      filled(PixelFormat::argb8888LE(), 3, 2, argb(128, 255, 0, 0)));
  compositeImage(pb.get(), Point(0, 0), pb.get(), pb->getRect(), pixelOpCopy);
  EXPECT_EQ(argb(128, 255, 0, 0), pb->getPixel(Point(2, 1)));
  // The source point equals the corner of the destination rectangle, so each pixel is read and
  // written at the same place. Column 0 lies outside and must keep red 255, while the others get
  // 255 * 128 / 255 = 128.
  compositeImage(pb.get(), Point(1, 0), pb.get(), Rect(1, 0, 3, 2), pixelOpPremultiply);
  EXPECT_EQ(argb(128, 255, 0, 0), pb->getPixel(Point(0, 0)));
  EXPECT_EQ(argb(128, 128, 0, 0), pb->getPixel(Point(2, 1)));
}

TEST(CompositeImage, DataAtAnyByteOffset) {
  // A FullFramePixelBuffer takes any pointer: the over path of 32-bit formats must not
  // assume four-byte alignment, and gives what the aligned buffers give.
  const PixelFormat& pf = PixelFormat::argb8888LE();
  const int w = 5, h = 3;
  const Rect r(0, 0, w, h);
  std::unique_ptr<ManagedPixelBuffer> wantSrc(filled(pf, w, h, argb(128, 100, 50, 25)));
  std::unique_ptr<ManagedPixelBuffer> want(filled(pf, w, h, argb(255, 200, 200, 200)));
  compositeImage(wantSrc.get(), Point(0, 0), want.get(), r, pixelOpOver);
  for (int offset = 1; offset < 4; offset++) {
    SCOPED_TRACE(offset);
    // The four spare bytes leave room for offsets up to 3. Both vectors are declared before the
    // buffers that point into them, so they are destroyed after them.
    std::vector<uint8_t> srcMem(w * h * 4 + 4), dstMem(w * h * 4 + 4);
    FullFramePixelBuffer src(pf, r, nullptr, srcMem.data() + offset);
    FullFramePixelBuffer dst(pf, r, nullptr, dstMem.data() + offset);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        src.setPixel(Point(x, y), argb(128, 100, 50, 25));
        dst.setPixel(Point(x, y), argb(255, 200, 200, 200));
      }
    compositeImage(&src, Point(0, 0), &dst, r, pixelOpOver);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        EXPECT_EQ(want->getPixel(Point(x, y)), dst.getPixel(Point(x, y))) << x << "," << y;
  }
}
