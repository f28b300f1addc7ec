// Finds the variant of a named interface image that fits the requested size, the `ppmm`
// parameter and the backing scale, and loads it scaled to the size resolved.
#ifndef KTUTIL_NAMEDIMAGELOADER_H
#define KTUTIL_NAMEDIMAGELOADER_H

#include "plat/Exception.h"
#include "rfb/ImageLoader.h"

namespace rfb {
class ConfigurablePixelBuffer;
}

namespace ktutil {

class PngFile;

class NamedImageBadSize : public plat::Exception {
public:
  explicit NamedImageBadSize(const char* fmt, ...) PLAT_PRINTF(2, 3);
  ~NamedImageBadSize() override;
};

class NamedImageNotFound : public plat::Exception {
public:
  explicit NamedImageNotFound(const char* fmt, ...) PLAT_PRINTF(2, 3);
  ~NamedImageNotFound() override;
};

class NamedImageFinder {
public:
  virtual ~NamedImageFinder() {}
  virtual bool tryLoad(const char* name) = 0;
  virtual rfb::Point loadedSize() = 0;
  virtual bool hasImage() = 0;
  // The size of the image "<name>", read from its header alone; false when it
  // cannot be told.
  virtual bool peekSize(const char* name, rfb::Point& size) = 0;

  // size: the requested size in pixels, (0, 0) for natural size; on return the resolved
  // size, with the chosen candidate loaded through tryLoad.
  void find(const char* name, rfb::Point& size);
};

class NamedImageLoader : public rfb::ImageLoader, public NamedImageFinder {
public:
  NamedImageLoader(const char* name, rfb::Point size, bool premultiply);
  ~NamedImageLoader() override;
  NamedImageLoader(const NamedImageLoader&) = delete;
  NamedImageLoader& operator=(const NamedImageLoader&) = delete;

  rfb::Point getSize() override { return size; }
  const rfb::PixelFormat& getPf() override;
  void load(rfb::WritablePixelBuffer* pb, rfb::Point pos) override;

  // The resource "<name>.png" (in the bundle's image folder); false, keeping the image
  // loaded so far, when it is missing.
  bool tryLoad(const char* name) override;
  rfb::Point loadedSize() override;
  bool hasImage() override { return image != nullptr; }
  bool peekSize(const char* name, rfb::Point& imageSize) override;

private:
  rfb::Point size;
  PngFile* image;  // owned
  bool premultiply;
};

// Fills pb with the named image, premultiplied, at the resolved size.
void loadNamedImage(rfb::ConfigurablePixelBuffer* pb, const char* name, rfb::Point size);

}  // namespace ktutil

#endif
