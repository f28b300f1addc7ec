#include "mui/MuImage.h"

#include "mui/MuFactory.h"
#include "plat/configFile.h"

namespace mui {

MuImage::Factory muImageFactory = nullptr;

MuImage* MuImage::create(MuContainer* parent, const char* name, const char* imageName,
                         const rfb::Point& size) {
  return createChild(muImageFactory, "muImageFactory", parent, name, imageName, size);
}

MuImage::MuImage(MuContainer* parent, const char* name) : MuElement(parent, name, nullptr) {}

const char* MuImage::typeName() { return "image"; }

plat::DString MuImage::describe() {
  plat::DString d = MuElement::describe();
  plat::String value = imageName_.isNull() ? plat::String("<unknown>")
                                           : plat::escapeConfigValue(imageName_.c_str());
  rfb::Point size = getSize();
  d.appendf("element Image\nvalue %s\nimSize %d%s%d\n", value.c_str(), size.x, ",", size.y);
  return d;
}

void MuImage::storeImageName(const char* imageName) {
  if (plat::String(imageName) != imageName_) imageName_ = imageName;
}

}  // namespace mui
