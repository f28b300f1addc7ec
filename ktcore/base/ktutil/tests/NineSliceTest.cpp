/*
 * Checks that drawNineSlice keeps corners at their size while it stretches edges and centre, and
 * that drawStretched scales and blends a single part. The source has a different value in each of
 * its nine blocks and the canvas starts with a value no block uses, so one pixel tells which slice
 * was drawn there, or that none was. Both helpers return a new buffer, which the caller must own.
 */
#include <gtest/gtest.h>

#include "ktutil/nineSlice.h"
#include "rfb/ManagedPixelBuffer.h"

using ktutil::Insets;
using rfb::ManagedPixelBuffer;
using rfb::PixelFormat;
using rfb::Point;
using rfb::Rect;

namespace {

// A 9 x 9 image whose 3 x 3 blocks each have their own colour: block bx, by is 10 * by + bx + 1.
ManagedPixelBuffer* blocks() {
  auto* pb = new ManagedPixelBuffer(PixelFormat::rgb888(), Rect(0, 0, 9, 9));
  // The values run 1 to 3, 11 to 13 and 21 to 23 from top to bottom. Pixel 7,4 lies in block 2,1
  // and holds 10 * 1 + 2 + 1 = 13.
  for (int y = 0; y < 9; y++)
    for (int x = 0; x < 9; x++) pb->setPixel(Point(x, y), uint32_t(10 * (y / 3) + x / 3 + 1));
  return pb;
}

ManagedPixelBuffer* canvas(int w, int h) {
  auto* pb = new ManagedPixelBuffer(PixelFormat::rgb888(), Rect(0, 0, w, h));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) pb->setPixel(Point(x, y), 0xFF);
  return pb;
}

}  // namespace

TEST(NineSlice, CornersKeepSizeEdgesStretch) {
  std::unique_ptr<ManagedPixelBuffer> src(blocks()), dst(canvas(30, 12));
  ktutil::drawNineSlice(Insets{3, 3, 3, 3}, src.get(), dst.get(), Rect(0, 0, 30, 12),
                        rfb::pixelOpCopy);
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 30; x++) {
      // With insets of 3 the right corner starts at 30 - 3 = 27 and the bottom one at 12 - 3 = 9.
      // Pixel 15,5 falls in the centre and must be 12.
      int bx = x < 3 ? 0 : x >= 27 ? 2 : 1, by = y < 3 ? 0 : y >= 9 ? 2 : 1;
      ASSERT_EQ(uint32_t(10 * by + bx + 1), dst->getPixel(Point(x, y))) << x << "," << y;
    }
}

// The insets differ and cut across the blocks, but every slice has the same size in source and
// destination, so no pixel may change.
TEST(NineSlice, SameSizeCopiesUnchanged) {
  std::unique_ptr<ManagedPixelBuffer> src(blocks()), dst(canvas(9, 9));
  ktutil::drawNineSlice(Insets{2, 4, 1, 3}, src.get(), dst.get(), Rect(0, 0, 9, 9),
                        rfb::pixelOpCopy);
  for (int y = 0; y < 9; y++)
    for (int x = 0; x < 9; x++) ASSERT_EQ(src->getPixel(Point(x, y)), dst->getPixel(Point(x, y)));
}

// Everything is centre here and doubles in size. Destination 7,9 comes from source 3,4, which is
// in the middle block with value 12.
TEST(NineSlice, NoInsetsStretchesWholeImage) {
  std::unique_ptr<ManagedPixelBuffer> src(blocks()), dst(canvas(18, 18));
  ktutil::drawNineSlice(Insets{0, 0, 0, 0}, src.get(), dst.get(), Rect(0, 0, 18, 18),
                        rfb::pixelOpCopy);
  EXPECT_EQ(1u, dst->getPixel(Point(0, 0)));
  EXPECT_EQ(23u, dst->getPixel(Point(17, 17)));
  EXPECT_EQ(12u, dst->getPixel(Point(7, 9)));
}

// Two corners of 3 need 6 columns and only 4 exist, so nothing is left for the centre and the
// later corner wins where they meet.
TEST(NineSlice, NarrowDestinationOverlapsCorners) {
  std::unique_ptr<ManagedPixelBuffer> src(blocks()), dst(canvas(4, 12));
  ktutil::drawNineSlice(Insets{3, 3, 3, 3}, src.get(), dst.get(), Rect(0, 0, 4, 12),
                        rfb::pixelOpCopy);
  EXPECT_EQ(1u, dst->getPixel(Point(0, 0)));
  EXPECT_EQ(3u, dst->getPixel(Point(3, 0)));   // top right drawn over the top left
  EXPECT_EQ(11u, dst->getPixel(Point(0, 5)));  // left edge
  EXPECT_EQ(13u, dst->getPixel(Point(3, 5)));  // right edge
}

TEST(NineSlice, EmptySourcePartsAreSkipped) {
  // Insets that consume the whole source leave edges and centre with no pixels: drawn as
  // nothing rather than ending the process in the scaler.
  std::unique_ptr<ManagedPixelBuffer> src(blocks()), dst(canvas(20, 20));
  // Insets of 5 + 5 exceed the 9 source pixels, so pixel 10,10 in the centre keeps the canvas
  // value.
  ktutil::drawNineSlice(Insets{5, 5, 5, 5}, src.get(), dst.get(), Rect(0, 0, 20, 20),
                        rfb::pixelOpCopy);
  EXPECT_EQ(1u, dst->getPixel(Point(0, 0)));
  EXPECT_EQ(0xFFu, dst->getPixel(Point(10, 10)));
  // This source part lies wholly outside the 9 x 9 image, so the corner drawn before must stay.
  ktutil::drawStretched(src.get(), Rect(20, 20, 30, 30), dst.get(), Rect(0, 0, 5, 5),
                        rfb::pixelOpCopy);
  EXPECT_EQ(1u, dst->getPixel(Point(0, 0)));
}

TEST(DrawStretched, OverBlends) {
  auto* a = new ManagedPixelBuffer(PixelFormat::argb8888LE(), Rect(0, 0, 1, 1));
  std::unique_ptr<ManagedPixelBuffer> src(a),
      dst(new ManagedPixelBuffer(PixelFormat::argb8888LE(), Rect(0, 0, 2, 2)));
  a->setPixel(Point(0, 0), 0x80400000u);  // premultiplied red 64 at alpha 128
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 2; x++) dst->setPixel(Point(x, y), 0xFF0000FFu);
  // The destination keeps (255 - 128) / 255 of its value, so blue 255 becomes 127, or 0x7F. Red is
  // already premultiplied and is added as 0x40, and alpha comes to 128 + 127 = 255.
  ktutil::drawStretched(src.get(), src->getRect(), dst.get(), Rect(0, 0, 2, 2), rfb::pixelOpOver);
  EXPECT_EQ(0xFF40007Fu, dst->getPixel(Point(1, 1)));
}
