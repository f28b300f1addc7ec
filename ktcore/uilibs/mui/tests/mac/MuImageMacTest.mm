// The Cocoa image: named images in points at any backing scale, pixel buffers and who
// deletes them, pictures shown unscaled.
#include "WidgetFixture.h"

#include <string>

#include "mui/MuImage.h"
#include "mui/mac/MuImageMac.h"
#include "plat/backingScale.h"
#include "rfb/ManagedPixelBuffer.h"
#include "rfb/PixelFormat.h"

using namespace mui;

namespace {

// Counts its deletions.
class CountedBuffer : public rfb::ManagedPixelBuffer {
public:
  CountedBuffer(int w, int h, int* deleted)
      : rfb::ManagedPixelBuffer(rfb::PixelFormat::rgb888(), rfb::Rect(0, 0, w, h)),
        deleted_(deleted) {}
  ~CountedBuffer() override { ++*deleted_; }

private:
  int* deleted_;
};

class ScaleGuard {
public:
  explicit ScaleGuard(int scale) { plat::backingScale = scale; }
  ~ScaleGuard() { plat::backingScale = 1; }
};

class ImageMac : public muitest::Widgets {
protected:
  ImageMac() {
    const unsigned char blue[4] = {0, 0, 255, 255};
    muitest::addImage("imagetest_pic", 20, 10, blue);
  }
  MuImageMac* image(const char* name) {
    return static_cast<MuImageMac*>(MuImage::create(main_, "img", name, rfb::Point()));
  }
};

TEST_F(ImageMac, NamedImagesMeasureInPointsAtAnyScale) {
  MuImageMac* im = image("imagetest_pic");
  EXPECT_EQ(20, im->getPreferredWidth(0));
  EXPECT_EQ(10, im->getPreferredHeight(0));
  EXPECT_FALSE(im->setImage("imagetest_missing", rfb::Point()));
  EXPECT_TRUE(im->setImage("imagetest_pic", rfb::Point()));
  main_->setChildLayout(im, MuLayout::Fixed | MuLayout::Start, 80);
  show();
  EXPECT_EQ(NSImageScaleNone, [[im->view() cell] imageScaling]);
  screenshot("mui_image");
}

TEST_F(ImageMac, BuffersMeasureByTheBackingScaleAndOwnedOnesAreDeletedOnce) {
  ScaleGuard scale(2);
  MuImageMac* im = image(nullptr);
  int ownedGone = 0, borrowedGone = 0;
  CountedBuffer* owned = new CountedBuffer(64, 32, &ownedGone);
  CountedBuffer borrowed(8, 8, &borrowedGone);
  im->setImageBuffer(owned, true);
  EXPECT_EQ(32, im->getPreferredWidth(0));
  EXPECT_EQ(16, im->getPreferredHeight(0));
  EXPECT_NE(std::string::npos, std::string(im->describe().buf).find("value <unknown>\n"));
  im->setImageBuffer(&borrowed, false);
  EXPECT_EQ(1, ownedGone);
  main_->clear();
  EXPECT_EQ(0, borrowedGone);

  im = image(nullptr);
  im->setImageBuffer(new CountedBuffer(4, 4, &ownedGone), true);
  main_->clear();
  EXPECT_EQ(2, ownedGone);
}

}  // namespace
