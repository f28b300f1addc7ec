/*
 * Decodes a PNG in memory through libpng. The constructor reads the header and sets up the
 * conversions, so size and pixel format are known before load writes the rows straight into the
 * target buffer. libpng calls back for input, errors and warnings; an error jumps to the setjmp in
 * readHeader or readRows, which returns false so that its caller can throw PngException outside
 * libpng's frames.
 */
#include "ktutil/PngFile.h"

#include <png.h>
#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "plat/Assert.h"
#include "plat/LogSrc.h"
#include "rfb/PixelBuffer.h"
#include "rfb/composite.h"

namespace ktutil {

static plat::LogSrc vlog("PngFile");

static const int bytesPerPixel = 4;
static const int maxDimension = 32767;  // the 16-bit range of buffer rectangles
static const char* const badData = "Bad PNG data";

bool readPngSize(const unsigned char* head, int n, rfb::Point& size) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static const unsigned char kIhdr[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (n < kPngHeadSize || memcmp(head, kSignature, sizeof kSignature) != 0 ||
      memcmp(head + sizeof kSignature, kIhdr, sizeof kIhdr) != 0)
    return false;
  // PNG integers are big-endian: bytes 0, 0, 1, 44 give 300. The casts keep a high first byte from
  // overflowing a signed int when shifted by 24.
  auto word = [&](int at) {
    return unsigned(head[at]) << 24 | unsigned(head[at + 1]) << 16 | unsigned(head[at + 2]) << 8 |
           head[at + 3];
  };
  unsigned width = word(16), height = word(20);
  // The range is checked while the values are unsigned, so the conversion to int below cannot
  // overflow.
  if (width == 0 || height == 0 || width > unsigned(maxDimension) ||
      height > unsigned(maxDimension))
    return false;
  size = rfb::Point(int(width), int(height));
  return true;
}

PngException::PngException(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  plat::strVAppendf(msg, kTextSize, fmt, ap);
  va_end(ap);
  plat::strAppend(type, kTextSize, "PngException");
}

PngException::~PngException() {}

// A negative length or null data counts as length 0, so the first read fails with an error instead
// of touching the pointer.
PngFile::PngFile(int length_, const unsigned char* data_, bool premultiply_, const char* name_)
    : length(length_ > 0 && data_ ? length_ : 0),
      data(data_),
      position(0),
      width(0),
      height(0),
      name(name_ ? name_ : "<unknown>"),
      premultiply(premultiply_),
      passes(1),
      pp(nullptr),
      ip(nullptr) {
  memset(&recovery, 0, sizeof recovery);
  errorText[0] = '\0';
  pp = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
  PLAT_ASSERT(pp);
  ip = png_create_info_struct(pp);
  // No destructor runs for a constructor that fails, so the libpng structures are released by hand
  // before each failure from here on.
  if (!ip) destroy();
  PLAT_ASSERT(ip);
  png_set_read_fn(pp, this, readData);
  // Larger images could not be held by a pixel buffer: refuse them with an error here.
  png_set_user_limits(pp, maxDimension, maxDimension);
  // Ancillary chunks (all but IHDR, PLTE, tRNS, IDAT and IEND) change nothing that is
  // decoded here: skip them unread. libpng would otherwise allocate and zero a buffer
  // of whatever length a chunk claims, even past the chunk size limit, which it only
  // warns about, before the data turns out to be missing.
  png_set_keep_unknown_chunks(pp, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  if (!readHeader()) {
    destroy();
    throw PngException("%s: %s", errorText, name.c_str());
  }
  int colourType = png_get_color_type(pp, ip);
  // This is the type after the conversions in readHeader: palette and grey images have become RGB,
  // with alpha where transparency was present.
  if (colourType == PNG_COLOR_TYPE_RGB) {
    format = rfb::PixelFormat::rgb888LE();
  } else if (colourType == PNG_COLOR_TYPE_RGB_ALPHA) {
    format = rfb::PixelFormat::argb8888LE();
  } else {
    destroy();
    throw PngException("PNG color type %d not supported: %s", colourType, name.c_str());
  }
  // Rows are decoded directly into the target, so a row must take exactly 4 bytes per pixel to
  // match its layout.
  if (png_get_rowbytes(pp, ip) != size_t(width) * bytesPerPixel) {
    destroy();
    throw PngException("PNG row layout not supported: %s", name.c_str());
  }
}

PngFile::~PngFile() { destroy(); }

void PngFile::destroy() noexcept {
  // Clearing both pointers afterwards makes a second call harmless.
  if (pp) png_destroy_read_struct(&pp, ip ? &ip : nullptr, nullptr);
  pp = nullptr;
  ip = nullptr;
}

bool PngFile::readHeader() {
  // A jump is valid only while the function that called setjmp is still running, so readHeader and
  // readRows each set their own target.
  if (setjmp(recovery)) return false;
  png_read_info(pp, ip);
  png_set_bgr(pp);
  png_set_expand(pp);
  png_set_strip_16(pp);
  png_set_gray_to_rgb(pp);
  // The filler gives images without alpha a fourth byte; those with alpha keep theirs.
  png_set_filler(pp, 0, PNG_FILLER_AFTER);
  // Without this an interlaced image would be read as if its passes were rows.
  passes = png_set_interlace_handling(pp);
  png_read_update_info(pp, ip);
  width = int(png_get_image_width(pp, ip));
  height = int(png_get_image_height(pp, ip));
  return true;
}

bool PngFile::readRows(unsigned char* first, int stride) {
  if (setjmp(recovery)) return false;
  // An interlaced image takes seven passes over the same rows, each adding pixels to those already
  // there, so the target must stay unmodified between passes.
  for (int pass = 0; pass < passes; pass++) {
    unsigned char* row = first;
    for (int y = 0; y < height; y++) {
      png_read_row(pp, row, nullptr);
      // The stride counts pixels: 100 moves on by 400 bytes.
      row += ptrdiff_t(bytesPerPixel) * stride;
    }
  }
  return true;
}

void PngFile::load(rfb::WritablePixelBuffer* pb, rfb::Point pos) {
  const rfb::PixelFormat& pf = format;
  PLAT_ASSERT(pb->getPf().equal(pf));
  rfb::Rect target(pos, pos.translate(getSize()));
  int stride = 0;
  unsigned char* first = pb->getPixelsRW(target, &stride);
  if (target.isEmpty()) return;
  if (!readRows(first, stride)) throw PngException("%s: %s", errorText, name.c_str());
  // Premultiplying works in place and waits until all passes are done, since later passes still
  // add to the rows.
  if (premultiply && format.alphaMax)
    rfb::compositeImage(pb, target.tl, pb, target, rfb::pixelOpPremultiply);
}

void PngFile::fail(const char* message) {
  errorText[0] = '\0';
  // The text is copied before the jump because libpng may have built the message in a stack frame
  // that the jump discards.
  plat::strAppend(errorText, int(sizeof errorText), message);
  longjmp(recovery, 1);
}

void PngFile::readData(png_struct_def* p, unsigned char* out, size_t count) {
  PngFile* self = static_cast<PngFile*>(png_get_io_ptr(p));
  // position never exceeds length, so the difference is not negative. With length 100 and position
  // 90, a request for 20 bytes fails without copying the 10 that remain.
  if (count > size_t(self->length - self->position)) self->fail(badData);
  if (count) memcpy(out, self->data + self->position, count);
  self->position += int(count);
}

void PngFile::onError(png_struct_def* p, const char* message) {
  static_cast<PngFile*>(png_get_error_ptr(p))->fail(message ? message : badData);
}

void PngFile::onWarning(png_struct_def* p, const char* message) {
  PngFile* self = static_cast<PngFile*>(png_get_error_ptr(p));
  try {
    // A warning only gets logged; decoding goes on when this returns.
    vlog.info("%s: %s", message ? message : "", self->name.c_str());
  } catch (...) {
    // nothing may unwind through libpng's frames
  }
}

}  // namespace ktutil
