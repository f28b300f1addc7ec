#include "mui/mac/StateImage.h"

#import <AppKit/NSImage.h>

#include "ktutil/NamedImagePixelBuffer.h"
#include "plat/backingScale.h"
#include "ui/NamedImageMac.h"

namespace mui {

StateImage::StateImage() : pixels_(nullptr), image_(nil) {}

StateImage::~StateImage() { [image_ release]; }

void StateImage::setImage(NSImage* image) {
  [image retain];
  [image_ release];
  image_ = image;
}

bool StateImage::set(const char* name, const rfb::Point& size, bool asPixels) {
  if (asPixels) {
    named_ = name ? ktutil::getNamedImage(
                        name, rfb::Point(size.x * plat::backingScale, size.y * plat::backingScale))
                  : nullptr;
    pixels_ = named_.get();
    // The AppKit image is made again from the new pixels when needed; without pixels
    // none may remain either.
    setImage(nil);
    owned_.reset();
    return named_ && !named_->getRect().isEmpty();
  }
  pixels_ = nullptr;
  owned_.reset();
  named_.reset();
  if (!name) {
    setImage(nil);
    return true;
  }
  std::shared_ptr<ui::NamedImageMac> image;
  ui::NamedImageMac::get(image, name, size);
  setImage(image ? image->image() : nil);
  rfb::Point natural = image ? image->size() : rfb::Point();
  return natural.x != 0 || natural.y != 0;
}

void StateImage::setPixels(const rfb::PixelBuffer* pixels, bool takeOwnership) {
  pixels_ = pixels;
  setImage(nil);
  named_.reset();
  if (pixels && pixels == owned_.get()) {
    if (!takeOwnership) owned_.release();  // the caller takes it back
    return;
  }
  owned_.reset(takeOwnership ? pixels : nullptr);
}

}  // namespace mui
