// The pixel-buffer family: rectangles of pixels in one format, reached through row
// pointers. Strides count pixels, never bytes.
#ifndef RFB_PIXELBUFFER_H
#define RFB_PIXELBUFFER_H

#include <cstdint>

#include "rfb/PixelFormat.h"
#include "rfb/Rect.h"

namespace rfb {

class ColourMap;
class Region;

class ImageGetter {
public:
  virtual ~ImageGetter() {}
  // Copies the pixels of r into dst, row by row; dstStride 0 means r's width.
  virtual void getImage(void* dst, const Rect& r, int dstStride = 0) = 0;
};

class PixelBuffer : public ImageGetter {
public:
  PixelBuffer(const PixelFormat& pf, const Rect& rect, ColourMap* cm);
  ~PixelBuffer() override;

  void getImage(void* dst, const Rect& r, int dstStride = 0) override;
  virtual ColourMap* getColourMap() const { return colourMap; }
  virtual const uint8_t* getPixelsR(const Rect& r, int* stride) const = 0;
  // Makes the pixels of the region current before they are read.
  virtual void updateRegion(const Region& region);
  // A platform image sharing the pixels; no buffer of this library has one.
  virtual void* getNativeImage(int kind) const;

  // updateRegion for the whole rectangle, clamped to the region code's range.
  void updateAll();

  const PixelFormat& getPf() const { return pf_; }
  const Rect& getRect() const { return rect; }
  int width() const { return rect.width(); }
  int height() const { return rect.height(); }

protected:
  PixelBuffer();

  PixelFormat pf_;
  Rect rect;
  ColourMap* colourMap;
};

class WritablePixelBuffer : public PixelBuffer {
public:
  WritablePixelBuffer(const PixelFormat& pf, const Rect& rect, ColourMap* cm);
  ~WritablePixelBuffer() override;

  virtual uint8_t* getPixelsRW(const Rect& r, int* stride) = 0;
  // Copies caller pixels into the part of r inside the buffer; srcStride 0 means r's width.
  void putImage(const Rect& r, const void* pixels, int srcStride = 0);

protected:
  WritablePixelBuffer() {}
};

// One contiguous pixel array, not owned by this class.
class FullFramePixelBuffer : public WritablePixelBuffer {
public:
  FullFramePixelBuffer(const PixelFormat& pf, const Rect& rect, ColourMap* cm, uint8_t* data,
                       int stride = 0);
  // A writable window onto src's pixels; window coordinate 0,0 is src's r.tl.
  FullFramePixelBuffer(WritablePixelBuffer* src, const Rect& r);
  ~FullFramePixelBuffer() override;

  const uint8_t* getPixelsR(const Rect& r, int* stride) const override;
  uint8_t* getPixelsRW(const Rect& r, int* stride) override;

  // Raw value of one pixel; p is not checked.
  uint32_t getPixel(const Point& p) const;
  void setPixel(const Point& p, uint32_t value);

  int getStride() const { return stride; }

protected:
  FullFramePixelBuffer();

  uint8_t* data;
  int stride;
};

class ConfigurablePixelBuffer : public FullFramePixelBuffer {
public:
  ~ConfigurablePixelBuffer() override;

  virtual void setPF(const PixelFormat& pf) = 0;
  // Keeps the top-left corner: the new rectangle is rect.tl to rect.tl + size.
  virtual void setSize(Point size) = 0;
  virtual void setColourMap(ColourMap* cm) { colourMap = cm; }

  void setPreserve(bool preserve) { preserve_ = preserve; }

protected:
  ConfigurablePixelBuffer() : preserve_(false) {}

  bool preserve_;  // keep the old pixels when the size changes
};

// Fails the internal check "rect.encloses(r)" with the detail "<what> out of bounds: ...".
[[noreturn]] void failOutOfBounds(const char* what, const Rect& r, const Rect& rect,
                                  const char* file, int line);

}  // namespace rfb

#endif
