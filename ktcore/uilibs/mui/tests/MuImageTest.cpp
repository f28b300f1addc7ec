// The image element's portable part: its description of name and size.
#include <gtest/gtest.h>

#include <cstring>

#include "testing/mui/FakePlatform.h"
#include "mui/MuImage.h"
#include "rfb/ManagedPixelBuffer.h"

using namespace mui;

namespace {

// Checks what an image element writes about itself and what its creation does when the factory
// hook is unset. Each test creates its image as a child of the fixture's dialog, and the toolkit
// is declared before that dialog so that it outlives it.
class Image : public ::testing::Test {
protected:
  Image() : dialog_(fake::FakeToolkit::dialog("dlg", 400, 300)) {}
  fake::FakeToolkit toolkit_;
  std::unique_ptr<MuDialog> dialog_;
};

TEST_F(Image, DescribesTheEscapedNameAndTheElementSize) {
  MuImage* image = MuImage::create(dialog_.get(), "pic", "a\\b\nc", rfb::Point(8, 8));
  EXPECT_STREQ("image", image->typeName());
  image->setSize(rfb::Point(30, 20));
  EXPECT_NE(nullptr,
            strstr(image->describe().c_str(), "element Image\nvalue a\\\\b\\nc\nimSize 30,20\n"));

  // A buffer has no name.
  image->setImageBuffer(
      new rfb::ManagedPixelBuffer(rfb::PixelFormat::argb8888LE(), rfb::Rect(0, 0, 4, 4)), true);
  EXPECT_EQ(nullptr, image->getImageName());
  EXPECT_NE(nullptr, strstr(image->describe().c_str(), "value <unknown>\n"));
}

TEST_F(Image, CreateWithoutHookIsAFailedCheck) {
  MuImage::Factory saved = muImageFactory;
  // The hook is a global shared with the other tests, so it is put back after the check.
  muImageFactory = nullptr;
  EXPECT_DEATH(MuImage::create(dialog_.get(), "i", "x", rfb::Point()), "muImageFactory");
  muImageFactory = saved;
}

}  // namespace
