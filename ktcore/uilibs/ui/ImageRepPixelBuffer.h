// A pixel buffer whose pixels live in an AppKit bitmap, and copies of any pixel
// buffer into an NSImage at the screen's backing scale. Objective-C++ only.
#ifndef UI_IMAGEREPPIXELBUFFER_H
#define UI_IMAGEREPPIXELBUFFER_H

#ifdef __OBJC__
#include "rfb/PixelBuffer.h"

@class NSBitmapImageRep;
@class NSImage;

namespace ui {

// Always rfb::PixelFormat::abgr8888LE (bytes red, green, blue, alpha), stride = width.
class ImageRepPixelBuffer : public rfb::ConfigurablePixelBuffer {
public:
  explicit ImageRepPixelBuffer(const rfb::Rect& rect);
  ~ImageRepPixelBuffer() override;
  ImageRepPixelBuffer(const ImageRepPixelBuffer&) = delete;
  ImageRepPixelBuffer& operator=(const ImageRepPixelBuffer&) = delete;

  // Only the buffer's own format is accepted; any other is a fatal check.
  void setPF(const rfb::PixelFormat& pf) override;
  // A new bitmap; the old pixels are kept only with preservation switched on.
  void setSize(rfb::Point size) override;

  // Autoreleased image sharing the bitmap, of size points (0 x 0: the pixel size
  // divided by the backing scale).
  NSImage* nsImage(rfb::Point size) const;

private:
  NSBitmapImageRep* bitmap_;
};

// Autoreleased copy of source's pixels, sized as ImageRepPixelBuffer::nsImage.
NSImage* nsImageFromPixelBuffer(const rfb::PixelBuffer& source, rfb::Point size);

}  // namespace ui
#endif

#endif
