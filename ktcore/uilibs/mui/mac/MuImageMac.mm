#include "mui/mac/MuImageMac.h"

#import <AppKit/AppKit.h>

#include "mui/mac/MuCommonMac.h"
#include "plat/backingScale.h"
#include "rfb/PixelBuffer.h"
#include "ui/ImageRepPixelBuffer.h"

namespace mui {

MuImage* MuImageMac::factory(MuContainer* parent, const char* name, const char* imageName,
                             const rfb::Point& size) {
  return new MuImageMac(parent, name, imageName, size);
}

MuImageMac::MuImageMac(MuContainer* parent, const char* name, const char* imageName,
                       const rfb::Point& size)
    : MuImage(parent, name), view_([[NSImageView alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]) {
  // GNUstep clips every view's drawing to its visible rectangle: nothing to switch on.
  setImage(imageName, size);
  [view_ setImageScaling:NSImageScaleNone];
  // GNUstep's image view takes the keyboard focus even when not editable.
  [[view_ cell] setRefusesFirstResponder:YES];
  setPeer(new MuCommonMac(this, view_, rfb::Point(), rfb::Point()));
}

MuImageMac::~MuImageMac() {
  [view_ setImage:nil];
  [view_ release];
}

void MuImageMac::showPicture() {
  if (!record_.image() && record_.pixels()) {
    const rfb::PixelBuffer* pixels = record_.pixels();
    int scale = plat::backingScale > 0 ? plat::backingScale : 1;
    record_.setImage(ui::nsImageFromPixelBuffer(
        *pixels, rfb::Point(pixels->width() / scale, pixels->height() / scale)));
  }
  [view_ setImage:record_.image()];
}

bool MuImageMac::setImage(const char* imageName, const rfb::Point& size) {
  storeImageName(imageName);
  bool found = record_.set(imageName, size, false);
  showPicture();
  return found;
}

void MuImageMac::setImageBuffer(const rfb::PixelBuffer* pixels, bool takeOwnership) {
  storeImageName(nullptr);
  record_.setPixels(pixels, takeOwnership);
  showPicture();
}

rfb::Point MuImageMac::getImageSize() {
  int scale = plat::backingScale > 0 ? plat::backingScale : 1;
  if (const rfb::PixelBuffer* pixels = record_.pixels())
    return rfb::Point(pixels->width() / scale, pixels->height() / scale);
  if (NSImage* image = record_.image()) {
    NSSize size = [image size];
    return rfb::Point(int(size.width), int(size.height));
  }
  return rfb::Point();
}

int MuImageMac::getPreferredWidth(int) { return getImageSize().x; }

int MuImageMac::getPreferredHeight(int) { return getImageSize().y; }

}  // namespace mui
