// A source of one image (a decoded file, a named image, a scaled image).
#ifndef RFB_IMAGELOADER_H
#define RFB_IMAGELOADER_H

#include "rfb/PixelFormat.h"
#include "rfb/Rect.h"

namespace rfb {

class WritablePixelBuffer;

class ImageLoader {
public:
  virtual ~ImageLoader() {}
  virtual Point getSize() = 0;
  virtual const PixelFormat& getPf() = 0;
  // Writes the whole image with its top-left at pos; pb has getPf()'s format and holds
  // the rectangle from pos to pos + getSize().
  virtual void load(WritablePixelBuffer* pb, Point pos) = 0;
};

}  // namespace rfb

#endif
