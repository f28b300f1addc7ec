// Decodes one PNG image held in memory into 32-bit little-endian pixels: bytes blue,
// green, red and a zero filler or alpha, optionally premultiplied.
#ifndef KTUTIL_PNGFILE_H
#define KTUTIL_PNGFILE_H

#include <csetjmp>

#include "plat/Exception.h"
#include "plat/String.h"
#include "rfb/ImageLoader.h"
#include "rfb/PixelFormat.h"

struct png_struct_def;
struct png_info_def;

namespace ktutil {

// The bytes of a PNG file that give its size: the signature and the IHDR chunk's
// start.
const int kPngHeadSize = 24;
// The width and height a PNG file's first n bytes give; false when they are not
// the start of one.
bool readPngSize(const unsigned char* head, int n, rfb::Point& size);

class PngException : public plat::Exception {
public:
  explicit PngException(const char* fmt, ...) PLAT_PRINTF(2, 3);
  ~PngException() override;
};

class PngFile : public rfb::ImageLoader {
public:
  // Reads the header; data is not copied and must outlive the object. Throws PngException.
  PngFile(int length, const unsigned char* data, bool premultiply, const char* name);
  ~PngFile() override;
  PngFile(const PngFile&) = delete;
  PngFile& operator=(const PngFile&) = delete;

  rfb::Point getSize() override { return rfb::Point(width, height); }
  const rfb::PixelFormat& getPf() override { return format; }
  // Decodes all rows into pb at pos; throws PngException on a decoding error.
  void load(rfb::WritablePixelBuffer* pb, rfb::Point pos) override;

  const char* getName() const { return name.c_str(); }

private:
  // libpng reports errors by longjmp to `recovery`: these functions hold no objects with
  // destructors, and answer false after an error, leaving the throwing to their callers.
  bool readHeader();
  bool readRows(unsigned char* row, int stride);
  void destroy() noexcept;

  static void readData(png_struct_def* pp, unsigned char* out, size_t count);
  [[noreturn]] static void onError(png_struct_def* pp, const char* message);
  static void onWarning(png_struct_def* pp, const char* message);
  [[noreturn]] void fail(const char* message);

  int length;
  const unsigned char* data;
  int position;
  rfb::PixelFormat format;
  int width, height;
  jmp_buf recovery;
  char errorText[plat::Exception::kTextSize];  // no allocation on the longjmp path
  plat::String name;
  bool premultiply;
  int passes;
  png_struct_def* pp;
  png_info_def* ip;
};

}  // namespace ktutil

#endif
