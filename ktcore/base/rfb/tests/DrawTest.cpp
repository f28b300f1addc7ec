/*
 * Checks the drawing primitives by painting on a zeroed canvas and looking at which pixels became
 * non-zero, or at their exact values where blending or gradients matter. The canvas turns its
 * pixels into a set of coordinates, so a shape can be compared with a list of points, counted or
 * mirrored. Since zero means untouched, the shapes are drawn with non-zero pixel values. Several
 * cases reach past the buffer to pin down clipping.
 */
#include <cstring>

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "rfb/ManagedPixelBuffer.h"
#include "rfb/composite.h"
#include "rfb/draw.h"

using namespace rfb;

namespace {

typedef std::set<std::pair<int, int>> Points;

struct Canvas {
  explicit Canvas(const Rect& r, const PixelFormat& pf = PixelFormat::rgb888()) : pb(pf, r) {
    // The buffer is cleared by hand so that set() sees nothing but what the test itself draws.
    memset(pb.getPixelsRW(r, nullptr), 0, size_t(pb.sizeBytes()));
  }
  // Coordinates are those of the buffer's own rectangle, so a canvas that starts at 5,5 reports
  // points from 5,5 on.
  Points set() {
    Points s;
    const Rect& r = pb.getRect();
    for (int y = r.tl.y; y < r.br.y; y++)
      for (int x = r.tl.x; x < r.br.x; x++)
        if (pb.getPixel(Point(x, y))) s.insert(std::make_pair(x, y));
    return s;
  }
  ManagedPixelBuffer pb;
};

}  // namespace

TEST(FillPixels, Widths) {
  uint8_t b[12];
  memset(b, 0, sizeof b);
  // Two pixels of three bytes, lowest byte first. The seventh byte must stay 0, which shows that a
  // three-byte pixel is not written as four.
  fillPixels(b, 0x112233, 2, 3);
  const uint8_t want3[] = {0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0};
  EXPECT_EQ(0, memcmp(want3, b, sizeof want3));
  fillPixels(b, 0xAB, 3, 1);
  EXPECT_EQ(0xAB, b[2]);
  memset(b, 0, sizeof b);
  // An unsupported pixel width of 5 writes nothing.
  fillPixels(b, 7, 2, 5);
  EXPECT_EQ(0, b[0]);
}

TEST(FillRect, ClipsToBuffer) {
  Canvas c(Rect(5, 5, 20, 20));
  // The overlap of the two rectangles is 5,5 to 10,10, hence 25 pixels, with 9,9 the last one
  // inside.
  fillRect(&c.pb, Rect(0, 0, 10, 10), 1);
  Points s = c.set();
  EXPECT_EQ(25u, s.size());
  EXPECT_TRUE(s.count(std::make_pair(9, 9)));
  EXPECT_FALSE(s.count(std::make_pair(10, 9)));
}

// The start point is drawn and the end point is not, so a line from a point to itself is empty.
// Going from 0,0 to 2,1, the half step at x = 1 lands on y = 1. A line starting at x = -2 shows
// only its part inside the canvas.
TEST(DrawLine, Points) {
  struct Case {
    Point from, to;
    Points want;
  } cases[] = {
      {Point(0, 0), Point(3, 0), {{0, 0}, {1, 0}, {2, 0}}},
      {Point(0, 0), Point(0, 0), {}},
      {Point(0, 0), Point(2, 1), {{0, 0}, {1, 1}}},
      {Point(3, 3), Point(0, 0), {{3, 3}, {2, 2}, {1, 1}}},
      {Point(-2, 1), Point(2, 1), {{0, 1}, {1, 1}}},
  };
  for (const Case& k : cases) {
    Canvas c(Rect(0, 0, 8, 8));
    drawLine(&c.pb, k.from, k.to, 1);
    EXPECT_EQ(k.want, c.set()) << k.from.x << "," << k.from.y << " -> " << k.to.x << "," << k.to.y;
  }
}

TEST(DrawRoundedRect, Radii) {
  Canvas c0(Rect(0, 0, 10, 10));
  drawRoundedRect(&c0.pb, Rect(0, 0, 10, 10), 0, 1);
  // A one-pixel frame of a 10 x 10 square has 4 * 9 = 36 pixels; radius 1 drops just the four
  // corners, leaving 32.
  EXPECT_EQ(36u, c0.set().size());
  Canvas c1(Rect(0, 0, 10, 10));
  drawRoundedRect(&c1.pb, Rect(0, 0, 10, 10), 1, 1);
  Points s1 = c1.set();
  EXPECT_EQ(32u, s1.size());
  EXPECT_FALSE(s1.count(std::make_pair(0, 0)));
  EXPECT_FALSE(s1.count(std::make_pair(9, 9)));
  Canvas big(Rect(0, 0, 10, 10)), five(Rect(0, 0, 10, 10));
  // A radius that is too large is cut down to half the side, here 5, so both canvases must match.
  drawRoundedRect(&big.pb, Rect(0, 0, 10, 10), 100, 1);
  drawRoundedRect(&five.pb, Rect(0, 0, 10, 10), 5, 1);
  EXPECT_EQ(five.set(), big.set());
  Points s3;
  Canvas c3(Rect(0, 0, 12, 12));
  drawRoundedRect(&c3.pb, Rect(0, 0, 12, 12), 3, 1);
  s3 = c3.set();
  EXPECT_FALSE(s3.count(std::make_pair(0, 0)));
  EXPECT_TRUE(s3.count(std::make_pair(3, 0)));
  EXPECT_TRUE(s3.count(std::make_pair(0, 3)));
  // Symmetric under both mirrors.
  for (auto& p : s3) {
    EXPECT_TRUE(s3.count(std::make_pair(11 - p.first, p.second))) << p.first << "," << p.second;
    EXPECT_TRUE(s3.count(std::make_pair(p.first, 11 - p.second))) << p.first << "," << p.second;
  }
}

TEST(DrawRect, Bands) {
  Canvas c(Rect(0, 0, 6, 6));
  // A frame two pixels thick leaves the inner 2 x 2 pixels empty: 36 - 4 = 32.
  drawRect(&c.pb, Rect(0, 0, 6, 6), 1, 2);
  EXPECT_EQ(32u, c.set().size());
}

TEST(XorRect, TwiceRestores) {
  Canvas c(Rect(0, 0, 4, 4));
  c.pb.setPixel(Point(1, 1), 0x123456);
  xorRect(&c.pb, Rect(0, 0, 4, 4), 0xFFFFFF);
  EXPECT_EQ(0xFFFFFFu, c.pb.getPixel(Point(0, 0)));
  xorRect(&c.pb, Rect(0, 0, 4, 4), 0xFFFFFF);
  EXPECT_EQ(0x123456u, c.pb.getPixel(Point(1, 1)));
  EXPECT_EQ(1u, c.set().size());
}

TEST(FillGradient, Rows) {
  Canvas c(Rect(0, 0, 2, 3));
  const uint32_t top[3] = {0, 100, 255}, bottom[3] = {255, 0, 255};
  fillGradient(&c.pb, Rect(0, 0, 2, 3), top, bottom);
  EXPECT_EQ(0x0064FFu, c.pb.getPixel(Point(0, 0)));
  // (255 + 1) / 2 = 128; 100 + (-100 + 1) / 2 = 51, the division truncating toward zero
  EXPECT_EQ(0x8033FFu, c.pb.getPixel(Point(1, 1)));
  // Each channel is top + (difference * row + 1) / 2 here, where 2 is the row count less one.
  // Green on the last row is 100 + (-200 + 1) / 2 = 100 - 99 = 1, so rounding may miss the bottom
  // colour by one.
  EXPECT_EQ(0xFF01FFu, c.pb.getPixel(Point(0, 2)));
  Canvas one(Rect(0, 0, 2, 1));
  // With a single row there is no distance to divide by, and the row takes the top colour.
  fillGradient(&one.pb, Rect(0, 0, 2, 1), top, bottom);
  EXPECT_EQ(0x0064FFu, one.pb.getPixel(Point(1, 0)));
  Canvas c565(Rect(0, 0, 1, 1), PixelFormat::rgb565());
  const uint32_t white[3] = {255, 255, 255};
  // Channels are given in the range 0 to 255 and scaled to the format, so white fills all 16 bits.
  fillGradient(&c565.pb, Rect(0, 0, 1, 1), white, white);
  EXPECT_EQ(0xFFFFu, c565.pb.getPixel(Point(0, 0)));
}

TEST(FillMasked, BitsAndOffset) {
  const uint8_t mask0[] = {0x80, 0, 0, 0};
  const uint8_t mask1[] = {0x40, 0, 0, 0};
  for (int offset : {0, 1}) {
    Canvas c(Rect(0, 0, 8, 2));
    // The highest bit of a mask byte is the leftmost pixel. The offset skips leading bits, so 0x40
    // with offset 1 selects the same pixel as 0x80 with offset 0. With the offset, eight pixels
    // span two mask bytes.
    fillMasked(&c.pb, Rect(0, 0, 8, 2), 5, offset ? mask1 : mask0, 0, offset);
    EXPECT_EQ(Points({{0, 0}}), c.set()) << offset;
  }
  // Clipped on the left: the mask is entered at the clip.
  Canvas c(Rect(0, 0, 8, 1));
  const uint8_t m[] = {0x30};
  // 0x30 has bits 2 and 3 set, counted from the left. The rectangle starts at x = -2, so they fall
  // on x = 0 and 1.
  fillMasked(&c.pb, Rect(-2, 0, 6, 1), 5, m, 0, 0);
  EXPECT_EQ(Points({{0, 0}, {1, 0}}), c.set());
}

TEST(CopyMasked, SelectedPixels) {
  Canvas c(Rect(0, 0, 3, 1));
  const uint32_t pixels[3] = {7, 8, 9};
  // 0xA0 is 1010 0000: pixels 0 and 2 are copied, and pixel 1 keeps the canvas value.
  const uint8_t m[] = {0xA0};
  copyMasked(&c.pb, Rect(0, 0, 3, 1), pixels, m, 0, 0, 0);
  EXPECT_EQ(7u, c.pb.getPixel(Point(0, 0)));
  EXPECT_EQ(0u, c.pb.getPixel(Point(1, 0)));
  EXPECT_EQ(9u, c.pb.getPixel(Point(2, 0)));
}

TEST(FillAlphaMask, Coverage) {
  for (const PixelFormat* pf : {&PixelFormat::rgb888(), &PixelFormat::argb8888()}) {
    Canvas c(Rect(0, 0, 3, 1), *pf);
    for (int x = 0; x < 3; x++) c.pb.setPixel(Point(x, 0), 0xFF0000FF);  // opaque blue
    const uint8_t m[] = {0, 255, 128};
    fillAlphaMask(&c.pb, Rect(0, 0, 3, 1), Rgba{255, 0, 0, 255}, m, 0);
    // A format without alpha must read back a zero top byte, even where the coverage is 0. At
    // coverage 128, red becomes 128 (0x80) and blue keeps 255 - 128 = 127 (0x7F).
    uint32_t alpha = pf->alphaMax ? 0xFF000000u : 0;
    EXPECT_EQ(alpha | 0xFFu, c.pb.getPixel(Point(0, 0)));
    EXPECT_EQ(alpha | 0xFF0000u, c.pb.getPixel(Point(1, 0)));
    EXPECT_EQ(alpha | 0x80007Fu, c.pb.getPixel(Point(2, 0)));
  }
}
