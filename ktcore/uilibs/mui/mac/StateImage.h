// One image of a button state or of an image element: pixels (borrowed, owned or a
// named image kept alive) and the AppKit image made of them. Objective-C++ only.
#ifndef MUI_MAC_STATEIMAGE_H
#define MUI_MAC_STATEIMAGE_H

#ifdef __OBJC__
#include <memory>

#include "rfb/Rect.h"

@class NSImage;

namespace rfb {
class PixelBuffer;
}
namespace ktutil {
class NamedImagePixelBuffer;
}

namespace mui {

class StateImage {
public:
  StateImage();
  ~StateImage();
  StateImage(const StateImage&) = delete;
  StateImage& operator=(const StateImage&) = delete;

  // size in points, 0 x 0 for the natural size. asPixels keeps the decoded pixels (for
  // drawing them scaled), else an AppKit image. False when the image is empty. A null
  // name clears everything, the AppKit image included, so no stale picture stays.
  bool set(const char* name, const rfb::Point& size, bool asPixels);
  // Null clears everything; with takeOwnership the record deletes pixels later.
  void setPixels(const rfb::PixelBuffer* pixels, bool takeOwnership);
  // Retains image; nil releases the one held.
  void setImage(NSImage* image);

  const rfb::PixelBuffer* pixels() const { return pixels_; }
  NSImage* image() const { return image_; }

private:
  const rfb::PixelBuffer* pixels_;
  std::unique_ptr<const rfb::PixelBuffer> owned_;
  std::shared_ptr<ktutil::NamedImagePixelBuffer> named_;
  NSImage* image_;
};

}  // namespace mui
#endif

#endif
