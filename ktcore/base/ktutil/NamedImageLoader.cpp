/*
 * Turns an image name and a requested size into one PNG resource and draws it at the size
 * resolved. The search in find runs on the virtual methods, which NamedImageLoader backs with
 * bundle resources; each successful tryLoad replaces the image before it, so the last one is what
 * load draws. A request of (0, 0) is first given a natural size from the plain or @2x image and
 * the display density.
 */
#include "ktutil/NamedImageLoader.h"

#include <cstdarg>

#include <string>

#include "ktutil/PngFile.h"
#include "ktutil/ScaledImageLoader.h"
#include "plat/backingScale.h"
#include "plat/displayParams.h"
#include "plat/resource.h"
#include "rfb/PixelBuffer.h"

using rfb::Point;

namespace ktutil {

static const int eighths = 8;
static const int baseDensity = 4;    // ppmm x backing scale at which the plain image fits
static const int doubleDensity = 8;  // likewise for the @2x image

NamedImageBadSize::NamedImageBadSize(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  plat::strVAppendf(msg, kTextSize, fmt, ap);
  va_end(ap);
  plat::strAppend(type, kTextSize, "NamedImageBadSize");
}
NamedImageBadSize::~NamedImageBadSize() {}

NamedImageNotFound::NamedImageNotFound(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  plat::strVAppendf(msg, kTextSize, fmt, ap);
  va_end(ap);
  plat::strAppend(type, kTextSize, "NamedImageNotFound");
}
NamedImageNotFound::~NamedImageNotFound() {}

// To the nearest integer, halves away from zero.
static int rdiv(int x, int d) { return x >= 0 ? (x + d / 2) / d : -((-x + d / 2) / d); }

static std::string variant(const char* name, const char* suffix) {
  return std::string(name) + suffix;
}

static std::string sizedVariant(const char* name, const Point& size) {
  return std::string(name) + std::to_string(size.x) + "x" + std::to_string(size.y);
}

void NamedImageFinder::find(const char* name, Point& size) {
  const int density = plat::ppmm.getValue() * plat::backingScale;
  if (size.x == 0 && size.y == 0) {
    if (tryLoad(name)) {
      Point s = loadedSize();
      // A plain 20 x 10 image stays 20 x 10 at density 4 (2 * 20 * 4 / 8) and becomes 30 x 15 at
      // density 6.
      size = Point(rdiv(2 * s.x * density, eighths), rdiv(2 * s.y * density, eighths));
      if (density == baseDensity) {
        // The double is only measured here, never decoded: a plain image that
        // is not half of it was replaced alone, and would be drawn at a size
        // nobody chose.
        Point d;
        if (peekSize(variant(name, "@2x").c_str(), d) && d != Point(2 * s.x, 2 * s.y))
          throw NamedImageBadSize("Badly sized image '%s': @2x/@1x images differ", name);
        return;
      }
    }
    if (tryLoad(variant(name, "@2x").c_str())) {
      Point s = loadedSize();
      Point s2(rdiv(s.x * density, eighths), rdiv(s.y * density, eighths));
      // A size already set here came from the plain image, and the two must agree after rounding.
      // At density 6 a plain width of 20 gives 30, as does an @2x width of 40, while 41 gives 31
      // and is refused.
      if (!(size.x == 0 && size.y == 0) && size != s2)
        throw NamedImageBadSize("Badly sized image '%s': @2x/@1x images differ", name);
      size = s2;
      if (density == doubleDensity) return;
    }
    if (size.x == 0 && size.y == 0) throw NamedImageNotFound("Bad image name '%s'", name);
  }
  // For "icon" at 30 x 15 this looks for "icon30x15". Such an image must have exactly the size in
  // its name; it is not scaled to fit.
  if (tryLoad(sizedVariant(name, size).c_str())) {
    if (loadedSize() != size)
      throw NamedImageBadSize("Badly sized image '%s%dx%d'", name, size.x, size.y);
    return;
  }
  // The plain image serves when it is at least as wide as requested, since it then need not be
  // enlarged in width. Otherwise the @2x image replaces it, and if that is missing the image
  // loaded so far stays and gets scaled.
  if (tryLoad(name) && size.x <= loadedSize().x) return;
  tryLoad(variant(name, "@2x").c_str());
  if (!hasImage()) throw NamedImageNotFound("Bad image name '%s'", name);
}

NamedImageLoader::NamedImageLoader(const char* name, Point size_, bool premultiply_)
    : size(size_), image(nullptr), premultiply(premultiply_) {
  try {
    find(name, size);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the image is released here.
    delete image;
    throw;
  }
}

NamedImageLoader::~NamedImageLoader() { delete image; }

const rfb::PixelFormat& NamedImageLoader::getPf() { return image->getPf(); }

Point NamedImageLoader::loadedSize() { return image ? image->getSize() : Point(0, 0); }

bool NamedImageLoader::tryLoad(const char* name) {
  plat::Buf bytes = plat::getResource(variant(name, ".png").c_str(), KT_BUNDLE_IMAGE_DIR,
                                      plat::kMaxImageResourceSize);
  if (!bytes.data) return false;
  // The new decoder is built before the old one is deleted: if its constructor throws, image still
  // points to a live object.
  PngFile* found = new PngFile(bytes.size, bytes.data, premultiply, name);
  delete image;
  image = found;
  return true;
}

bool NamedImageLoader::peekSize(const char* name, Point& imageSize) {
  unsigned char head[kPngHeadSize];
  int n = plat::readResourceHead(variant(name, ".png").c_str(), KT_BUNDLE_IMAGE_DIR, head,
                                 int(sizeof head));
  return readPngSize(head, n, imageSize);
}

void NamedImageLoader::load(rfb::WritablePixelBuffer* pb, Point pos) {
  if (image->getSize() == size) {
    image->load(pb, pos);
    return;
  }
  ScaledImageLoader scaled(image, size);
  scaled.load(pb, pos);
}

void loadNamedImage(rfb::ConfigurablePixelBuffer* pb, const char* name, Point size) {
  NamedImageLoader loader(name, size, true);
  // The format must be set before drawing, because PngFile::load asserts that the buffer has the
  // image's own format.
  pb->setPF(loader.getPf());
  pb->setSize(loader.getSize());
  loader.load(pb, Point(0, 0));
}

}  // namespace ktutil
