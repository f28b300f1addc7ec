// Pixel buffers as NSImages, and the named-image cache.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <string>
#include <vector>

#include "testing/LogCapture.h"
#include "plat/LogSrc.h"
#include "plat/backingScale.h"
#include "plat/resource.h"
#include "rfb/ManagedPixelBuffer.h"
#include "testing/gui/GuiCapture.h"
#include "testing/gui/TestWindow.h"
#include "ui/ImageRepPixelBuffer.h"
#include "ui/NamedImageMac.h"

using kttest::LogCapture;

using rfb::Point;

namespace {

const char* const kLogSource = "NamedImagePixelBuffer";

// Red, green, blue, alpha of pixel i of the test pattern (premultiplied: no channel
// above alpha; opaque where opaque is set).
void patternPixel(int i, bool opaque, unsigned char out[4]) {
  unsigned char a = opaque ? 255 : (unsigned char)(64 + (i * 37) % 192);
  out[0] = (unsigned char)((i * 53) % (a + 1));
  out[1] = (unsigned char)((i * 29 + 7) % (a + 1));
  out[2] = (unsigned char)((i * 11 + 3) % (a + 1));
  out[3] = a;
}

// A buffer in the decoders' format (bytes blue, green, red, alpha).
std::unique_ptr<rfb::ManagedPixelBuffer> patternBuffer(int w, int h, bool opaque) {
  auto pb = std::make_unique<rfb::ManagedPixelBuffer>(rfb::PixelFormat::argb8888LE(),
                                                      rfb::Rect(5, 7, 5 + w, 7 + h));
  int stride = 0;
  uint8_t* p = pb->getPixelsRW(pb->getRect(), &stride);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char c[4];
      patternPixel(y * w + x, opaque, c);
      uint8_t* q = p + (size_t(y) * stride + x) * 4;
      q[0] = c[2];
      q[1] = c[1];
      q[2] = c[0];
      q[3] = c[3];
    }
  return pb;
}

NSBitmapImageRep* bitmapOf(NSImage* image) {
  NSArray* reps = [image representations];
  if ([reps count] != 1) return nil;
  id rep = [reps objectAtIndex:0];
  return [rep isKindOfClass:[NSBitmapImageRep class]] ? rep : nil;
}

class ScaleGuard {
public:
  explicit ScaleGuard(int scale) { plat::backingScale = scale; }
  ~ScaleGuard() { plat::backingScale = 1; }
};

// Named images under names unique to each test and each run of it: resources and
// the image cache live for the process, and so do the bytes the resources point to.
// Log lines are captured whether or not an earlier test ran the loop, which
// marks logging configured.
class NamedImageMacTest : public testing::Test {
protected:
  NamedImageMacTest()
      : base_(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
              std::to_string(nextRun())) {
    plat::LogSrc::configure();
    [[NSUserDefaults standardUserDefaults] removeObjectForKey:@"AppleInterfaceStyle"];
  }
  ~NamedImageMacTest() override {
    [[NSUserDefaults standardUserDefaults] removeObjectForKey:@"AppleInterfaceStyle"];
  }

  void addImage(const std::string& suffix, int w, int h) {
    kttest::Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(size_t(w) * h * 4, 255);
    static std::deque<std::vector<unsigned char>>* files =
        new std::deque<std::vector<unsigned char>>();
    files->push_back(kttest::encodePng(image));
    plat::addResource((base_ + suffix + ".png").c_str(), int(files->back().size()),
                      files->back().data());
  }
  std::shared_ptr<ui::NamedImageMac> get(Point size, const std::string& suffix = "") {
    std::shared_ptr<ui::NamedImageMac> out;
    ui::NamedImageMac::get(out, (base_ + suffix).c_str(), size);
    return out;
  }
  size_t entries(const std::string& suffix = "") const {
    return ui::NamedImageMac::cache().count((base_ + suffix).c_str());
  }
  size_t logged() const { return log_.lines.size(); }
  void discardLog() { log_.lines.clear(); }

  kttest::LogCapture log_{{kLogSource}};

  static int nextRun() {
    static int run = 0;
    return run++;
  }

  std::string base_;
};

}  // namespace

TEST(ImageBridge, PixelBufferRoundTripsThroughNSImagePixelForPixel) {
  const int w = 7, h = 5;
  auto source = patternBuffer(w, h, false);
  NSImage* image = ui::nsImageFromPixelBuffer(*source, Point(0, 0));
  EXPECT_EQ(w, (int)[image size].width);
  EXPECT_EQ(h, (int)[image size].height);
  NSBitmapImageRep* rep = bitmapOf(image);
  ASSERT_NE(nil, rep);
  ASSERT_EQ(w, (int)[rep pixelsWide]);
  ASSERT_EQ(h, (int)[rep pixelsHigh]);
  const unsigned char* bytes = [rep bitmapData];
  for (int i = 0; i < w * h; ++i) {
    unsigned char expected[4];
    patternPixel(i, false, expected);
    for (int c = 0; c < 4; ++c) ASSERT_EQ(expected[c], bytes[i * 4 + c]) << "pixel " << i;
  }
}

TEST(ImageBridge, AppKitDrawsTheCopiedPixels) {
  const int w = 6, h = 4;
  auto source = patternBuffer(w, h, true);
  NSImage* image = ui::nsImageFromPixelBuffer(*source, Point(0, 0));
  NSWindow* window = kttest::makeWindow(NSMakeRect(0, 0, w, h));
  NSImageView* view = [[[NSImageView alloc] initWithFrame:NSMakeRect(0, 0, w, h)] autorelease];
  [view setImageScaling:NSImageScaleNone];
  [view setImageFrameStyle:NSImageFrameNone];
  [view setImage:image];
  [window setContentView:view];
  kttest::Image drawn = kttest::captureView(view);
  ASSERT_EQ(w, drawn.width);
  ASSERT_EQ(h, drawn.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char expected[4];
      patternPixel(y * w + x, true, expected);
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(expected[c], drawn.at(x, y)[c]) << x << "," << y << " channel " << c;
    }
  kttest::closeWindow(window);
}

TEST(ImageBridge, PointSizeFollowsTheBackingScale) {
  ScaleGuard scale(2);
  ui::ImageRepPixelBuffer odd(rfb::Rect(0, 0, 33, 33));
  EXPECT_EQ(16, (int)[odd.nsImage(Point(0, 0)) size].width);
  EXPECT_EQ(16, (int)[odd.nsImage(Point(0, 0)) size].height);
  EXPECT_EQ(40, (int)[odd.nsImage(Point(40, 30)) size].width);
  EXPECT_EQ(30, (int)[odd.nsImage(Point(40, 30)) size].height);
  EXPECT_EQ(rfb::PixelFormat::abgr8888LE().bpp, odd.getPf().bpp);
  EXPECT_EQ(33, odd.getStride());
}

TEST(ImageBridge, ResizingKeepsPixelsOnlyWhenAsked) {
  ui::ImageRepPixelBuffer pb(rfb::Rect(0, 0, 2, 2));
  const uint32_t kept = 0x11223344u;
  pb.setPixel(Point(1, 1), kept);
  pb.setPreserve(true);
  pb.setSize(Point(4, 3));
  EXPECT_EQ(4, pb.width());
  EXPECT_EQ(3, pb.height());
  EXPECT_EQ(4, pb.getStride());
  EXPECT_EQ(kept, pb.getPixel(Point(1, 1)));
  pb.setSize(Point(1, 1));  // shrinking clips the kept pixels
  EXPECT_EQ(1, pb.width());
  pb.setSize(Point(0, 0));
  EXPECT_TRUE(pb.getRect().isEmpty());
  EXPECT_EQ(0, (int)[pb.nsImage(Point(0, 0)) size].width);
}

TEST_F(NamedImageMacTest, MissingImageIsCachedOnceAndLoggedOnce) {
  for (Point size : {Point(0, 0), Point(16, 16)}) {
    discardLog();
    std::shared_ptr<ui::NamedImageMac> first = get(size);
    ASSERT_NE(nil, first->image());
    EXPECT_EQ(Point(0, 0), first->size());
    const size_t afterFirst = entries();
    EXPECT_EQ(1u, logged());
    discardLog();
    std::shared_ptr<ui::NamedImageMac> again = get(size);
    EXPECT_EQ(first.get(), again.get()) << size.x;
    EXPECT_EQ(afterFirst, entries()) << size.x;
    EXPECT_EQ(0u, logged()) << size.x;
  }
}

TEST_F(NamedImageMacTest, NaturalSizeAndExplicitSizesShareEntries) {
  addImage("", 16, 16);
  auto natural = get(Point(0, 0));
  EXPECT_EQ(Point(16, 16), natural->size());
  EXPECT_EQ(natural.get(), get(Point(16, 16)).get());
  auto small = get(Point(8, 8));
  EXPECT_NE(natural.get(), small.get());
  EXPECT_EQ(Point(8, 8), small->size());
  EXPECT_EQ(small.get(), get(Point(8, 8)).get());
  EXPECT_EQ(2u, entries());
}

TEST_F(NamedImageMacTest, DoubleBackingScaleDecodesTwiceThePixels) {
  addImage("", 16, 16);
  ScaleGuard scale(2);
  auto image = get(Point(16, 16));
  EXPECT_EQ(Point(16, 16), image->size());
  NSBitmapImageRep* rep = bitmapOf(image->image());
  ASSERT_NE(nil, rep);
  EXPECT_EQ(32, (int)[rep pixelsWide]);
  EXPECT_EQ(32, (int)[rep pixelsHigh]);
}

TEST_F(NamedImageMacTest, DarkThemePrefersThePresentDarkVariant) {
  addImage("", 8, 8);
  [[NSUserDefaults standardUserDefaults] setObject:@"Dark" forKey:@"AppleInterfaceStyle"];
  auto plain = get(Point(8, 8));
  EXPECT_EQ(Point(8, 8), plain->size());
  EXPECT_EQ(plain.get(), get(Point(8, 8), "").get());
  EXPECT_EQ(0u, logged());  // the missing dark variant is not reported

  addImage("_darkbg", 4, 4);
  auto dark = get(Point(4, 4));
  EXPECT_EQ(dark.get(), get(Point(4, 4)).get());
  EXPECT_NE(plain.get(), dark.get());
  std::shared_ptr<ui::NamedImageMac> direct;
  ui::NamedImageMac::cached(direct, (base_ + "_darkbg").c_str(), Point(4, 4), false);
  EXPECT_EQ(direct.get(), dark.get());
}
