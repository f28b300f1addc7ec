/*
 * Checks ScaledPixelBuffer, which renders a scaled copy of another buffer when asked to update,
 * and ScaledImageLoader, which scales an image while loading it. Both pass straight through when
 * there is nothing to convert. The sources are filled with a single colour, which stays the same
 * under scaling, so the tests can compare exact values and concentrate on which pixels were
 * touched. Pixels of a scaled buffer read as 0 until an update covers them, so updates have to
 * come before reads.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "ktutil/ScaledImageLoader.h"
#include "ktutil/ScaledPixelBuffer.h"
#include "rfb/Region.h"

using ktutil::ScaledImageLoader;
using ktutil::ScaledPixelBuffer;
using rfb::ManagedPixelBuffer;
using rfb::PixelFormat;
using rfb::Point;
using rfb::Rect;
using rfb::Region;

namespace {

class Source : public ManagedPixelBuffer {
public:
  Source(int w, int h, uint32_t v = 0x00FF00u)
      : ManagedPixelBuffer(PixelFormat::rgb888(), Rect(0, 0, w, h)) {
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) setPixel(Point(x, y), v);
  }
  // Keeps only the bounding box of the latest request, plus a count that shows whether a request
  // arrived at all.
  void updateRegion(const Region& r) override {
    updated = Rect(r.extents());
    updates++;
  }
  Rect updated;
  int updates = 0;
};

class Loader : public rfb::ImageLoader {
public:
  Loader(Point imageSize, uint32_t pixel) : size(imageSize), v(pixel) {}
  Point getSize() override { return size; }
  const PixelFormat& getPf() override { return PixelFormat::rgb888(); }
  void load(rfb::WritablePixelBuffer* pb, Point pos) override {
    loads++;
    // The cast is not checked, so load() may only be given a full-frame buffer.
    auto* fb = static_cast<rfb::FullFramePixelBuffer*>(pb);
    for (int y = 0; y < size.y; y++)
      for (int x = 0; x < size.x; x++) fb->setPixel(Point(pos.x + x, pos.y + y), v);
  }
  Point size;
  uint32_t v;
  int loads = 0;
};

// Copies 4 bytes, so it suits 32 bit formats only. Going through memcpy avoids any demand on
// alignment.
uint32_t pixelAt(const rfb::PixelBuffer& pb, int x, int y) {
  uint32_t v;
  const uint8_t* p = pb.getPixelsR(Rect(x, y, x + 1, y + 1), nullptr);
  memcpy(&v, p, 4);
  return v;
}

}  // namespace

TEST(ScaledPixelBuffer, PassesThroughAtSameSizeAndFormat) {
  Source src(4, 4);
  ScaledPixelBuffer sb(&src, Point(4, 4), false);
  EXPECT_TRUE(sb.isPassingThrough());
  // Equal addresses prove that the source's own memory is handed out, not a copy.
  EXPECT_EQ(src.getPixelsR(Rect(1, 1, 2, 2), nullptr), sb.getPixelsR(Rect(1, 1, 2, 2), nullptr));
  // The new size ends the passing through, and the scaled pixels must then be rendered before they
  // mean anything.
  sb.setSize(Point(2, 2));
  EXPECT_FALSE(sb.isPassingThrough());
  EXPECT_EQ(0u, pixelAt(sb, 0, 0));  // nothing rendered yet
  sb.updateAll();
  EXPECT_EQ(0x00FF00u, pixelAt(sb, 1, 1));
}

TEST(ScaledPixelBuffer, UpdatesOnlyTheMappedBox) {
  Source src(30, 30, 0x123456);
  ScaledPixelBuffer sb(&src, Point(10, 10), false);
  sb.updateRegion(Region(Rect(3, 3, 5, 5)));
  // The scale is 30 / 10 = 3, so the box from 3 to 5 needs source pixels 9 to 15. The rest of the
  // scaled buffer must stay 0.
  EXPECT_EQ(Rect(9, 9, 15, 15), src.updated);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++)
      EXPECT_EQ(x >= 3 && x < 5 && y >= 3 && y < 5 ? 0x123456u : 0u, pixelAt(sb, x, y))
          << x << "," << y;
  Source small(2, 2);
  ScaledPixelBuffer up(&small, Point(3, 3), false);
  up.updateRegion(Region(Rect(1, 1, 2, 2)));
  // Pixel 1 of 3 covers 0.67 to 1.33 in a source of 2, which is widened to whole pixels, 0 to 2.
  EXPECT_EQ(Rect(0, 0, 2, 2), small.updated);
  up.updateRegion(Region());
  // An empty region must not reach the source, so the count stays at the one update made before.
  EXPECT_EQ(1, small.updates);
}

TEST(ScaledPixelBuffer, ZeroSizeTakesSourceSize) {
  Source src(5, 3);
  ScaledPixelBuffer sb(&src, Point(0, 0), true);
  EXPECT_EQ(Rect(0, 0, 5, 3), sb.getRect());
  EXPECT_TRUE(sb.isPassingThrough());
}

TEST(ScaledPixelBuffer, FormatChangeRenders) {
  Source src(2, 2, 0xFF0000);
  ScaledPixelBuffer sb(&src, Point(2, 2), false);
  // The size still matches, but a different format alone is enough to require rendering. Full red
  // then fills the top five of 16 bits, 0xF800.
  sb.setPF(PixelFormat::rgb565(), nullptr);
  EXPECT_FALSE(sb.isPassingThrough());
  sb.updateAll();
  uint16_t v;
  memcpy(&v, sb.getPixelsR(Rect(0, 0, 1, 1), nullptr), 2);
  EXPECT_EQ(0xF800, v);
}

TEST(ScaledImageLoader, PassThroughAndPlacement) {
  Loader same(Point(2, 2), 7);
  ScaledImageLoader pass(&same, Point(2, 2));
  ManagedPixelBuffer pb(PixelFormat::rgb888(), Rect(0, 0, 8, 6));
  // Marks the whole buffer, so that a write outside the image's place shows up.
  memset(pb.getPixelsRW(pb.getRect(), nullptr), 0xAB, size_t(pb.sizeBytes()));
  pass.load(&pb, Point(0, 0));
  EXPECT_EQ(7u, pb.getPixel(Point(1, 1)));
  EXPECT_EQ(1, same.loads);
  Loader src(Point(2, 2), 0x00F000);
  ScaledImageLoader scaled(&src, Point(3, 3));
  scaled.load(&pb, Point(4, 2));
  for (int y = 0; y < 6; y++)
    for (int x = 2; x < 8; x++) {
      bool inside = x >= 4 && x < 7 && y >= 2 && y < 5;
      EXPECT_EQ(inside ? 0x00F000u : 0xABABABABu, pb.getPixel(Point(x, y))) << x << "," << y;
    }
}

// Loading at the image's own size must go directly to the loader, whatever its pixel format. The
// buffer is created with that same format, so no conversion is involved.
TEST(ScaledImageLoader, PassThroughNeedsNoKernel) {
  struct AlphaLoader : Loader {
    AlphaLoader() : Loader(Point(1, 1), 5) {}
    const PixelFormat& getPf() override {
      static PixelFormat pf(24, 32, false, true, 255, 255, 255, 16, 8, 0, 24, 255);
      return pf;
    }
  } il;
  ManagedPixelBuffer pb(il.getPf(), Rect(0, 0, 1, 1));
  ScaledImageLoader(&il, Point(1, 1)).load(&pb, Point(0, 0));
  EXPECT_EQ(1, il.loads);
}

TEST(ScaledPixelBuffer, ScaledSourceRendersItsPartFirst) {
  Source src(40, 40, 0x445566);
  ScaledPixelBuffer inner(&src, Point(20, 20), false);
  ScaledPixelBuffer outer(&inner, Point(10, 10), false);
  // The request travels down the chain: 0 to 5 here becomes 0 to 10 in the inner buffer and 0 to
  // 20 in the source. The inner part has to be rendered before the outer one reads it, or the
  // outer pixels would come out as 0.
  outer.updateRegion(Region(Rect(0, 0, 5, 5)));
  EXPECT_EQ(Rect(0, 0, 20, 20), src.updated);  // inner box 0,0-10,10 mapped into the source
  EXPECT_EQ(0x445566u, pixelAt(inner, 9, 9));
  EXPECT_EQ(0u, pixelAt(inner, 10, 10));
  EXPECT_EQ(0x445566u, pixelAt(outer, 4, 4));
  EXPECT_EQ(0u, pixelAt(outer, 5, 5));
}
