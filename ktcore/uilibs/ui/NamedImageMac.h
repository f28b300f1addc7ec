// Named interface images as NSImages of a size in points, cached for the life of
// the process. Objective-C++ only.
#ifndef UI_NAMEDIMAGEMAC_H
#define UI_NAMEDIMAGEMAC_H

#ifdef __OBJC__
#include <map>
#include <memory>

#include "os/NSAutoPtr.h"
#include "plat/String.h"
#include "rfb/Rect.h"

@class NSImage;

namespace ui {

class NamedImageMac {
public:
  // size in points, 0 x 0 for the natural size; decoded at size x backing scale.
  NamedImageMac(const char* name, rfb::Point size, bool logFailures);
  NamedImageMac(const NamedImageMac&) = delete;
  NamedImageMac& operator=(const NamedImageMac&) = delete;

  // Never nil: the shared empty image when there is no picture. Owned by the cache
  // entry: holders must not release it.
  NSImage* image() const { return image_.get(); }
  // In points, truncated; 0 x 0 for the empty image.
  rfb::Point size() const;

  // The dark-background variant while the theme is dark and it exists, else the image.
  static void get(std::shared_ptr<NamedImageMac>& out, const char* name, rfb::Point size);
  // The cached entry for name at size, made (and kept, even when missing) on first request.
  static void cached(std::shared_ptr<NamedImageMac>& out, const char* name, rfb::Point size,
                     bool logFailures);

  typedef std::multimap<plat::String, std::shared_ptr<NamedImageMac>, plat::StrLess> Cache;
  static Cache& cache();

private:
  bool matches(rfb::Point size) const;

  os::NSAutoPtr<NSImage> image_;
  bool anySize_;
  rfb::Point requested_;  // a missing image answers the size it was asked for
};

}  // namespace ui
#endif

#endif
