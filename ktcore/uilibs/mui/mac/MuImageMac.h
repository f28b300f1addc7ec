// The Cocoa image: the picture unscaled in an image view. Objective-C++ only.
#ifndef MUI_MAC_MUIMAGEMAC_H
#define MUI_MAC_MUIMAGEMAC_H

#ifdef __OBJC__
#include "mui/MuImage.h"
#include "mui/mac/StateImage.h"

// Puts a picture, given either by name and size or as a pixel buffer, into one AppKit image view,
// and answers the toolkit's size questions for it through the MuImage overrides.
@class NSImageView;

namespace mui {

class MuImageMac : public MuImage {
public:
  // The muImageFactory hook.
  static MuImage* factory(MuContainer* parent, const char* name, const char* imageName,
                          const rfb::Point& size);

  MuImageMac(MuContainer* parent, const char* name, const char* imageName, const rfb::Point& size);
  ~MuImageMac() override;

  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  bool setImage(const char* imageName, const rfb::Point& size) override;
  void setImageBuffer(const rfb::PixelBuffer* pixels, bool takeOwnership) override;
  rfb::Point getImageSize() override;

  NSImageView* view() const { return view_; }

private:
  void showPicture();

  // By MuCommonMac's rule the widget class makes and releases its view; the peer only borrows this
  // pointer.
  NSImageView* view_;
  StateImage record_;
};

}  // namespace mui
#endif

#endif
