// The Cocoa image element on a real display: named images and buffers in points at any
// backing scale, ownership of buffers, and pictures shown unscaled.
#import <AppKit/AppKit.h>

#include <cstring>

#include "WidgetFixture.h"
#include "mui/MuImage.h"
#include "mui/mac/MuImageMac.h"
#include "plat/backingScale.h"
#include "rfb/ManagedPixelBuffer.h"
#include "testing/gui/GuiCapture.h"

using namespace mui;

namespace {

const unsigned char kRed[4] = {255, 0, 0, 255};

// A buffer that counts its deletions.
class Counted : public rfb::ManagedPixelBuffer {
public:
  Counted(int w, int h, int* deaths)
    : rfb::ManagedPixelBuffer(rfb::PixelFormat::argb8888LE(), rfb::Rect(0, 0, w, h)),
      deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }

private:
  int* deaths_;
};

class ImageMac : public muitest::Widgets {
protected:
  ImageMac() : scale_(plat::backingScale) { muImageFactory = &MuImageMac::factory; }
  ~ImageMac() override { plat::backingScale = scale_; }

  MuImageMac* image(const char* imageName) {
    MuImage* i = MuImage::create(main_, "pic", imageName, rfb::Point());
    return static_cast<MuImageMac*>(i);
  }

  int scale_;
};

TEST_F(ImageMac, NamedImageAtItsNaturalSizeInPoints) {
  muitest::addImage("kt_image_natural", 20, 10, kRed);
  MuImageMac* i = image("kt_image_natural");
  EXPECT_STREQ("kt_image_natural", i->getImageName());
  EXPECT_EQ(rfb::Point(20, 10), i->getImageSize());
  EXPECT_EQ(20, i->getPreferredWidth(500));
  EXPECT_EQ(10, i->getPreferredHeight(500));
  EXPECT_NE(nil, [i->view() image]);

  EXPECT_FALSE(i->setImage("kt_image_missing", rfb::Point()));
  EXPECT_EQ(rfb::Point(), i->getImageSize());
  EXPECT_TRUE(i->setImage("kt_image_natural", rfb::Point()));
}

TEST_F(ImageMac, DoubleBackingScaleMakesTwiceThePixelsAtTheSamePoints) {
  muitest::addImage("kt_image_scaled", 20, 10, kRed);
  plat::backingScale = 2;
  MuImageMac* i = image("kt_image_scaled");
  EXPECT_EQ(rfb::Point(20, 10), i->getImageSize());
  NSImageRep* rep = [[[i->view() image] representations] objectAtIndex:0];
  EXPECT_EQ(40, int([rep pixelsWide]));
  EXPECT_EQ(20, int([rep pixelsHigh]));

  int deaths = 0;
  i->setImageBuffer(new Counted(64, 32, &deaths), true);
  EXPECT_EQ(rfb::Point(32, 16), i->getImageSize());
  EXPECT_EQ(32, i->getPreferredWidth(0));
  EXPECT_EQ(16, i->getPreferredHeight(0));
  EXPECT_NE(nullptr, strstr(i->describe().c_str(), "value <unknown>\n"));
  EXPECT_NE(nil, [i->view() image]);
}

TEST_F(ImageMac, OwnedBuffersDieWhenReplacedOrWithTheElementOthersNever) {
  muitest::addImage("kt_image_owner", 4, 4, kRed);
  int owned = 0, borrowed = 0;
  Counted kept(8, 8, &borrowed);
  MuImageMac* i = image(nullptr);

  i->setImageBuffer(new Counted(8, 8, &owned), true);
  i->setImageBuffer(new Counted(8, 8, &owned), true);
  EXPECT_EQ(1, owned) << "replaced by a buffer";
  i->setImage("kt_image_owner", rfb::Point());
  EXPECT_EQ(2, owned) << "replaced by an image";

  i->setImageBuffer(&kept, false);
  i->setImageBuffer(new Counted(8, 8, &owned), true);
  EXPECT_EQ(0, borrowed);
  main_->remove(i);
  EXPECT_EQ(3, owned) << "deleted with the element";
  EXPECT_EQ(0, borrowed);
}

TEST_F(ImageMac, PictureIsNotScaledToTheElement) {
  muitest::addImage("kt_image_small", 20, 10, kRed);
  MuImageMac* i = image("kt_image_small");
  main_->setChildLayout(i, MuLayout::Fixed, 100);
  show();
  ASSERT_GT(i->getSize().x, 20);
  kttest::Image shot = kttest::captureView(i->view());
  int red = 0;
  for (int y = 0; y < shot.height; y++)
    for (int x = 0; x < shot.width; x++) {
      const unsigned char* p = shot.at(x, y);
      if (p[0] > 200 && p[1] < 60 && p[2] < 60) red++;
    }
  EXPECT_EQ(20 * 10, red);
  screenshot("image-unscaled");
}

}  // namespace
