/*
 * Makes images through the platform's hook and remembers the image's name for describe(), while
 * setting the picture itself is left to the subclass.
 */
#include "mui/MuImage.h"

#include <cstdio>
#include <cstring>

#include "mui/MuFactory.h"
#include "plat/configFile.h"

namespace mui {

MuImage::Factory muImageFactory = nullptr;

MuImage* MuImage::create(MuContainer* parent, const char* name, const char* imageName,
                         const rfb::Point& size) {
  return createChild(muImageFactory, "muImageFactory", parent, name, imageName, size);
}

MuImage::MuImage(MuContainer* parent, const char* name) : MuElement(parent, name, nullptr) {}

void MuImage::storeImageName(const char* imageName) {
  const char* old = imageName_.c_str();
  // Two nulls count as equal, but null and a name differ either way round, so a name can also be
  // replaced by null.
  if (old ? !(imageName && strcmp(old, imageName) == 0) : imageName != nullptr)
    imageName_ = imageName;
}

const char* MuImage::typeName() { return "image"; }

plat::DString MuImage::describe() {
  plat::DString d = MuElement::describe();
  char size[32];
  rfb::Point s = getSize();
  snprintf(size, sizeof size, "%d%s%d", s.x, ",", s.y);
  // The temporary holding the escaped name lives until this whole statement ends.
  d.appendf("element Image\nvalue %s\nimSize %s\n",
            imageName_.isNull() ? "<unknown>" : plat::escapeConfigValue(imageName_.c_str()).c_str(),
            size);
  return d;
}

}  // namespace mui
