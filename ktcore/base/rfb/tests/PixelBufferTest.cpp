/*
 * Checks rectangles, pixel buffers, windows onto them and regions. Buffers are filled with a
 * number made from each pixel's coordinates, so one value read back tells where it came from. The
 * tests fix the rules callers rely on: how a rectangle maps to an address, which sizes are
 * refused, and who owns the pixel array through resizing, taking and adopting. Requests outside a
 * buffer end the process, while sizes too large to allocate throw an exception.
 */
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plat/Exception.h"
#include "rfb/ManagedPixelBuffer.h"
#include "rfb/Region.h"
#include "rfb/SubPixelBuffer.h"

using namespace rfb;

namespace {

const PixelFormat& pf32() { return PixelFormat::rgb888(); }

// A 32 bpp buffer whose pixel x,y holds 100 * y + x.
void fillNumbered(ManagedPixelBuffer& pb) {
  // With x below 100 the value names its pixel: 706 is x 6, y 7.
  const Rect& r = pb.getRect();
  for (int y = r.tl.y; y < r.br.y; y++)
    for (int x = r.tl.x; x < r.br.x; x++) pb.setPixel(Point(x, y), uint32_t(100 * y + x));
}

class RecordingBuffer : public ManagedPixelBuffer {
public:
  RecordingBuffer(const Rect& r) : ManagedPixelBuffer(pf32(), r) {}
  // Keeps what the last call reported, so updateAll() can be checked without a real consumer.
  void updateRegion(const Region& region) override {
    extents = region.extents();
    empty = region.isEmpty();
  }
  RgnRect extents;
  bool empty = false;
};

}  // namespace

TEST(RectTest, ClipAndPrint) {
  Rect a(0, 0, 10, 10), b(20, 30, 40, 50);
  Rect c = a.intersect(b);
  // The corners first come out as 20,30 and 10,10, so the result would have a negative size if tl
  // were not lowered.
  EXPECT_TRUE(c.isEmpty());
  EXPECT_EQ(Rect(20, 30, 10, 10).br, c.br);
  EXPECT_EQ(Point(10, 10), c.tl);  // lowered to br: empty at the crossing point
  EXPECT_EQ(Rect(5, 5, 10, 10), a.intersect(Rect(5, 5, 20, 20)));
  char buf[Rect::printSize] = "junk";
  // The returned text does not keep what the buffer held before.
  EXPECT_STREQ("-1,2 to 3,4", Rect(-1, 2, 3, 4).print(buf));
}

TEST(PixelBufferTest, GetPixelsRWAddressing) {
  uint8_t mem[4 * 8 * 8];
  FullFramePixelBuffer pb(pf32(), Rect(10, 20, 18, 28), nullptr, mem, 8);
  int stride = -1;
  EXPECT_EQ(nullptr, pb.getPixelsRW(Rect(12, 22, 12, 25), &stride));
  EXPECT_EQ(8, stride);  // reported also for an empty rectangle
  EXPECT_EQ(mem, pb.getPixelsRW(pb.getRect(), &stride));
  // Pixel 11,21 lies one right of and one below the origin 10,20: one pixel plus a row of 8, times
  // 4 bytes. The stride pointer may be null.
  EXPECT_EQ(mem + (1 + 8) * 4, pb.getPixelsRW(Rect(11, 21, 12, 22), nullptr));
}

TEST(PixelBufferDeathTest, OutOfBoundsAborts) {
  uint8_t mem[4 * 5 * 5];
  FullFramePixelBuffer pb(pf32(), Rect(0, 0, 5, 5), nullptr, mem);
  EXPECT_DEATH(pb.getPixelsRW(Rect(0, 0, 10, 10), nullptr),
               "getPixelsRW out of bounds: 0,0 to 10,10 outside 0,0 to 5,5");
  // The window has its own origin, so its limits in the message are 0,0 to 2,2 and not the 1,1 to
  // 3,3 of the source.
  SubPixelBuffer sub(&pb, Rect(1, 1, 3, 3), true);
  EXPECT_DEATH(sub.getPixelsR(Rect(0, 0, 3, 3), nullptr),
               "getPixelsR out of bounds: 0,0 to 3,3 outside 0,0 to 2,2");
}

TEST(PixelBufferTest, WritableWindowSharesPixels) {
  ManagedPixelBuffer src(pf32(), Rect(0, 0, 8, 8));
  fillNumbered(src);
  // The window is clipped to the source, leaving 6,6 to 8,8, and renumbered from 0,0. It has no
  // pixels of its own: writing 1,1 changes source pixel 7,7.
  FullFramePixelBuffer win(&src, Rect(6, 6, 10, 10));
  EXPECT_EQ(Rect(0, 0, 2, 2), win.getRect());
  EXPECT_EQ(606u, win.getPixel(Point(0, 0)));
  win.setPixel(Point(1, 1), 7);
  EXPECT_EQ(7u, src.getPixel(Point(7, 7)));
}

TEST(PixelBufferTest, PutAndGetImage) {
  ManagedPixelBuffer pb(pf32(), Rect(0, 0, 4, 4));
  memset(pb.getPixelsRW(pb.getRect(), nullptr), 0, 64);
  // A 3x2 image placed partly outside: only the part inside is written.
  uint32_t img[6] = {1, 2, 3, 4, 5, 6};
  // The image starts one column left of the buffer, so its first pixel is skipped and x = 0 gets
  // the second. Its second row falls on y = 4, below the buffer.
  pb.putImage(Rect(-1, 3, 2, 5), img, 0);
  EXPECT_EQ(2u, pb.getPixel(Point(0, 3)));
  EXPECT_EQ(3u, pb.getPixel(Point(1, 3)));
  EXPECT_EQ(0u, pb.getPixel(Point(2, 3)));
  uint32_t out[4] = {9, 9, 9, 9};
  // A stride of 3 for a rectangle 2 wide leaves a gap in the output, which must not be written.
  pb.getImage(out, Rect(0, 3, 2, 4), 3);
  EXPECT_EQ(2u, out[0]);
  EXPECT_EQ(3u, out[1]);
  EXPECT_EQ(9u, out[2]);
}

TEST(ManagedPixelBufferTest, ResizePreservesOrClears) {
  for (bool preserve : {true, false}) {
    ManagedPixelBuffer pb(pf32(), Rect(0, 0, 4, 4));
    pb.setPreserve(preserve);
    fillNumbered(pb);
    // Both sizes hold 16 pixels, so the array could stay, yet kept pixels must move because rows
    // shrink from 4 to 2. Pixel 1,3 goes from index 13 to index 7. Rows 4 to 7 are new and must be
    // zero.
    pb.setSize(Point(2, 8));
    ASSERT_EQ(Rect(0, 0, 2, 8), pb.getRect());
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 2; x++) {
        uint32_t want = preserve && y < 4 ? uint32_t(100 * y + x) : 0;
        EXPECT_EQ(want, pb.getPixel(Point(x, y))) << x << "," << y << " preserve " << preserve;
      }
  }
}

TEST(ManagedPixelBufferTest, SameSizeKeepsPixels) {
  ManagedPixelBuffer pb(pf32(), Rect(3, 3, 7, 7));
  fillNumbered(pb);
  const uint8_t* before = pb.getPixelsR(pb.getRect(), nullptr);
  // An unchanged size must neither move nor clear the array, even with an origin other than 0,0.
  pb.setSize(Point(4, 4));
  EXPECT_EQ(before, pb.getPixelsR(pb.getRect(), nullptr));
  EXPECT_EQ(505u, pb.getPixel(Point(5, 5)));
}

TEST(ManagedPixelBufferTest, FormatChangeKeepsAndZeroesArray) {
  ManagedPixelBuffer pb(pf32(), Rect(0, 0, 4, 4));
  fillNumbered(pb);
  const uint8_t* before = pb.getPixelsR(pb.getRect(), nullptr);
  pb.setPF(PixelFormat::rgb222());
  // One byte per pixel would need only 16 bytes, but the array keeps its 64, and all of them are
  // cleared since old values mean nothing in the new format.
  EXPECT_EQ(64, pb.capacity());
  EXPECT_EQ(before, pb.getPixelsR(pb.getRect(), nullptr));
  for (int i = 0; i < 64; i++) EXPECT_EQ(0, before[i]);
}

TEST(ManagedPixelBufferTest, TakeAndAdoptData) {
  ManagedPixelBuffer pb(pf32(), Rect(2, 2, 4, 4));
  // The caller now owns the array. The buffer keeps its top left corner but has no pixels until
  // adoptData() hands the array back along with its capacity and ownership.
  uint8_t* d = pb.takeData();
  EXPECT_TRUE(pb.getRect().isEmpty());
  EXPECT_EQ(Point(2, 2), pb.getRect().tl);
  EXPECT_EQ(0, pb.capacity());
  pb.adoptData(d, 16, Rect(0, 0, 2, 2));
  EXPECT_EQ(2, pb.getStride());
  pb.adoptData(d, 16);  // the held array again: kept, not freed
  EXPECT_EQ(16, pb.capacity());
}

TEST(ManagedPixelBufferDeathTest, AdoptTooSmallAborts) {
  // The expected message is a regular expression, hence the escaped parentheses.
  ManagedPixelBuffer pb;
  // The default format has one byte per pixel: 2 x 2 pixels need 4 bytes.
  EXPECT_DEATH(pb.adoptData(new uint8_t[3], 3, Rect(0, 0, 2, 2)), "capacity_ >= sizeBytes\\(\\)");
}

TEST(ManagedPixelBufferDeathTest, OutsideRegionRangeAborts) {
  // Region coordinates end at 32767, so 40000 does not survive the conversion to a region
  // rectangle and back, and the constructor aborts.
  EXPECT_DEATH(ManagedPixelBuffer(pf32(), Rect(0, 0, 40000, 1)),
               "Rect\\(RgnRect\\(rect\\)\\) == rect");
}

TEST(ManagedPixelBufferTest, ZeroSizeOutsideRangeIsFine) {
  // Without any pixels the range check does not apply and nothing is allocated.
  ManagedPixelBuffer pb(pf32(), Rect(0, 0, 0, 40000));
  EXPECT_EQ(0, pb.capacity());
}

TEST(ManagedPixelBufferTest, HugeBufferFailsWithException) {
  // 30000 x 30000 x 4 bytes overflows 32 bits; it must not wrap into a small array.
  ManagedPixelBuffer pb(pf32(), Rect(0, 0, 2, 2));
  try {
    // The size is 3,600,000,000 bytes, above the signed 32-bit limit of 2,147,483,647.
    pb.setSize(Point(30000, 30000));
    FAIL() << "no exception";
  } catch (const plat::Exception& e) {
    EXPECT_THAT(e.str(), testing::HasSubstr("Pixel buffer too large: 30000x30000"));
  }
  // A failed resize also gives up the old 2 x 2 pixels: the buffer ends up empty but usable, with
  // rectangle and capacity in agreement.
  EXPECT_TRUE(pb.getRect().isEmpty());
  EXPECT_EQ(0, pb.capacity());
  // All coordinates are within the region range here, so the size check is what refuses the 60000
  // x 60000 pixels.
  EXPECT_THROW(ManagedPixelBuffer(pf32(), Rect(-30000, -30000, 30000, 30000)), plat::Exception);
}

TEST(ManagedPixelBufferTest, FailedFormatChangeKeepsOldFormat) {
  // 23200 x 23200 bytes fit at 8 bpp; at 32 bpp they exceed 32 bits. The array is left
  // untouched, so this costs address space only.
  const int side = 23200;
  ManagedPixelBuffer pb(PixelFormat::pal8(), Rect(0, 0, side, side));
  const int capacity = pb.capacity();
  // 23200 * 23200 * 4 is 2,152,960,000, just over the signed limit. Unlike a failed resize, a
  // failed format change leaves format and array alone, so the capacity still covers the pixels.
  EXPECT_THROW(pb.setPF(pf32()), plat::Exception);
  EXPECT_TRUE(pb.getPf().equal(PixelFormat::pal8()));
  EXPECT_EQ(capacity, pb.capacity());
  EXPECT_GE(int64_t(pb.capacity()), pb.sizeBytes());
}

TEST(SubPixelBufferTest, Windows) {
  ManagedPixelBuffer src(pf32(), Rect(0, 0, 8, 8));
  fillNumbered(src);
  // The last argument decides the coordinates: true renumbers the window from 0,0, false keeps
  // those of the source. Both are clipped to the source at 8,8.
  SubPixelBuffer off(&src, Rect(5, 5, 10, 10), true);
  EXPECT_EQ(Rect(0, 0, 3, 3), off.getRect());
  uint32_t v;
  off.getImage(&v, Rect(0, 0, 1, 1));
  EXPECT_EQ(505u, v);
  SubPixelBuffer own(&src, Rect(5, 5, 10, 10), false);
  EXPECT_EQ(Rect(5, 5, 8, 8), own.getRect());
  own.getImage(&v, Rect(6, 7, 7, 8));
  EXPECT_EQ(706u, v);
  int stride = -1;
  EXPECT_EQ(nullptr, own.getPixelsR(Rect(6, 6, 6, 6), &stride));
  // An empty rectangle leaves the stride unset here, whereas FullFramePixelBuffer::getPixelsRW
  // reports it.
  EXPECT_EQ(-1, stride);
}

TEST(PixelBufferTest, UpdateAllClampsToRegionRange) {
  RecordingBuffer pb(Rect(0, 0, 4, 4));
  pb.updateAll();
  EXPECT_EQ(4, pb.extents.x2);
  // Only the rectangle matters here, so no array is needed for it.
  struct Big : PixelBuffer {
    Big() : PixelBuffer(PixelFormat::rgb888(), Rect(0, 0, 70000, 10), nullptr) {}
    const uint8_t* getPixelsR(const Rect&, int*) const override { return nullptr; }
    void updateRegion(const Region& r) override { seen = r.extents(); }
    RgnRect seen;
  } big;
  // A width of 70000 does not fit a region, so the update is cut to 32767.
  big.updateAll();
  EXPECT_EQ(Rect(0, 0, 32767, 10), Rect(big.seen));
}

// Rectangles are listed from top to bottom and, within a band, from left to right, whatever order
// they were added in: the one added last comes first here. The extents are the box around all of
// them.
TEST(RegionTest, BandsAndExtents) {
  Region empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(0, empty.numRects());
  EXPECT_TRUE(Region(Rect(5, 5, 5, 9)).isEmpty());
  Region r(Rect(0, 10, 4, 12));
  r.unite(Region(Rect(8, 10, 10, 12)));
  r.unite(Region(Rect(2, 0, 6, 2)));
  ASSERT_EQ(3, r.numRects());
  EXPECT_EQ(Rect(2, 0, 6, 2), Rect(r.rect(0)));
  EXPECT_EQ(Rect(0, 10, 4, 12), Rect(r.rect(1)));
  EXPECT_EQ(Rect(8, 10, 10, 12), Rect(r.rect(2)));
  EXPECT_EQ(Rect(0, 0, 10, 12), Rect(r.extents()));
  Region copy(r);
  EXPECT_EQ(3, copy.numRects());
}
