/*
 * Checks how a pixel format is compared, validated, sent over the wire, printed and parsed. A
 * format is plain data that tests copy and then alter field by field, while the standard formats
 * are shared objects returned by reference. Colour-map formats have no meaningful channel fields,
 * and 8 bpp formats have no meaningful byte order, so several operations treat them apart.
 * Printing serves both as a test subject and as the label in failure messages.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "plat/Exception.h"
#include "rdr/MemInStream.h"
#include "rdr/MemOutStream.h"
#include "rfb/PixelFormat.h"

using rfb::PixelFormat;

namespace {

std::string printed(const PixelFormat& pf) {
  // print() appends to what the buffer holds, so it must start as an empty string.
  char buf[PixelFormat::printSize] = "";
  pf.print(buf);
  return buf;
}

PixelFormat rgbBits(int bpp, int depth, int rs, int gs, int bs) {
  return PixelFormat(bpp, depth, false, true, 255, 255, 255, rs, gs, bs);
}

}  // namespace

TEST(PixelFormat, DefaultAndStandardFormats) {
  PixelFormat d;
  EXPECT_EQ(8, d.bpp);
  EXPECT_EQ(8, d.depth);
  EXPECT_EQ(7, d.redMax);
  EXPECT_EQ(3, d.blueMax);
  EXPECT_EQ(6, d.blueShift);
  EXPECT_EQ(0, d.alphaMax);
  const PixelFormat& a = PixelFormat::argb8888LE();
  EXPECT_EQ(0, a.bigEndian);
  EXPECT_EQ(24, a.alphaShift);
  EXPECT_EQ(16, a.redShift);
  // The same object is returned on each call, so callers may keep its address.
  EXPECT_EQ(&a, &PixelFormat::argb8888LE());
  EXPECT_EQ(0, PixelFormat::abgr8888LE().redShift);
  EXPECT_EQ(16, PixelFormat::abgr8888LE().blueShift);
}

TEST(PixelFormat, Equal) {
  PixelFormat a = PixelFormat::rgb222(), b = PixelFormat::rgb222();
  b.bigEndian = 1;
  EXPECT_TRUE(a.equal(b));  // byte order does not matter at 8 bpp
  PixelFormat p1 = PixelFormat::pal8(), p2 = PixelFormat::pal8();
  // A colour-map format is compared without its channel fields, so this change makes no
  // difference.
  p2.redMax = 99;
  EXPECT_TRUE(p1.equal(p2));
  EXPECT_FALSE(PixelFormat::rgb888().equal(PixelFormat::bgr888()));
  PixelFormat c = PixelFormat::rgb888();
  c.bigEndian = 1;
  EXPECT_FALSE(c.equal(PixelFormat::rgb888()));
  // Same colour channels, but one of the two has alpha.
  EXPECT_FALSE(PixelFormat::argb8888().equal(PixelFormat::rgb888()));
}

// The refused rows are: depth above bpp, red at shift 16 in a 16-bit pixel, a colour map of depth
// 9 at 8 and at 16 bpp, and a pixel size of 12 bits.
TEST(PixelFormat, IsValid) {
  struct Case {
    PixelFormat pf;
    bool valid;
  } cases[] = {
      {PixelFormat(24, 25, false, true, 255, 255, 255, 16, 8, 0), false},
      {rgbBits(24, 24, 16, 8, 0), true},
      {rgbBits(16, 16, 16, 8, 0), false},
      {PixelFormat(8, 9, false, false, 0, 0, 0, 0, 0, 0), false},
      {PixelFormat(16, 9, false, false, 0, 0, 0, 0, 0, 0), false},
      {PixelFormat(12, 12, false, true, 15, 15, 15, 8, 4, 0), false},
      {PixelFormat::argb8888(), true},
      {PixelFormat::rgb565(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.valid, c.pf.isValid()) << printed(c.pf);
}

TEST(PixelFormat, UpdateDepthAndAlignment) {
  PixelFormat pf = PixelFormat::argb8888();
  pf.depth = 1;
  // The depth is recounted from the channel sizes including alpha, 4 * 8 = 32. A colour map has no
  // channels to count, so its depth stays as set.
  pf.updateDepth();
  EXPECT_EQ(32, pf.depth);
  PixelFormat pal = PixelFormat::pal8();
  pal.depth = 3;
  pal.updateDepth();
  EXPECT_EQ(3, pal.depth);
  EXPECT_TRUE(PixelFormat::rgb888().isByteAligned());
  EXPECT_FALSE(PixelFormat::rgb565().isByteAligned());
}

TEST(PixelFormat, ToLittleEndian) {
  PixelFormat be565 = PixelFormat::rgb565();
  be565.bigEndian = 1;
  // Swapping the bytes of 565 would split green into two separate pieces, which a single shift
  // cannot describe. The conversion is refused and the format left unchanged.
  EXPECT_FALSE(be565.toLittleEndian());
  EXPECT_EQ(1, be565.bigEndian);
  // With each channel in a whole byte, reversing the bytes turns every shift into 24 minus itself:
  // 8, 16, 24 become 16, 8, 0.
  PixelFormat be(32, 24, true, true, 255, 255, 255, 8, 16, 24);
  EXPECT_TRUE(be.toLittleEndian());
  EXPECT_EQ(0, be.bigEndian);
  EXPECT_EQ(16, be.redShift);
  EXPECT_EQ(8, be.greenShift);
  EXPECT_EQ(0, be.blueShift);
  PixelFormat be8 = PixelFormat::rgb222();
  be8.bigEndian = 1;
  // A single byte has no order, so only the flag is cleared and the shifts stay.
  EXPECT_TRUE(be8.toLittleEndian());
  EXPECT_EQ(0, be8.bigEndian);
  EXPECT_EQ(4, be8.redShift);
}

TEST(PixelFormat, WireForm) {
  rdr::MemOutStream os;
  PixelFormat::argb8888().write(os);
  // Sixteen bytes: bpp, depth, the two flags, three maxima of two bytes each with the high byte
  // first, and three shifts. The alpha shift and maximum then take the last three bytes, which are
  // padding in the RFB protocol.
  const unsigned char expected[] = {32, 32, 0, 1, 0, 255, 0, 255, 0, 255, 16, 8, 0, 24, 0, 255};
  ASSERT_EQ(int(sizeof expected), os.length());
  EXPECT_EQ(0, memcmp(expected, os.data(), sizeof expected));
}

TEST(PixelFormat, ReadDecidesWhetherAlphaIsReal) {
  const unsigned char argb[] = {32, 32, 0, 1, 0, 255, 0, 255, 0, 255, 16, 8, 0, 24, 0, 255};
  PixelFormat pf;
  rdr::MemInStream a(argb, sizeof argb);
  pf.read(a);
  EXPECT_TRUE(pf.equal(PixelFormat::argb8888()));
  unsigned char depth24[sizeof argb];
  memcpy(depth24, argb, sizeof argb);
  // Depth 24 is used up by the three colour channels, so the last three bytes cannot describe
  // alpha and are dropped, shift included. This keeps stray padding from being taken for an alpha
  // channel.
  depth24[1] = 24;
  rdr::MemInStream b(depth24, sizeof depth24);
  pf.read(b);
  EXPECT_TRUE(pf.equal(PixelFormat::rgb888()));
  EXPECT_EQ(0, pf.alphaShift);
  const unsigned char padded[] = {32, 24, 7, 9, 0, 255, 0, 255, 0, 255, 16, 8, 0, 0, 0, 0};
  rdr::MemInStream c(padded, sizeof padded);
  pf.read(c);
  EXPECT_EQ(1, pf.bigEndian);  // any non-zero byte
  EXPECT_EQ(1, pf.trueColour);
  EXPECT_EQ(0, pf.alphaMax);
  // Ten of the sixteen bytes: running out of input throws.
  rdr::MemInStream shortStream(argb, 10);
  EXPECT_THROW(pf.read(shortStream), plat::Exception);
}

TEST(PixelFormat, WriteReadRoundTrip) {
  // One format each without alpha, with alpha and with a colour map, so that every kind survives
  // the trip.
  for (const PixelFormat* f :
       {&PixelFormat::rgb565(), &PixelFormat::abgr8888LE(), &PixelFormat::pal8()}) {
    rdr::MemOutStream os;
    f->write(os);
    rdr::MemInStream is(os.data(), os.length());
    PixelFormat back;
    back.read(is);
    EXPECT_TRUE(back.equal(*f)) << printed(*f);
  }
}

// The short name lists channels from the highest bits down and is used where they are packed in a
// usual order. Otherwise the maxima and shifts are spelled out, with alpha added if there is any.
// Byte order is left out at 8 bpp.
TEST(PixelFormat, Print) {
  struct Case {
    PixelFormat pf;
    const char* text;
  } cases[] = {
      {PixelFormat::rgb888(), "depth 24 (32 bpp) little-endian rgb888"},
      {PixelFormat::argb8888(), "depth 32 (32 bpp) little-endian argb8888"},
      {PixelFormat::abgr8888LE(), "depth 32 (32 bpp) little-endian abgr8888"},
      {PixelFormat::rgb222(), "depth 6 (8 bpp) rgb222"},
      {PixelFormat::pal8(), "depth 8 (8 bpp) colour-map"},
      {PixelFormat::bgr888(), "depth 24 (32 bpp) little-endian bgr888"},
      {PixelFormat::rgb565(), "depth 16 (16 bpp) little-endian rgb565"},
      {PixelFormat(32, 32, true, true, 255, 255, 255, 24, 16, 8, 0, 255),
       "depth 32 (32 bpp) big-endian rgba8888"},
      {PixelFormat(32, 24, false, true, 255, 255, 255, 0, 16, 8),
       "depth 24 (32 bpp) little-endian rgb max 255,255,255 shift 0,16,8"},
      {PixelFormat(16, 16, false, true, 31, 31, 31, 10, 5, 0, 15, 1),
       "depth 16 (16 bpp) little-endian argb1555"},
      {PixelFormat(32, 24, false, true, 255, 255, 255, 8, 16, 0, 24, 7),
       "depth 24 (32 bpp) little-endian rgb max 255,255,255 shift 8,16,0 alpha max 7 shift 24"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, printed(c.pf));
}

TEST(PixelFormat, PrintAppendsWithinBuffer) {
  char buf[PixelFormat::printSize];
  memset(buf, 'x', sizeof buf - 1);
  buf[sizeof buf - 1] = '\0';
  // Leaves 100 characters in front. The text goes after them and must fill the buffer up to its
  // last byte, which stays the terminator.
  buf[100] = '\0';
  PixelFormat::argb8888().print(buf);
  EXPECT_EQ(size_t(PixelFormat::printSize - 1), strlen(buf));
}

// Digits follow the order of the letters, first in the highest bits: bgr233 gives blue 2 bits at
// shift 6, green 3 at 3 and red 3 at 0. The depth is their sum and bpp the next of 8, 16 or 32, so
// rgb444 has depth 12 in 16 bits. Case and a space before the number do not matter.
TEST(PixelFormat, Parse) {
  struct Case {
    const char* text;
    bool ok;
    int bpp, depth, trueColour;
    int rMax, gMax, bMax, rShift, gShift, bShift;
  } cases[] = {
      {"RGB565", true, 16, 16, 1, 31, 63, 31, 11, 5, 0},
      {"bgr233", true, 8, 8, 1, 7, 7, 3, 0, 3, 6},
      {"rgb888", true, 32, 24, 1, 255, 255, 255, 16, 8, 0},
      {"rgb444", true, 16, 12, 1, 15, 15, 15, 8, 4, 0},
      {"pal4", true, 8, 4, 0, -1, -1, -1, -1, -1, -1},
      {"PAL 8", true, 8, 8, 0, -1, -1, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    PixelFormat pf;
    ASSERT_EQ(c.ok, pf.parse(c.text)) << c.text;
    EXPECT_EQ(c.bpp, pf.bpp) << c.text;
    EXPECT_EQ(c.depth, pf.depth) << c.text;
    EXPECT_EQ(c.trueColour, pf.trueColour) << c.text;
    EXPECT_EQ(0, pf.bigEndian);
    // Negative values mark colour maps, whose channel fields are not checked.
    if (c.rMax < 0) continue;
    EXPECT_EQ(c.rMax, pf.redMax) << c.text;
    EXPECT_EQ(c.gMax, pf.greenMax) << c.text;
    EXPECT_EQ(c.bMax, pf.blueMax) << c.text;
    EXPECT_EQ(c.rShift, pf.redShift) << c.text;
    EXPECT_EQ(c.gShift, pf.greenShift) << c.text;
    EXPECT_EQ(c.bShift, pf.blueShift) << c.text;
  }
}

TEST(PixelFormat, ParseRefusals) {
  const char* bad[] = {"rgb880", "rgb88",   "pal0",   "pal9",  "pal",
                       "xyz888", "rgb8888", "rgb8a8", "pal12", ""};
  for (const char* text : bad) {
    // Starting from a known format shows whether a refused text changed its size or channels.
    // Refused are a channel of zero bits, too few or too many digits, and a palette depth outside
    // 1 to 8.
    PixelFormat pf = PixelFormat::rgb565();
    EXPECT_FALSE(pf.parse(text)) << text;
    EXPECT_EQ(16, pf.bpp) << text;
    EXPECT_EQ(31, pf.redMax) << text;
  }
  PixelFormat pf = PixelFormat::rgb565();
  // A false result therefore does not mean the object is unchanged; a caller that needs the old
  // format must keep a copy.
  pf.parse("pal0");
  EXPECT_EQ(0, pf.trueColour);  // set before the number is read
}
