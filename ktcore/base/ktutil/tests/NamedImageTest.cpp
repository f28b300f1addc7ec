/*
 * Checks how getNamedImage turns a name, a requested size and the screen density into pixels:
 * which file it picks, when it scales, what it logs and what it caches. A test registers PNG files
 * under the fixture's base name, calls get(), then looks at the size, at a pixel whose colour
 * tells which file was used, and at logged(). The image cache, the log, the density and the dark
 * setting are shared by the process, so the fixture resets them around each test. Where a test
 * adds a better file for a request that has already succeeded, it must clear the cache first.
 */
#include <climits>

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "ktutil/NamedImagePixelBuffer.h"
#include "plat/Color.h"
#include "plat/LogDestMem.h"
#include "plat/backingScale.h"
#include "plat/displayParams.h"
#include "plat/resource.h"
#include "pngMaker.h"

using ktutil::NamedImagePixelBuffer;
using rfb::Point;

namespace {

const int testPriority = 40;

// Offers no colours of its own, so the dark flag is the one thing a test can change through it.
class TestColors : public plat::SysColors {
public:
  bool getColor(const char*, plat::Color&) override { return false; }
  bool isDark() override { return dark; }
  bool dark = false;
};

// The first call creates the object and installs it, and later calls return the same one. It is
// never deleted, so the pointer held by plat stays valid until the process ends.
TestColors& colors() {
  static TestColors* c = [] {
    auto* t = new TestColors;
    plat::setSysColors(t);
    return t;
  }();
  return *c;
}

// Images are registered under names unique to each test and each run of it, since
// resources stay for the life of the process; so do their bytes, which the
// resource store does not copy.
class NamedImageTest : public testing::Test {
protected:
  // State is cleared here as well as in the destructor, because earlier tests outside this fixture
  // may have left images or log lines behind. The counter gives names such as "MissingImage_0" and
  // keeps them apart when the tests are repeated in one process.
  NamedImageTest() {
    ktutil::namedImageCache.clear();
    plat::LogDestMem::instance().discard(INT_MAX);
    colors().dark = false;
    plat::backingScale = 1;
    static int run = 0;
    base = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(run++);
  }
  ~NamedImageTest() override {
    plat::ppmm.unsetParam(testPriority, false);
    plat::backingScale = 1;
    colors().dark = false;
    ktutil::namedImageCache.clear();
  }

  // The plain files are drawn for 4 pixels per mm at scale 1. A 16 pixel image therefore becomes
  // 20 at 5, 12 at 3, and 32 at 4 with scale 2.
  void setDensity(int ppmm, int scale) {
    plat::ppmm.setParamInt(ppmm, testPriority);
    plat::backingScale = scale;
  }
  // One file: a solid image whose pixels all hold colour (opaque).
  void addImage(const std::string& suffix, int w, int h, uint32_t colour = 0xFF102030u) {
    addBytes(suffix, pngtest::rgbaPng(w, h, std::vector<uint32_t>(size_t(w * h), colour)));
  }
  // The bytes are stored first and registered from their final place. A deque does not move its
  // elements on push_back, so pointers registered earlier stay valid, and the deque itself is
  // never freed. A vector of vectors would not promise that its elements stay put.
  void addBytes(const std::string& suffix, std::vector<uint8_t> bytes) {
    static std::deque<std::vector<uint8_t>>* files = new std::deque<std::vector<uint8_t>>();
    files->push_back(std::move(bytes));
    plat::addResource((base + suffix + ".png").c_str(), int(files->back().size()),
                      files->back().data());
  }
  // Size 0,0 asks for the natural size at the current density.
  std::shared_ptr<NamedImagePixelBuffer> get(Point size = Point(0, 0)) {
    return ktutil::getNamedImage(base.c_str(), size);
  }
  // Filters by source, so that lines from the PNG decoder or other code do not disturb the counts
  // the tests expect.
  std::vector<plat::LogDestMem::Entry> logged() {
    std::vector<plat::LogDestMem::Entry> out;
    for (auto& e : plat::LogDestMem::instance().entries())
      if (std::string(e.source.c_str()) == "NamedImagePixelBuffer") out.push_back(e);
    return out;
  }

  std::string base;
};

Point sizeOf(const std::shared_ptr<NamedImagePixelBuffer>& pb) {
  return Point(pb->width(), pb->height());
}

}  // namespace

TEST_F(NamedImageTest, BaseDensityUsesPlainImageAndNeverTheDouble) {
  addImage("", 16, 16);
  addBytes("@2x", std::vector<uint8_t>{1, 2, 3});  // broken: measured, never decoded
  auto pb = get();
  EXPECT_EQ(Point(16, 16), sizeOf(pb));
  EXPECT_TRUE(pb->getPf().equal(rfb::PixelFormat::argb8888LE()));
  // The three bytes of the double are no PNG, yet nothing is logged as long as the plain image can
  // serve.
  EXPECT_TRUE(logged().empty());
}

TEST_F(NamedImageTest, BackingScaleTwoPrefersDouble) {
  setDensity(4, 2);
  addImage("", 16, 16, 0xFF000001u);
  addImage("@2x", 32, 32, 0xFF000002u);
  auto pb = get();
  EXPECT_EQ(Point(32, 32), sizeOf(pb));
  // The size alone would also fit an enlarged plain image, so the colour has to show that the
  // double was used.
  EXPECT_EQ(0xFF000002u, pb->getPixel(Point(5, 5)));
}

// A plain image replaced alone, three times its size, is refused with a line at
// every density, as is a double that is not twice the plain one.
TEST_F(NamedImageTest, MismatchedDoubleIsBadSize) {
  // Twice 48 is 96, not 32, and twice 16 is 32, not 30. Each pair is tried at both scales, because
  // the check must not depend on which of the two files would be drawn.
  struct Case {
    int scale, plain, twice;
  } cases[] = {{1, 48, 32}, {1, 16, 30}, {2, 16, 30}, {2, 48, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + ", " + std::to_string(c.plain) + " and " +
                 std::to_string(c.twice));
    // Files registered by the previous case cannot be taken back, so each case needs a name of its
    // own.
    base += "_";
    plat::LogDestMem::instance().discard(INT_MAX);
    ktutil::namedImageCache.clear();
    setDensity(4, c.scale);
    addImage("", c.plain, c.plain);
    addImage("@2x", c.twice, c.twice);
    auto pb = get();
    EXPECT_TRUE(pb->getRect().isEmpty());
    auto log = logged();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(0, log[0].level);
    EXPECT_EQ("[NamedImageBadSize] Badly sized image '" + base + "': @2x/@1x images differ",
              std::string(log[0].text.c_str()));
  }
}

TEST_F(NamedImageTest, PlainOnlyIsEnlargedAtScaleTwo) {
  setDensity(4, 2);
  addImage("", 16, 16, 0xFF405060u);
  auto pb = get();
  EXPECT_EQ(Point(32, 32), sizeOf(pb));
  EXPECT_EQ(0xFF405060u, pb->getPixel(Point(31, 31)));
  // Without this the buffer enlarged above would be returned again and the new file would not be
  // looked at.
  ktutil::namedImageCache.clear();
  addImage("32x32", 32, 32, 0xFF000007u);  // the explicit size is preferred once present
  EXPECT_EQ(0xFF000007u, get()->getPixel(Point(0, 0)));
}

TEST_F(NamedImageTest, DoubleOnlyAtScaleTwo) {
  setDensity(4, 2);
  addImage("@2x", 32, 32);
  EXPECT_EQ(Point(32, 32), sizeOf(get()));
}

// The target is 16 * 5 / 4 = 20 pixels at density 5 and 16 * 3 / 4 = 12 at density 3. The double
// is scaled down for 20, the plain image is wide enough for 12, and a file named for the exact
// size beats both.
TEST_F(NamedImageTest, OtherDensities) {
  setDensity(5, 1);
  addImage("", 16, 16, 0xFF000001u);
  addImage("@2x", 32, 32, 0xFF000002u);
  auto pb = get();
  EXPECT_EQ(Point(20, 20), sizeOf(pb));
  EXPECT_EQ(0xFF000002u, pb->getPixel(Point(3, 3)));  // the plain one is narrower than 20
  ktutil::namedImageCache.clear();
  addImage("20x20", 20, 20, 0xFF000003u);
  EXPECT_EQ(0xFF000003u, get()->getPixel(Point(3, 3)));
  ktutil::namedImageCache.clear();
  setDensity(3, 1);
  pb = get();
  EXPECT_EQ(Point(12, 12), sizeOf(pb));
  EXPECT_EQ(0xFF000001u, pb->getPixel(Point(3, 3)));
}

// A file named 24x24 but 23 pixels wide is refused with one line that includes the size suffix.
// Other sizes are scaled from the plain image, to exactly the size asked for: 40 x 36 from a
// square source shows that proportions are not kept.
TEST_F(NamedImageTest, ExplicitSizes) {
  addImage("24x24", 23, 24);
  EXPECT_TRUE(get(Point(24, 24))->getRect().isEmpty());
  ASSERT_EQ(1u, logged().size());
  EXPECT_EQ("[NamedImageBadSize] Badly sized image '" + base + "24x24'",
            std::string(logged()[0].text.c_str()));
  addImage("", 32, 32, 0xFF112233u);
  auto down = get(Point(20, 20));
  EXPECT_EQ(Point(20, 20), sizeOf(down));
  EXPECT_EQ(0xFF112233u, down->getPixel(Point(19, 19)));
  auto up = get(Point(40, 36));
  EXPECT_EQ(Point(40, 36), sizeOf(up));
}

TEST_F(NamedImageTest, MissingImage) {
  auto pb = get();
  EXPECT_TRUE(pb->getRect().isEmpty());
  auto log = logged();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(0, log[0].level);
  EXPECT_EQ("[NamedImageNotFound] Bad image name '" + base + "'", std::string(log[0].text.c_str()));
  plat::LogDestMem::instance().discard(INT_MAX);
  // The last argument switches the message off, while the buffer still comes out empty.
  NamedImagePixelBuffer quiet(base.c_str(), Point(8, 8), false);
  EXPECT_TRUE(quiet.getRect().isEmpty());
  EXPECT_TRUE(logged().empty());
}

TEST_F(NamedImageTest, CorruptImageLeavesEmptyBuffer) {
  std::vector<uint8_t> png = pngtest::patternPng(8, 8, true);
  // The closing IEND chunk takes 12 bytes, so losing 30 also damages what comes before it. The
  // header stays whole, which is why the size is known.
  png.resize(png.size() - 30);
  addBytes("", png);
  auto pb = get();
  // Sized before decoding failed: the pixels not decoded are zero.
  EXPECT_EQ(Point(8, 8), sizeOf(pb));
  ASSERT_EQ(1u, logged().size());
  EXPECT_EQ("[PngException] Bad PNG data: " + base, std::string(logged()[0].text.c_str()));
}

TEST_F(NamedImageTest, DarkVariant) {
  addImage("", 8, 8, 0xFF000001u);
  colors().dark = true;
  EXPECT_EQ(0xFF000001u, get()->getPixel(Point(0, 0)));
  EXPECT_TRUE(logged().empty());  // no message about the missing dark file
  ktutil::namedImageCache.clear();
  addImage("_darkbg", 8, 8, 0xFF000009u);
  EXPECT_EQ(0xFF000009u, get()->getPixel(Point(0, 0)));
  // The cache is deliberately not cleared here: the dark buffer loaded just before must not be
  // handed out once the setting is light again.
  colors().dark = false;
  EXPECT_EQ(0xFF000001u, get()->getPixel(Point(0, 0)));
}

// Requests for 0,0 and 16,16 end in the same buffer and share one entry, and 8,8 adds a second,
// hence the count of 2.
TEST_F(NamedImageTest, CacheSharesAndSeparatesSizes) {
  addImage("", 16, 16);
  auto a = get(), b = get();
  EXPECT_EQ(a.get(), b.get());
  auto c = get(Point(16, 16));
  EXPECT_EQ(a.get(), c.get());  // the natural size requested explicitly
  auto d = get(Point(8, 8));
  EXPECT_NE(a.get(), d.get());
  EXPECT_EQ(2u, ktutil::namedImageCache.count(base.c_str()));
  EXPECT_EQ(d.get(), get(Point(8, 8)).get());
}

// If failures were cached, the empty buffer would hide the file that is registered afterwards, as
// the cache is not cleared in between.
TEST_F(NamedImageTest, FailedExplicitRequestsAddNoEntries) {
  for (int i = 0; i < 3; i++) EXPECT_TRUE(get(Point(10, 10))->getRect().isEmpty());
  EXPECT_EQ(0u, ktutil::namedImageCache.count(base.c_str()));
  addImage("", 10, 10);  // a later successful load stays possible
  EXPECT_EQ(Point(10, 10), sizeOf(get(Point(10, 10))));
  EXPECT_EQ(1u, ktutil::namedImageCache.count(base.c_str()));
}

// An empty or null name is no error: the caller gets an empty buffer it can use, and no line is
// logged.
TEST_F(NamedImageTest, EmptyNameGivesEmptyBuffer) {
  EXPECT_TRUE(ktutil::getNamedImage("", Point(0, 0))->getRect().isEmpty());
  EXPECT_TRUE(ktutil::getNamedImage(nullptr, Point(0, 0))->getRect().isEmpty());
  EXPECT_TRUE(logged().empty());
}

// Red 255 at alpha 128 becomes 255 * 128 / 255 = 128, which is 0x80.
TEST_F(NamedImageTest, ImagesArePremultiplied) {
  addBytes("", pngtest::rgbaPng(1, 1, {0x80FF0000u}));
  EXPECT_EQ(0x80800000u, get()->getPixel(Point(0, 0)));
}
