// How one pixel is stored in memory: width, channel bit fields and byte order.
#ifndef RFB_PIXELFORMAT_H
#define RFB_PIXELFORMAT_H

#include <cstdint>

namespace rdr {
// Describes how a pixel value splits into channels. The compositing code gets a channel as (value
// >> shift) & max, so a max is used as a mask as well as the channel's largest value: with
// redShift 16 and redMax 255, 0x00123456 has red 0x12.
class InStream;
class OutStream;
}  // namespace rdr

namespace rfb {

class PixelFormat {
public:
  static const int wireSize = 16;
  static const int printSize = 128;

  PixelFormat();
  PixelFormat(int bpp, int depth, bool bigEndian, bool trueColour, int redMax, int greenMax,
              int blueMax, int redShift, int greenShift, int blueShift, int alphaShift = 0,
              int alphaMax = 0);

  static const PixelFormat& rgb888();
  static const PixelFormat& bgr888();
  static const PixelFormat& rgb565();
  static const PixelFormat& rgb555();
  static const PixelFormat& rgb222();
  static const PixelFormat& rgb111();
  static const PixelFormat& pal8();
  static const PixelFormat& argb8888();
  static const PixelFormat& rgb888LE();
  static const PixelFormat& argb8888LE();
  static const PixelFormat& bgr888LE();
  static const PixelFormat& abgr8888LE();

  bool equal(const PixelFormat& other) const;
  bool isValid() const;
  void updateDepth();
  bool isByteAligned() const;
  bool toLittleEndian();
  int bytesPerPixel() const { return bpp / 8; }

  void read(rdr::InStream& is);
  void write(rdr::OutStream& os) const;
  // Appends the text form to buf, a NUL-terminated array of printSize bytes.
  void print(char* buf) const;
  bool parse(const char* text);

  uint8_t bpp;
  uint8_t depth;
  // When set, the compositing code swaps the bytes of a 16 or 32-bit value before the shifts
  // apply.
  uint8_t bigEndian;
  // When zero, the compositing code treats the value as a colour map index and ignores the shifts
  // and maxima.
  uint8_t trueColour;
  uint16_t redMax;
  uint16_t greenMax;
  uint16_t blueMax;
  // Zero means no alpha channel; pixelToRgba then reports 255, fully opaque.
  uint16_t alphaMax;
  uint8_t redShift;
  uint8_t greenShift;
  uint8_t blueShift;
  uint8_t alphaShift;
};

}  // namespace rfb

#endif
