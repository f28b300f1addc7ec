/*
 * Describes how colours are packed into a pixel and converts that description to and from bytes
 * and text. A true-colour channel is a maximum, whose set bits give its width, and a shift, its
 * lowest bit; colour-map formats use just bpp and depth. read fills the fields without judging
 * their ranges, which is the task of isValid. print and parse share the short names such as
 * rgb565, where the digits are channel widths from the highest bits down.
 */
#include "rfb/PixelFormat.h"

#include <cctype>
#include <cstdarg>
#include <cstring>
#include <strings.h>

#include "plat/String.h"
#include "rdr/InStream.h"
#include "rdr/OutStream.h"

namespace rfb {

// The largest maximum that fits a channel of one byte.
static const int alignedMax = 255;
static const int maxPalDepth = 8;

// Red takes bits 0 to 2, green 3 to 5 and blue 6 and 7, which print shows as bgr233.
PixelFormat::PixelFormat()
    : bpp(8),
      depth(8),
      bigEndian(0),
      trueColour(1),
      redMax(7),
      greenMax(7),
      blueMax(3),
      alphaMax(0),
      redShift(0),
      greenShift(3),
      blueShift(6),
      alphaShift(0) {}

// The arguments are narrowed to the field widths without a check, and alphaShift comes before
// alphaMax.
PixelFormat::PixelFormat(int bpp_, int depth_, bool bigEndian_, bool trueColour_, int redMax_,
                         int greenMax_, int blueMax_, int redShift_, int greenShift_,
                         int blueShift_, int alphaShift_, int alphaMax_)
    : bpp(uint8_t(bpp_)),
      depth(uint8_t(depth_)),
      bigEndian(bigEndian_),
      trueColour(trueColour_),
      redMax(uint16_t(redMax_)),
      greenMax(uint16_t(greenMax_)),
      blueMax(uint16_t(blueMax_)),
      alphaMax(uint16_t(alphaMax_)),
      redShift(uint8_t(redShift_)),
      greenShift(uint8_t(greenShift_)),
      blueShift(uint8_t(blueShift_)),
      alphaShift(uint8_t(alphaShift_)) {}

// The shared formats are local statics, built on first use and returned by reference for the life
// of the program.
const PixelFormat& PixelFormat::rgb888() {
  static const PixelFormat pf(32, 24, false, true, 255, 255, 255, 16, 8, 0);
  return pf;
}
const PixelFormat& PixelFormat::bgr888() {
  static const PixelFormat pf(32, 24, false, true, 255, 255, 255, 0, 8, 16);
  return pf;
}
const PixelFormat& PixelFormat::rgb565() {
  static const PixelFormat pf(16, 16, false, true, 31, 63, 31, 11, 5, 0);
  return pf;
}
const PixelFormat& PixelFormat::rgb555() {
  static const PixelFormat pf(16, 15, false, true, 31, 31, 31, 10, 5, 0);
  return pf;
}
// bpp is the storage size and depth the bits that carry colour, so two of the eight bits here are
// unused.
const PixelFormat& PixelFormat::rgb222() {
  static const PixelFormat pf(8, 6, false, true, 3, 3, 3, 4, 2, 0);
  return pf;
}
const PixelFormat& PixelFormat::rgb111() {
  static const PixelFormat pf(8, 3, false, true, 1, 1, 1, 2, 1, 0);
  return pf;
}
const PixelFormat& PixelFormat::pal8() {
  static const PixelFormat pf(8, 8, false, false, 0, 0, 0, 0, 0, 0);
  return pf;
}
const PixelFormat& PixelFormat::argb8888() {
  static const PixelFormat pf(32, 32, false, true, 255, 255, 255, 16, 8, 0, 24, 255);
  return pf;
}
const PixelFormat& PixelFormat::rgb888LE() {
  static PixelFormat pf(32, 24, false, true, 255, 255, 255, 16, 8, 0);
  // Runs again on every call, so it must leave a little-endian format unchanged; its first test
  // sees to that.
  pf.toLittleEndian();
  return pf;
}
const PixelFormat& PixelFormat::argb8888LE() {
  static PixelFormat pf(32, 32, false, true, 255, 255, 255, 16, 8, 0, 24, 255);
  pf.toLittleEndian();
  return pf;
}
const PixelFormat& PixelFormat::bgr888LE() {
  static PixelFormat pf(32, 24, false, true, 255, 255, 255, 0, 8, 16);
  pf.toLittleEndian();
  return pf;
}
const PixelFormat& PixelFormat::abgr8888LE() {
  static PixelFormat pf(32, 32, false, true, 255, 255, 255, 0, 8, 16, 24, 255);
  pf.toLittleEndian();
  return pf;
}

bool PixelFormat::equal(const PixelFormat& o) const {
  if (bpp != o.bpp || depth != o.depth) return false;
  // A single byte has no byte order, so the flag is ignored at 8 bpp.
  if (bpp != 8 && bigEndian != o.bigEndian) return false;
  if (trueColour != o.trueColour) return false;
  // Maxima and shifts have no meaning with a colour map, so differences there do not count.
  if (!trueColour) return true;
  return redMax == o.redMax && greenMax == o.greenMax && blueMax == o.blueMax &&
         redShift == o.redShift && greenShift == o.greenShift && blueShift == o.blueShift &&
         alphaShift == o.alphaShift && alphaMax == o.alphaMax;
}

static int bitCount(unsigned v) { return __builtin_popcount(v); }

bool PixelFormat::isValid() const {
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (depth < 1 || depth > bpp) return false;
  if (!trueColour) return depth <= maxPalDepth;
  // The channel has to end inside the pixel: a maximum of 31 is 5 bits, so at 16 bpp a shift of 11
  // just fits and 12 does not.
  if (bitCount(redMax) + redShift > bpp) return false;
  if (bitCount(greenMax) + greenShift > bpp) return false;
  if (bitCount(blueMax) + blueShift > bpp) return false;
  return bitCount(alphaMax) + alphaShift <= bpp;
}

// Sets depth to the number of distinct bits the channels cover, alpha included. For 5, 6 and 5
// bits at shifts 11, 5 and 0 the masks join to 0xFFFF, so depth becomes 16. Overlapping bits count
// once, and % 32 keeps the shifts defined for out-of-range values.
void PixelFormat::updateDepth() {
  if (!trueColour) return;
  unsigned bits =
      (unsigned(redMax) << (redShift % 32)) | (unsigned(greenMax) << (greenShift % 32)) |
      (unsigned(blueMax) << (blueShift % 32)) | (unsigned(alphaMax) << (alphaShift % 32));
  depth = uint8_t(bitCount(bits));
}

bool PixelFormat::isByteAligned() const {
  // One test serves all four: a maximum above 255 has a bit beyond the low eight, and that bit
  // survives the OR.
  if ((redMax | greenMax | blueMax | alphaMax) > alignedMax) return false;
  return redShift % 8 == 0 && greenShift % 8 == 0 && blueShift % 8 == 0 && alphaShift % 8 == 0;
}

// Describes the same bytes in memory as a little-endian pixel by mirroring the position of each
// channel's byte. At 32 bpp a shift of 16 becomes 32 - 8 - 16 = 8, and 0 becomes 24. Channels that
// cross byte boundaries, as in 565, would be split by the swap and have no single shift, so the
// format stays as it is and the result is false.
bool PixelFormat::toLittleEndian() {
  if (!bigEndian) return true;
  if (bpp == 8) {
    bigEndian = 0;
    return true;
  }
  if (!isByteAligned()) return false;
  bigEndian = 0;
  redShift = uint8_t(bpp - 8 - redShift);
  greenShift = uint8_t(bpp - 8 - greenShift);
  blueShift = uint8_t(bpp - 8 - blueShift);
  // Without alpha the shift stays put; otherwise 0 would turn into 24 and equal, which compares
  // alphaShift, would tell apart formats that match.
  if (alphaMax) alphaShift = uint8_t(bpp - 8 - alphaShift);
  return true;
}

// Takes 16 bytes in exactly the order in which write emits them. Any non-zero flag byte becomes 1,
// so that equal can compare the flags directly.
void PixelFormat::read(rdr::InStream& is) {
  bpp = is.readU8();
  depth = is.readU8();
  bigEndian = is.readU8() ? 1 : 0;
  trueColour = is.readU8() ? 1 : 0;
  redMax = is.readU16();
  greenMax = is.readU16();
  blueMax = is.readU16();
  redShift = is.readU8();
  greenShift = is.readU8();
  blueShift = is.readU8();
  alphaShift = is.readU8();
  alphaMax = is.readU16();
  // Padding bytes of zero, or a depth that does not count the alpha bits, mean no alpha.
  if (!alphaMax ||
      depth != bitCount(redMax) + bitCount(greenMax) + bitCount(blueMax) + bitCount(alphaMax)) {
    // With three 8-bit channels and an alphaMax of 255, a depth of 24 drops the alpha and a depth
    // of 32 keeps it.
    alphaMax = 0;
    alphaShift = 0;
  }
}

void PixelFormat::write(rdr::OutStream& os) const {
  os.writeU8(bpp);
  os.writeU8(depth);
  os.writeU8(bigEndian);
  os.writeU8(trueColour);
  os.writeU16(redMax);
  os.writeU16(greenMax);
  os.writeU16(blueMax);
  os.writeU8(redShift);
  os.writeU8(greenShift);
  os.writeU8(blueShift);
  // The three alpha bytes take the place of padding, shift first and then maximum, as read
  // expects.
  os.writeU8(alphaShift);
  os.writeU16(alphaMax);
}

static void appendf(char* buf, const char* fmt, ...) PLAT_PRINTF(2, 3);
// The limit passed on is printSize, so buf must have at least that many bytes.
static void appendf(char* buf, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  plat::strVAppendf(buf, PixelFormat::printSize, fmt, ap);
  va_end(ap);
}

// True if max is exactly the given number of one bits, such as 31 for 5. The range test also keeps
// the shift valid and matches the 16-bit maxima.
static bool isMask(unsigned max, int bits) {
  if (bits <= 0 || bits > 16) return false;
  return max == (1u << bits) - 1;
}

// Channels hi above mid above lo, as contiguous fields with the top one ending at depth.
struct Channels {
  int hiMax, hiShift, midMax, midShift, loMax, loShift;
};

// Appends a compact name if the channels fill the pixel without gaps, else returns false and
// leaves buf untouched. Widths come from the distances between shifts: with shifts 11, 5, 0 and
// depth 16 they are 5, 6 and 5, and each must agree with its channel's maximum.
static bool shortName(char* buf, const PixelFormat& pf, const Channels& c, const char* rgb,
                      const char* rgba, const char* argb) {
  if (!(c.midShift > c.loShift && isMask(c.loMax, c.midShift - c.loShift) &&
        c.hiShift > c.midShift && isMask(c.midMax, c.hiShift - c.midShift)))
    return false;
  int depth = pf.depth;
  bool hiEndsAtDepth = depth > c.hiShift && isMask(c.hiMax, depth - c.hiShift);
  if (hiEndsAtDepth) {
    if (pf.alphaMax == 0 && c.loShift == 0) {
      appendf(buf, " %s%d%d%d", rgb, depth - c.hiShift, c.hiShift - c.midShift, c.midShift);
      return true;
    }
    // Alpha below the colours: the lowest colour must start right where the alpha bits end, so
    // loShift is the alpha width.
    if (pf.alphaMax != 0 && pf.alphaShift == 0 && c.loShift > 0 && isMask(pf.alphaMax, c.loShift)) {
      appendf(buf, " %s%d%d%d%d", rgba, depth - c.hiShift, c.hiShift - c.midShift,
              c.midShift - c.loShift, c.loShift);
      return true;
    }
  }
  int as = pf.alphaShift;
  // Alpha on top: it ends at depth and the highest colour ends where alpha starts. Shifts 24, 16,
  // 8, 0 at depth 32 give argb8888.
  if (c.loShift == 0 && pf.alphaMax != 0 && as > c.hiShift && isMask(c.hiMax, as - c.hiShift) &&
      depth > as && isMask(pf.alphaMax, depth - as)) {
    appendf(buf, " %s%d%d%d%d", argb, depth - as, as - c.hiShift, c.hiShift - c.midShift,
            c.midShift);
    return true;
  }
  return false;
}

void PixelFormat::print(char* buf) const {
  appendf(buf, "depth %d (%d bpp)", depth, bpp);
  if (bpp != 8) appendf(buf, " %s-endian", bigEndian ? "big" : "little");
  if (!trueColour) {
    appendf(buf, " colour-map");
    return;
  }
  Channels rgbOrder = {redMax, redShift, greenMax, greenShift, blueMax, blueShift};
  Channels bgrOrder = {blueMax, blueShift, greenMax, greenShift, redMax, redShift};
  // Green sits in the middle of both orders, so its position against blue and then red picks the
  // name to try. If the name does not fit, control falls through to the full list of maxima and
  // shifts.
  if (greenShift > blueShift) {
    if (shortName(buf, *this, rgbOrder, "rgb", "rgba", "argb")) return;
  } else if (greenShift > redShift) {
    if (shortName(buf, *this, bgrOrder, "bgr", "bgra", "abgr")) return;
  }
  appendf(buf, " rgb max %d,%d,%d shift %d,%d,%d", redMax, greenMax, blueMax, redShift, greenShift,
          blueShift);
  if (alphaMax) appendf(buf, " alpha max %d shift %d", alphaMax, alphaShift);
}

static bool parsePalDepth(const char* p, int* depth) {
  while (isspace((unsigned char)*p)) p++;
  // The cast matters because isdigit is undefined for negative char values.
  if (!isdigit((unsigned char)*p)) return false;
  int v = 0;
  for (; isdigit((unsigned char)*p); p++) {
    v = v * 10 + (*p - '0');
    // Stopping inside the loop keeps v from overflowing on long digit runs: it is at most 8 before
    // the next step.
    if (v > maxPalDepth) return false;
  }
  *depth = v;
  return v >= 1;
}

// Accepts "pal" with a depth of 1 to 8, or "rgb" or "bgr" with three digits from 1 to 9, in either
// case. Fields are set along the way, so the object is to be used as a format only after true.
bool PixelFormat::parse(const char* text) {
  static const int shortNameLen = 6;
  trueColour = strncasecmp(text, "pal", 3) == 0 ? 0 : 1;
  int newDepth = 0;
  if (!trueColour) {
    if (!parsePalDepth(text + 3, &newDepth)) return false;
    depth = uint8_t(newDepth);
  } else {
    if (strlen(text) != size_t(shortNameLen)) return false;
    bool rgb = strncasecmp(text, "rgb", 3) == 0;
    if (!rgb && strncasecmp(text, "bgr", 3) != 0) return false;
    int bits[3];
    for (int i = 0; i < 3; i++) {
      char c = text[3 + i];
      if (c < '1' || c > '9') return false;
      bits[i] = c - '0';
    }
    // For rgb565 the maxima are 31, 63 and 31; each shift is the sum of the widths below it, so
    // 11, 5 and 0.
    int hiMax = (1 << bits[0]) - 1, midMax = (1 << bits[1]) - 1, loMax = (1 << bits[2]) - 1;
    int hiShift = bits[1] + bits[2], midShift = bits[2];
    greenMax = uint16_t(midMax);
    greenShift = uint8_t(midShift);
    if (rgb) {
      redMax = uint16_t(hiMax), redShift = uint8_t(hiShift);
      blueMax = uint16_t(loMax), blueShift = 0;
    } else {
      blueMax = uint16_t(hiMax), blueShift = uint8_t(hiShift);
      redMax = uint16_t(loMax), redShift = 0;
    }
    depth = uint8_t(bits[0] + bits[1] + bits[2]);
  }
  // Rounds up to a storage size without using 24: rgb888 has depth 24 and gets 32 bpp. The largest
  // sum of digits, 27, still fits.
  bpp = depth <= 8 ? 8 : depth <= 16 ? 16 : 32;
  bigEndian = 0;
  return true;
}

}  // namespace rfb
