// Programming errors in the imaging adapters end the process with the check that caught
// them, rather than reading through a null source or decoding into the wrong layout.
#include <gtest/gtest.h>

#include <vector>

#include "ktutil/PngFile.h"
#include "ktutil/ScaledImageLoader.h"
#include "ktutil/ScaledPixelBuffer.h"
#include "ktutil/Scaler.h"
#include "pngMaker.h"
#include "rfb/ManagedPixelBuffer.h"

using rfb::ManagedPixelBuffer;
using rfb::PixelFormat;
using rfb::Point;
using rfb::Rect;

namespace {

// A source with a fixed size and format. load can stay empty because the format check is expected
// to end the process.
class FixedLoader : public rfb::ImageLoader {
public:
  Point getSize() override { return Point(2, 2); }
  const PixelFormat& getPf() override { return PixelFormat::rgb888(); }
  void load(rfb::WritablePixelBuffer*, Point) override {}
};

}  // namespace

// Each case runs in a child process that must die. check is a regular expression matched against
// its error output, which is why the parentheses are escaped.
TEST(ImagingChecksDeathTest, FailedChecksAbort) {
  struct Case {
    const char* name;
    void (*run)();
    const char* check;
  } cases[] = {
      {"scaled buffer without source",
       [] {
         ktutil::ScaledPixelBuffer sb(nullptr, Point(2, 2), false);
         sb.getPixelsR(Rect(0, 0, 1, 1), nullptr);
       },
       "Assertion 'pb' failed"},
      {"scaled loader into another format",
       [] {
         FixedLoader il;
         // The buffer has room for the 3 x 3 result, so only the format, rgb565 against the
         // loader's rgb888, is wrong.
         ManagedPixelBuffer pb(PixelFormat::rgb565(), Rect(0, 0, 4, 4));
         ktutil::ScaledImageLoader(&il, Point(3, 3)).load(&pb, Point(0, 0));
       },
       "pb->getPf\\(\\).equal\\(il->getPf\\(\\)\\)"},
      {"PNG into another format",
       [] {
         std::vector<uint8_t> png = pngtest::patternPng(2, 2, true);
         ktutil::PngFile f(int(png.size()), png.data(), true, "img");
         // The size agrees with the 2 x 2 image; the pixel format is the one thing that differs.
         ManagedPixelBuffer pb(PixelFormat::rgb888LE(), Rect(0, 0, 2, 2));
         f.load(&pb, Point(0, 0));
       },
       "pb->getPf\\(\\).equal\\(pf\\)"},
      {"scaler over an empty source",
       [] {
         // Zero width with a height of 4, so that the check on x is the one that fires.
         ManagedPixelBuffer src(PixelFormat::rgb888(), Rect(0, 0, 0, 4));
         ktutil::Scaler s;
         s.setDstFormat(PixelFormat::rgb565(), nullptr);
         s.setDstSize(Point(2, 2));
         s.setSource(&src, false);
         uint16_t px[4];
         s.getImage(px, Rect(0, 0, 2, 2), 0);
       },
       "coords_.srcSz.x > 0"},
      {"pixel size beyond 32 bits",
       [] {
         PixelFormat wide = PixelFormat::rgb888();
         // Only the copy is altered, and the destination format stays valid, so the failure must
         // name the source index.
         wide.bpp = 40;
         ktutil::Scaler::findKernel(wide, PixelFormat::rgb888());
       },
       "srcIdx >= 0 && srcIdx <= 3"},
  };
  for (const Case& c : cases) EXPECT_DEATH(c.run(), c.check) << c.name;
}
