// Decoded named interface images, shared through a process-wide cache.
#ifndef KTUTIL_NAMEDIMAGEPIXELBUFFER_H
#define KTUTIL_NAMEDIMAGEPIXELBUFFER_H

#include <map>
#include <memory>

#include "plat/String.h"
#include "rfb/ManagedPixelBuffer.h"

namespace ktutil {

class NamedImagePixelBuffer : public rfb::ManagedPixelBuffer {
public:
  // Never throws for a missing or broken image: the buffer is then left empty, or sized
  // with zero wherever nothing was decoded.
  NamedImagePixelBuffer(const char* name, rfb::Point size, bool logFailures);
  ~NamedImagePixelBuffer() override;

  bool anySize;  // requested at natural size (0, 0)
};

typedef std::multimap<plat::String, std::shared_ptr<NamedImagePixelBuffer>, plat::StrLess>
    NamedImageCache;
// Filled on demand on the main thread, never pruned; entries of one name keep their order.
extern NamedImageCache namedImageCache;

std::shared_ptr<NamedImagePixelBuffer> getCachedNamedImage(const char* name, rfb::Point size,
                                                           bool logFailures);
// Prefers the "<name>_darkbg" variant while the appearance is dark.
std::shared_ptr<NamedImagePixelBuffer> getNamedImage(const char* name, rfb::Point size);

}  // namespace ktutil

#endif
