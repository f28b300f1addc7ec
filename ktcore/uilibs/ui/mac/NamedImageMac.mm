#include "ui/NamedImageMac.h"

#import <AppKit/AppKit.h>

#include <string>

#include <platform/ScopedPool.h>

#include "ktutil/NamedImagePixelBuffer.h"
#include "plat/Color.h"
#include "plat/backingScale.h"
#include "ui/ImageRepPixelBuffer.h"

namespace ui {

namespace {

const char* const kDarkSuffix = "_darkbg";

NSImage* emptyImage() {
  static NSImage* empty = [[NSImage alloc] initWithSize:NSMakeSize(0, 0)];
  return empty;
}

bool isZero(rfb::Point p) { return p.x == 0 && p.y == 0; }

}  // namespace

NamedImageMac::Cache& NamedImageMac::cache() {
  static Cache entries;
  return entries;
}

NamedImageMac::NamedImageMac(const char* name, rfb::Point size, bool logFailures)
    : image_([emptyImage() retain]), anySize_(isZero(size)), requested_(size) {
  if (!name || !*name) return;
  ScopedPool pool;
  const int scale = plat::backingScale;
  ktutil::NamedImagePixelBuffer pixels(name, rfb::Point(size.x * scale, size.y * scale),
                                       logFailures);
  if (pixels.getRect().isEmpty()) return;
  image_.reset([nsImageFromPixelBuffer(pixels, rfb::Point(0, 0)) retain]);
}

rfb::Point NamedImageMac::size() const {
  NSSize points = [image_.get() size];
  return rfb::Point((int)points.width, (int)points.height);
}

bool NamedImageMac::matches(rfb::Point size) const {
  if (isZero(size) && anySize_) return true;
  // A missing image is 0 x 0 whatever was asked: match it by its request, or every
  // request would decode, log and add an entry again.
  if (image_.get() == emptyImage()) return size.equals(requested_);
  return size.equals(this->size());
}

void NamedImageMac::cached(std::shared_ptr<NamedImageMac>& out, const char* name, rfb::Point size,
                           bool logFailures) {
  const char* key = name ? name : "";
  Cache& entries = cache();
  auto range = entries.equal_range(key);
  for (auto i = range.first; i != range.second; ++i) {
    if (i->second->matches(size)) {
      out = i->second;
      return;
    }
  }
  out = std::make_shared<NamedImageMac>(name, size, logFailures);
  entries.insert(range.second, std::make_pair(plat::String(key), out));
}

void NamedImageMac::get(std::shared_ptr<NamedImageMac>& out, const char* name, rfb::Point size) {
  if (name && plat::isDarkTheme()) {
    cached(out, (std::string(name) + kDarkSuffix).c_str(), size, false);
    if (!isZero(out->size())) return;
  }
  cached(out, name, size, true);
}

}  // namespace ui
