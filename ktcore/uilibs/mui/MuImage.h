// One picture: a named image resource at its natural or a requested size, or pixels the
// program supplies.
#ifndef MUI_MUIMAGE_H
#define MUI_MUIMAGE_H

#include "mui/MuElement.h"
#include "plat/String.h"
#include "rfb/Rect.h"

namespace rfb {
class PixelBuffer;
}

namespace mui {

class MuImage : public MuElement {
public:
  typedef MuImage* (*Factory)(MuContainer* parent, const char* name, const char* imageName,
                              const rfb::Point& size);

  static MuImage* create(MuContainer* parent, const char* name, const char* imageName,
                         const rfb::Point& size);

  MuImage(MuContainer* parent, const char* name);

  // size (0,0) is the natural size; true when the image was found and is not empty.
  virtual bool setImage(const char* imageName, const rfb::Point& size) = 0;
  // With takeOwnership the element deletes pixels when they are replaced or it goes.
  virtual void setImageBuffer(const rfb::PixelBuffer* pixels, bool takeOwnership) = 0;
  // In points.
  virtual rfb::Point getImageSize() = 0;

  const char* typeName() override;
  plat::DString describe() override;

  const char* getImageName() const { return imageName_.c_str(); }

protected:
  void storeImageName(const char* imageName);

private:
  plat::String imageName_;
};

extern MuImage::Factory muImageFactory;

}  // namespace mui

#endif
