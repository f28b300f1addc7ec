/*
 * Checks pixel copies between plain arrays, within one buffer, and from one buffer to another in
 * tiles. Pictures are strings at one byte per pixel, rows one after another, so a result can be
 * compared as text. Where source and destination overlap, pixels must be read before they are
 * overwritten, and a wrong order shows up as a repeated letter. The tile test instead records
 * which rectangles the destination is asked for.
 */
#include <cstring>

#include <gtest/gtest.h>

#include <vector>

#include "rfb/ManagedPixelBuffer.h"
#include "rfb/Region.h"
#include "rfb/copyPixels.h"

using namespace rfb;

namespace {

std::vector<uint8_t> rotated(const char* src, Point dstSize, int orientation) {
  std::vector<uint8_t> out(size_t(dstSize.x * dstSize.y), 0);
  // One byte per pixel and zero for both strides, so src must hold exactly dstSize.x * dstSize.y
  // packed bytes. dstSize is the size after the turn.
  copyPixelsRotated(src, out.data(), dstSize, 1, 0, 0, orientation);
  return out;
}

std::string str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A buffer of 8 bpp pixels given as a string of rows.
struct Pixels8 {
  // The height comes from the text length, so the length must be a multiple of w: "1234" with w 4
  // is one row, with w 1 four rows.
  Pixels8(const char* text, int w)
      : pb(PixelFormat::rgb222(), Rect(0, 0, w, int(strlen(text)) / w)) {
    memcpy(pb.getPixelsRW(pb.getRect(), nullptr), text, strlen(text));
  }
  std::string text() {
    const uint8_t* p = pb.getPixelsR(pb.getRect(), nullptr);
    return std::string(p, p + pb.width() * pb.height());
  }
  ManagedPixelBuffer pb;
};

// Records the tiles a destination receives.
class TileRecorder : public ManagedPixelBuffer {
public:
  TileRecorder() : ManagedPixelBuffer(PixelFormat::rgb222(), Rect(0, 0, 64, 64)) {}
  uint8_t* getPixelsRW(const Rect& r, int* stride) override {
    // Each request for writable pixels is noted and then passed on, so the copied pixels still
    // land in the buffer and can be checked too.
    tiles.push_back(r);
    return ManagedPixelBuffer::getPixelsRW(r, stride);
  }
  std::vector<Rect> tiles;
};

}  // namespace

TEST(CopyPixels, StridesAndEmpty) {
  const uint8_t src[] = {1, 2, 3, 9, 4, 5, 6, 9};
  uint8_t dst[6] = {};
  // A source stride of 4 for rows of 3 skips the 9 that ends each row; a destination stride of 0
  // packs the rows.
  copyPixels(src, dst, Point(3, 2), 1, 4, 0);
  EXPECT_EQ(0, memcmp(dst, "\1\2\3\4\5\6", 6));
  uint8_t untouched[2] = {7, 7};
  copyPixels(src, untouched, Point(0, 2), 1);
  EXPECT_EQ(7, untouched[0]);
}

// Orientation 1 is a quarter turn clockwise: the left column, read upwards, becomes the top row
// DA. Orientation 3 turns the other way, 2 is a half turn, 0 a plain copy.
TEST(CopyPixels, Rotation) {
  // ABC / DEF
  EXPECT_EQ("DAEBFC", str(rotated("ABCDEF", Point(2, 3), 1)));
  EXPECT_EQ("CFBEAD", str(rotated("ABCDEF", Point(2, 3), 3)));
  EXPECT_EQ("FEDCBA", str(rotated("ABCDEF", Point(3, 2), 2)));
  EXPECT_EQ("ABCDEF", str(rotated("ABCDEF", Point(3, 2), 0)));
}

TEST(CopyPixels, RotationWideAndOddPixels) {
  for (int bpp : {2, 3, 4}) {
    std::vector<uint8_t> src(size_t(6 * bpp)), dst(size_t(6 * bpp));
    for (size_t i = 0; i < src.size(); i++) src[i] = uint8_t(i);
    copyPixelsRotated(src.data(), dst.data(), Point(2, 3), bpp, 0, 0, 1);
    // destination 0,0 is source pixel 3 (D), 1,0 is source pixel 0 (A)
    EXPECT_EQ(0, memcmp(&dst[0], &src[size_t(3 * bpp)], size_t(bpp))) << bpp;
    EXPECT_EQ(0, memcmp(&dst[size_t(bpp)], &src[0], size_t(bpp))) << bpp;
  }
  uint8_t d[6] = {};
  // Five bytes per pixel is not supported, and the destination stays as it was.
  copyPixelsRotated("ABCDEF", d, Point(2, 3), 5, 0, 0, 1);
  EXPECT_EQ(0, d[0]);
}

// The rectangle names the destination, and each pixel p is read from p - delta. For 1,0 to 4,1
// moved by 1, copying left to right would smear to "1111"; the right result is "1123".
TEST(CopyRect, MovesWithinOneBuffer) {
  struct Case {
    const char* before;
    int w;
    Rect r;
    Point delta;
    const char* after;
  } cases[] = {
      {"1234", 4, Rect(1, 0, 4, 1), Point(1, 0), "1123"},
      {"1234", 4, Rect(0, 0, 3, 1), Point(-1, 0), "2344"},
      {"1234", 1, Rect(0, 1, 1, 4), Point(0, 1), "1123"},
      {"1234", 1, Rect(0, 0, 1, 3), Point(0, -1), "2344"},
      {"1234", 4, Rect(10, 10, 20, 20), Point(1, 0), "1234"},
      {"1234", 4, Rect(0, 0, 4, 1), Point(1, 0), "1123"},  // clipped so p - delta exists
  };
  for (const Case& c : cases) {
    Pixels8 p(c.before, c.w);
    copyRect(&p.pb, c.r, c.delta);
    EXPECT_EQ(c.after, p.text()) << c.before << " delta " << c.delta.x << "," << c.delta.y;
  }
}

TEST(CopyRegion, OrderSafeForOverlap) {
  // Two rectangles side by side in one band, moved right by 2: the right one must go first.
  Pixels8 p("abcdefgh", 8);
  // Column 4 is left out of the region, otherwise the two rectangles would merge into one and
  // there would be no order to test.
  Region two(Rect(2, 0, 4, 1));
  two.unite(Region(Rect(4 + 1, 0, 7, 1)));
  ASSERT_EQ(2, two.numRects());
  copyRegion(&p.pb, two, Point(2, 0));
  // 5,6 <- 3,4 (d e) before 2,3 <- 0,1 (a b) overwrites 3
  EXPECT_EQ("ababedeh", p.text());
}

TEST(CopyRegion, BandsBottomUpWhenMovingDown) {
  Pixels8 p("1234", 1);
  // The row between the two is left out to keep two bands. Rows 1 and 3 take rows 0 and 2, giving
  // "1133"; the move up takes rows 1 and 3, giving "2244".
  Region rgn(Rect(0, 1, 1, 2));
  rgn.unite(Region(Rect(0, 3, 1, 4)));
  ASSERT_EQ(2, rgn.numRects());
  copyRegion(&p.pb, rgn, Point(0, 1));
  EXPECT_EQ("1133", p.text());
  Pixels8 q("1234", 1);
  Region up(Rect(0, 0, 1, 1));
  up.unite(Region(Rect(0, 2, 1, 3)));
  copyRegion(&q.pb, up, Point(0, -1));
  EXPECT_EQ("2244", q.text());
}

TEST(CopyRegionFrom, Tiles) {
  ManagedPixelBuffer src(PixelFormat::rgb222(), Rect(0, 0, 64, 64));
  uint8_t* s = src.getPixelsRW(src.getRect(), nullptr);
  for (int i = 0; i < 64 * 64; i++) s[i] = uint8_t(i * 7);
  TileRecorder dst;
  // Destination 0,0 reads source 3,1. A 40 x 20 area in 16 x 16 tiles gives three columns and two
  // rows, visited row by row, with the last column cut to 8 wide and the last row to 4 high.
  copyRegionFrom(&src, Point(3, 1), &dst, Region(Rect(0, 0, 40, 20)), Point(16, 16));
  ASSERT_EQ(6u, dst.tiles.size());
  EXPECT_EQ(Rect(0, 0, 16, 16), dst.tiles[0]);
  EXPECT_EQ(Rect(32, 0, 40, 16), dst.tiles[2]);
  EXPECT_EQ(Rect(32, 16, 40, 20), dst.tiles[5]);
  EXPECT_EQ(s[3 + 1 * 64], dst.getPixelsR(Rect(0, 0, 1, 1), nullptr)[0]);
  EXPECT_EQ(s[(3 + 39) + (1 + 19) * 64], dst.getPixelsR(Rect(39, 19, 40, 20), nullptr)[0]);
  TileRecorder none;
  copyRegionFrom(&src, Point(0, 0), &none, Region(), Point(16, 16));
  EXPECT_TRUE(none.tiles.empty());
}
