// Produces another loader's image at another size.
#ifndef KTUTIL_SCALEDIMAGELOADER_H
#define KTUTIL_SCALEDIMAGELOADER_H

#include "rfb/ImageLoader.h"

namespace ktutil {

class ScaledImageLoader : public rfb::ImageLoader {
public:
  ScaledImageLoader(rfb::ImageLoader* source, const rfb::Point& scaledSize)
      : il(source), size(scaledSize) {}
  ~ScaledImageLoader() override {}

  rfb::Point getSize() override { return size; }
  const rfb::PixelFormat& getPf() override { return il->getPf(); }
  // Decodes the source afresh and scales it into pb from pos.
  void load(rfb::WritablePixelBuffer* pb, rfb::Point pos) override;

private:
  rfb::ImageLoader* il;  // not owned
  rfb::Point size;
};

}  // namespace ktutil

#endif
