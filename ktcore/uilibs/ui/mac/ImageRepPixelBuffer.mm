#include "ui/ImageRepPixelBuffer.h"

#import <AppKit/AppKit.h>

#include <cstring>
#include <memory>

#include "plat/Assert.h"
#include "plat/backingScale.h"
#include "rfb/composite.h"

namespace ui {

namespace {

const int kBytesPerPixel = 4;

NSSize pointSize(rfb::Point pixels, rfb::Point size) {
  if (size.x == 0 && size.y == 0) {
    int scale = plat::backingScale > 0 ? plat::backingScale : 1;
    return NSMakeSize(pixels.x / scale, pixels.y / scale);
  }
  return NSMakeSize(size.x, size.y);
}

}  // namespace

ImageRepPixelBuffer::ImageRepPixelBuffer(const rfb::Rect& r) : bitmap_(nil) {
  pf_ = rfb::PixelFormat::abgr8888LE();
  rect = rfb::Rect(r.tl, r.tl);
  setSize(r.dimensions());
}

ImageRepPixelBuffer::~ImageRepPixelBuffer() { [bitmap_ release]; }

void ImageRepPixelBuffer::setPF(const rfb::PixelFormat& pf) { PLAT_ASSERT(pf.equal(pf_)); }

void ImageRepPixelBuffer::setSize(rfb::Point size) {
  if (size.x == rect.width() && size.y == rect.height()) return;
  const rfb::Rect oldRect = rect;
  NSBitmapImageRep* old = bitmap_;
  bitmap_ = nil;
  data = nullptr;
  stride = 0;
  rect = rfb::Rect(rect.tl, rect.tl);
  if (size.x > 0 && size.y > 0) {
    bitmap_ = [[NSBitmapImageRep alloc] initWithBitmapDataPlanes:NULL
                                                      pixelsWide:size.x
                                                      pixelsHigh:size.y
                                                   bitsPerSample:8
                                                 samplesPerPixel:4
                                                        hasAlpha:YES
                                                        isPlanar:NO
                                                  colorSpaceName:NSDeviceRGBColorSpace
                                                     bytesPerRow:size.x * kBytesPerPixel
                                                    bitsPerPixel:32];
    if (!bitmap_) {
      [old release];
      throw plat::Exception(0, "Pixel buffer too large: %dx%d at %d bits per pixel", size.x, size.y,
                            pf_.bpp);
    }
    data = [bitmap_ bitmapData];
    stride = size.x;
    rect = rfb::Rect(oldRect.tl, oldRect.tl.translate(size));
  }
  if (preserve_ && old && data) putImage(oldRect, [old bitmapData], oldRect.width());
  [old release];
}

NSImage* ImageRepPixelBuffer::nsImage(rfb::Point size) const {
  NSImage* image = [[[NSImage alloc] initWithSize:pointSize(rect.dimensions(), size)] autorelease];
  if (bitmap_) [image addRepresentation:bitmap_];
  return image;
}

NSImage* nsImageFromPixelBuffer(const rfb::PixelBuffer& source, rfb::Point size) {
  ImageRepPixelBuffer copy(source.getRect());
  if (!copy.getRect().isEmpty())
    rfb::compositeImage(&source, source.getRect().tl, &copy, copy.getRect(), rfb::pixelOpCopy);
  return copy.nsImage(size);
}

}  // namespace ui
