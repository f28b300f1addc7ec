/*
 * Checks decoding of PNG data held in memory: the pixel format chosen for each colour type, the
 * pixel values, premultiplication, placement in a larger buffer, and the errors for damaged input.
 * Good data goes through decode() and bad data through failure(), which returns the message.
 * Damaged files are made by editing the bytes of good ones, with chunkOffset() finding the place.
 * Where a test has to get past libpng's checksum test, it computes the checksum anew.
 */
#include <png.h>
#include <cstring>
#include <sys/resource.h>
#include <zlib.h>

#include <climits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "ktutil/PngFile.h"
#include "plat/LogDestMem.h"
#include "pngMaker.h"
#include "rfb/ManagedPixelBuffer.h"

using ktutil::PngException;
using ktutil::PngFile;
using pngtest::PngSpec;
using rfb::ManagedPixelBuffer;
using rfb::PixelFormat;
using rfb::Point;
using rfb::Rect;
using testing::HasSubstr;

namespace {

// Holds the format and the pixels apart from the PngFile, which is gone when decode() returns.
struct Decoded {
  PixelFormat pf;
  std::unique_ptr<ManagedPixelBuffer> pb;
  uint32_t at(int x, int y) const { return pb->getPixel(Point(x, y)); }
};

// The format is known once the PngFile is constructed; the pixels are decoded when the buffer is
// built from it.
Decoded decode(const std::vector<uint8_t>& png, bool premultiply = false) {
  PngFile f(int(png.size()), png.data(), premultiply, "test");
  Decoded d;
  d.pf = f.getPf();
  d.pb.reset(new ManagedPixelBuffer(&f));
  return d;
}

// Constructor and loading both sit in the try block, because bad data can be noticed at either
// stage. The text returned when nothing is thrown matches no expected message, so an unexpected
// success fails the caller's comparison.
std::string failure(const std::vector<uint8_t>& png, const char* name = "img") {
  try {
    PngFile f(int(png.size()), png.data(), false, name);
    ManagedPixelBuffer pb(&f);
  } catch (const PngException& e) {
    EXPECT_STREQ("PngException", e.type);
    return e.str();
  }
  return "no exception";
}

// Offset of the first chunk of a type, at its length field.
size_t chunkOffset(const std::vector<uint8_t>& png, const char* type) {
  // Starts behind the 8 byte signature. The bound keeps the length and type fields inside the
  // data, even in a cut file.
  for (size_t i = 8; i + 8 <= png.size();) {
    uint32_t len = uint32_t(png[i]) << 24 | uint32_t(png[i + 1]) << 16 | uint32_t(png[i + 2]) << 8 |
                   png[i + 3];
    if (memcmp(&png[i + 4], type, 4) == 0) return i;
    // A chunk is its data plus 12 bytes for length, type and checksum. The 13 byte IHDR at offset
    // 8 is thus followed by a chunk at 8 + 25 = 33.
    i += 12 + len;
  }
  // Zero can mean not found, since the signature occupies that offset.
  return 0;
}

// PNG stores numbers with the most significant byte first, so 13 is written as 0, 0, 0, 13.
void appendBe32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; i++) v.push_back(uint8_t(x >> (24 - 8 * i)));
}

// This is the highest use so far and never falls, so only the growth between two calls says
// something about the code in between.
long peakKilobytes() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

TEST(PngFile, PaletteWithAndWithoutTransparency) {
  PngSpec s;
  s.width = 2, s.height = 1, s.colourType = PNG_COLOR_TYPE_PALETTE;
  s.palette = {10, 20, 30, 200, 100, 50};
  s.samples = {0, 1};
  Decoded plain = decode(pngtest::makePng(s));
  EXPECT_TRUE(plain.pf.equal(PixelFormat::rgb888LE()));
  EXPECT_EQ(0x000A141Eu, plain.at(0, 0));  // fourth byte is the zero filler
  EXPECT_EQ(0x00C86432u, plain.at(1, 0));
  // Alpha for the palette entries is all that changes, and it turns the format from RGB to ARGB.
  // Entry 1 has alpha 128, hence 0x80 in the top byte.
  s.transparency = {255, 128};
  Decoded t = decode(pngtest::makePng(s));
  EXPECT_TRUE(t.pf.equal(PixelFormat::argb8888LE()));
  EXPECT_EQ(0xFF0A141Eu, t.at(0, 0));
  EXPECT_EQ(0x80C86432u, t.at(1, 0));
}

TEST(PngFile, GreyDepthsAndAlpha) {
  PngSpec g;
  g.width = 2, g.colourType = PNG_COLOR_TYPE_GRAY, g.bitDepth = 4;
  // One byte holds two 4 bit pixels, the left one in the high half. They are spread over the full
  // range by a factor of 17: 15 becomes 255 and 3 becomes 51, or 0x33.
  g.samples = {0xF3};
  Decoded grey = decode(pngtest::makePng(g));
  EXPECT_TRUE(grey.pf.equal(PixelFormat::rgb888LE()));
  EXPECT_EQ(0x00FFFFFFu, grey.at(0, 0));
  EXPECT_EQ(0x00333333u, grey.at(1, 0));
  PngSpec ga;
  ga.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
  ga.samples = {90, 40};
  Decoded d = decode(pngtest::makePng(ga));
  EXPECT_TRUE(d.pf.equal(PixelFormat::argb8888LE()));
  EXPECT_EQ(0x285A5A5Au, d.at(0, 0));
}

TEST(PngFile, SixteenBitRgba) {
  PngSpec s;
  s.colourType = PNG_COLOR_TYPE_RGB_ALPHA, s.bitDepth = 16;
  // Only the high byte of each 16 bit sample is kept. Blue 0x00FF shows this: it gives 0, where
  // rounding would give 1.
  s.samples = {0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF, 0x80, 0x00};
  Decoded d = decode(pngtest::makePng(s));
  EXPECT_TRUE(d.pf.equal(PixelFormat::argb8888LE()));
  EXPECT_EQ(0x8012AB00u, d.at(0, 0));
}

TEST(PngFile, InterlacedDecodesLikeProgressive) {
  // Neither side is a multiple of 8, so the interlace passes end in incomplete blocks, where
  // misplaced pixels would show.
  const int w = 13, h = 11;
  Decoded flat = decode(pngtest::patternPng(w, h, true, false));
  Decoded adam7 = decode(pngtest::patternPng(w, h, true, true));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      ASSERT_EQ(pngtest::patternPixel(x, y, true), flat.at(x, y)) << x << "," << y;
      ASSERT_EQ(flat.at(x, y), adam7.at(x, y)) << x << "," << y;
    }
}

TEST(PngFile, Premultiply) {
  std::vector<uint8_t> png = pngtest::rgbaPng(2, 1, {0x80FF0000u, 0xFF336699u});
  Decoded p = decode(png, true);
  EXPECT_EQ(0x80800000u, p.at(0, 0));
  EXPECT_EQ(0xFF336699u, p.at(1, 0));  // opaque: unchanged
  Decoded raw = decode(png, false);
  EXPECT_EQ(0x80FF0000u, raw.at(0, 0));
  PngSpec rgb;
  rgb.colourType = PNG_COLOR_TYPE_RGB;
  rgb.samples = {255, 128, 1};
  // An image without alpha must pass unchanged. If its zero filler byte were taken for alpha, the
  // pixel would turn black.
  EXPECT_EQ(0x00FF8001u, decode(pngtest::makePng(rgb), true).at(0, 0));
}

TEST(PngFile, LoadsAtPositionOnly) {
  std::vector<uint8_t> png = pngtest::patternPng(3, 2, false);
  PngFile f(int(png.size()), png.data(), false, "pos");
  ManagedPixelBuffer pb(f.getPf(), Rect(0, 0, 8, 8));
  // The fill value marks untouched pixels in all four bytes. The 3 x 2 image may change only
  // columns 3 to 5 of rows 5 and 6.
  memset(pb.getPixelsRW(pb.getRect(), nullptr), 0xEE, size_t(pb.sizeBytes()));
  f.load(&pb, Point(3, 5));
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      bool inside = x >= 3 && x < 6 && y >= 5 && y < 7;
      uint32_t want = inside ? pngtest::patternPixel(x - 3, y - 5, false) : 0xEEEEEEEEu;
      ASSERT_EQ(want, pb.getPixel(Point(x, y))) << x << "," << y;
    }
}

TEST(PngFile, BadData) {
  std::vector<uint8_t> good = pngtest::patternPng(16, 16, true);
  EXPECT_EQ("Bad PNG data: img", failure({}));
  std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
  EXPECT_EQ("Bad PNG data: img", failure(cut));
  // Twenty bytes end inside the IHDR chunk, right after the width.
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 20);
  EXPECT_EQ("Bad PNG data: img", failure(headerOnly));
  std::vector<uint8_t> sig = good;
  sig[1] = 'X';
  EXPECT_THAT(failure(sig), HasSubstr(": img"));
  EXPECT_THAT(failure(sig), testing::Not(HasSubstr("Bad PNG data")));
  std::vector<uint8_t> crc = good;
  size_t idat = chunkOffset(crc, "IDAT");
  ASSERT_NE(0u, idat);
  uint32_t len = uint32_t(crc[idat]) << 24 | uint32_t(crc[idat + 1]) << 16 |
                 uint32_t(crc[idat + 2]) << 8 | crc[idat + 3];
  crc[idat + 8 + len] ^= 0x55;  // the chunk's checksum
  EXPECT_THAT(failure(crc), HasSubstr("CRC error: img"));
  std::vector<uint8_t> zlib = good;
  // The chunk's checksum no longer fits either, but the data is inflated before the checksum is
  // reached, so zlib's complaint is the one reported.
  zlib[idat + 8] ^= 0x55;  // the compressed data itself
  EXPECT_EQ("IDAT: incorrect header check: img", failure(zlib));
  EXPECT_THAT(failure({}, nullptr), HasSubstr(": <unknown>"));
}

TEST(PngFile, RefusesImagesTooLargeForABuffer) {
  std::vector<uint8_t> png = pngtest::patternPng(1, 1, true);
  size_t ihdr = chunkOffset(png, "IHDR");
  ASSERT_EQ(8u, ihdr);
  const uint32_t width = 40000;
  // Chunk data starts 8 bytes after the chunk, and the width is its first field.
  for (int i = 0; i < 4; i++) png[ihdr + 8 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
  // The checksum covers the 4 type bytes and the 13 data bytes, and is stored at 8 + 13 = 21.
  // Without a matching value the file would be refused for its checksum, not for its width.
  uint32_t crc = uint32_t(crc32(0, &png[ihdr + 4], 17));
  for (int i = 0; i < 4; i++) png[ihdr + 21 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
  // Old lines are dropped first, so that the warning found below must come from this file.
  plat::LogDestMem::instance().discard(INT_MAX);
  testing::internal::CaptureStderr();
  EXPECT_EQ("Invalid IHDR data: img", failure(png));
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  // libpng's warning went to our log, not to standard error.
  bool warned = false;
  for (auto& e : plat::LogDestMem::instance().entries())
    if (std::string(e.source.c_str()) == "PngFile" && strstr(e.text.c_str(), "exceeds user limit"))
      warned = true;
  EXPECT_TRUE(warned);
}

TEST(PngFile, FailedLoadKeepsRowsDecodedSoFar) {
  std::vector<uint8_t> good = pngtest::patternPng(256, 256, true);
  std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
  PngFile f(int(cut.size()), cut.data(), true, "cut");
  ManagedPixelBuffer pb(f.getPf(), Rect(0, 0, 256, 256));
  // Known zeros are needed to tell rows that were never decoded from decoded ones.
  memset(pb.getPixelsRW(pb.getRect(), nullptr), 0, size_t(pb.sizeBytes()));
  EXPECT_THROW(f.load(&pb, Point(0, 0)), PngException);
  // Rows read before the failure stay, not premultiplied; the rest stay zero.
  EXPECT_EQ(pngtest::patternPixel(1, 0, true), pb.getPixel(Point(1, 0)));
  EXPECT_EQ(0u, pb.getPixel(Point(1, 255)));
}

TEST(PngFile, ChunkClaimingMoreThanTheFileHoldsIsRefusedWithoutAllocating) {
  // 46 bytes: a 4x4 palette IHDR, then an sCAL chunk whose length field says 2 GiB.
  const uint8_t signature[] = {137, 80, 78, 71, 13, 10, 26, 10};
  std::vector<uint8_t> png(signature, signature + 8);
  std::vector<uint8_t> ihdr = {'I', 'H', 'D', 'R'};
  appendBe32(ihdr, 4);
  appendBe32(ihdr, 4);
  // Bit depth 8 and colour type 3, which is palette, followed by compression, filter and interlace
  // methods of 0.
  ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});
  appendBe32(png, 13);
  png.insert(png.end(), ihdr.begin(), ihdr.end());
  appendBe32(png, uint32_t(crc32(0, ihdr.data(), uInt(ihdr.size()))));
  // The length claims 2147483647 bytes while 9 follow, counting the type. The total is 8 + 25 + 4
  // + 9 = 46.
  appendBe32(png, 0x7fffffff);
  png.insert(png.end(), {'s', 'C', 'A', 'L', 1, '1', 0, '1', 0});
  ASSERT_EQ(46u, png.size());
  // Well below the 2 GiB claimed, yet wide enough for the ordinary growth of the process.
  const long limitKb = 256 * 1024;
  long before = peakKilobytes();
  EXPECT_EQ("Bad PNG data: img", failure(png));
  EXPECT_LT(peakKilobytes() - before, limitKb);
}
