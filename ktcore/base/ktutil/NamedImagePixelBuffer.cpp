#include "ktutil/NamedImagePixelBuffer.h"

#include <string>

#include "ktutil/NamedImageLoader.h"
#include "plat/Color.h"
#include "plat/LogSrc.h"
#include "plat/exceptionText.h"

using rfb::Point;

namespace ktutil {

static plat::LogSrc vlog("NamedImagePixelBuffer");

NamedImageCache namedImageCache;

static void logException(int level, const plat::Exception& e) {
  char text[plat::Exception::kTextSize];
  vlog.write(level, "%s", plat::formatExceptionText(text, e));
}

NamedImagePixelBuffer::NamedImagePixelBuffer(const char* name, Point size, bool logFailures)
    : anySize(size.x == 0 && size.y == 0) {
  if (!name || !*name) return;
  try {
    loadNamedImage(this, name, size);
  } catch (const NamedImageBadSize& e) {
    logException(plat::LogSrc::Error, e);
  } catch (const plat::Exception& e) {
    // The interface's images ship with it: one that cannot be had changes
    // what the window shows. Only an optional variant fails quietly.
    if (logFailures) logException(plat::LogSrc::Error, e);
  }
}

NamedImagePixelBuffer::~NamedImagePixelBuffer() {}

static bool matches(const NamedImagePixelBuffer& pb, const Point& size) {
  if (size.x == 0 && size.y == 0 && pb.anySize) return true;
  return pb.width() == size.x && pb.height() == size.y;
}

std::shared_ptr<NamedImagePixelBuffer> getCachedNamedImage(const char* name, Point size,
                                                           bool logFailures) {
  auto range = namedImageCache.equal_range(name);
  for (auto i = range.first; i != range.second; ++i)
    if (matches(*i->second, size)) return i->second;
  auto pb = std::make_shared<NamedImagePixelBuffer>(name, size, logFailures);
  // A failed explicit-size entry could never match again (its extent is 0 x 0): keeping
  // it would only add one more entry per request.
  bool failedExplicit = !pb->anySize && pb->getRect().isEmpty();
  if (!failedExplicit) namedImageCache.insert(std::make_pair(plat::String(name), pb));
  return pb;
}

std::shared_ptr<NamedImagePixelBuffer> getNamedImage(const char* name, Point size) {
  if (plat::isDarkTheme() && name) {
    std::shared_ptr<NamedImagePixelBuffer> dark =
        getCachedNamedImage((std::string(name) + "_darkbg").c_str(), size, false);
    if (dark->width() || dark->height()) return dark;
  }
  return getCachedNamedImage(name, size, true);
}

}  // namespace ktutil
