// The Cocoa line on a real display: the colours of solid and etched lines, also when only
// part of the line is redrawn.
#import <AppKit/AppKit.h>

#include <cstdlib>

#include "WidgetFixture.h"
#include "mui/MuLine.h"
#include "mui/mac/MuLineMac.h"
#include "testing/gui/GuiCapture.h"
#include "ui/SysColorsMac.h"

using namespace mui;

namespace {

plat::Color named(const char* name) { return ui::colorToRgba(ui::getNamedColor(name)); }

// The pixel of an image; a little tolerance for the display's colour depth.
::testing::AssertionResult pixelIs(const kttest::Image& image, int x, int y, plat::Color c) {
  const unsigned char* p = image.at(x, y);
  if (std::abs(p[0] - c.r) <= 8 && std::abs(p[1] - c.g) <= 8 && std::abs(p[2] - c.b) <= 8)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << x << "," << y << ") is " << int(p[0]) << "," << int(p[1]) << ","
         << int(p[2]) << ", not " << c.r << "," << c.g << "," << c.b;
}

// What the window's buffer holds for the view now, without drawing it again.
kttest::Image readBack(NSView* view) {
  kttest::Image image;
  [view lockFocus];
  NSBitmapImageRep* rep = [[NSBitmapImageRep alloc] initWithFocusedViewRect:[view bounds]];
  [view unlockFocus];
  image.width = int([rep pixelsWide]);
  image.height = int([rep pixelsHigh]);
  image.rgba.resize(size_t(image.width) * image.height * 4);
  for (int y = 0; y < image.height; y++)
    for (int x = 0; x < image.width; x++) {
      NSUInteger p[5] = {0, 0, 0, 255, 0};
      [rep getPixel:p atX:x y:y];
      unsigned char* out = &image.rgba[(size_t(y) * image.width + x) * 4];
      for (int c = 0; c < 4; c++) out[c] = (unsigned char)p[c];
    }
  [rep release];
  return image;
}

class LineMac : public muitest::Widgets {
protected:
  LineMac() { muLineFactory = &MuLineMac::factory; }

  MuLineMac* line(bool horizontal, int type, int thickness) {
    MuLine* l = MuLine::create(main_, "line", horizontal, type, thickness);
    main_->setChildLayout(l, MuLayout::Fixed | (horizontal ? MuLayout::Fill : MuLayout::Start),
                          horizontal ? l->getPreferredHeight(0) : 40);
    return static_cast<MuLineMac*>(l);
  }
};

TEST_F(LineMac, EtchedLinesAreDarkThenLight) {
  for (bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    MuLineMac* l = line(horizontal, MuLine::Etched, 5);
    show();
    kttest::Image image = kttest::captureView(l->view());
    ASSERT_EQ(horizontal ? 2 : l->getSize().y, image.height);
    EXPECT_TRUE(pixelIs(image, 0, 0, named("disabledText")));
    EXPECT_TRUE(pixelIs(image, horizontal ? 0 : 1, horizontal ? 1 : 0, named("contentBg")));
    main_->remove(l);
  }
}

TEST_F(LineMac, PartialRedrawKeepsTheHalvesInPlace) {
  MuLineMac* l = line(true, MuLine::Etched, 2);
  show();
  NSView* view = l->view();
  NSRect bounds = [view bounds];
  [view lockFocus];
  [[NSColor redColor] set];
  NSRectFill(bounds);
  [view unlockFocus];
  // Only the lower pixel row is redrawn: it is the light half, the upper row untouched.
  [view displayRect:NSMakeRect(0, 1, bounds.size.width, 1)];
  kttest::Image image = readBack(view);
  ASSERT_EQ(2, image.height);
  EXPECT_TRUE(pixelIs(image, 5, 1, named("contentBg")));
  EXPECT_TRUE(pixelIs(image, 5, 0, plat::Color(255, 0, 0)));
}

TEST_F(LineMac, ColourLineFollowsItsStyle) {
  MuLineMac* l = line(true, MuLine::Color, 3);
  show();
  kttest::Image image = kttest::captureView(l->view());
  ASSERT_EQ(3, image.height);
  EXPECT_TRUE(pixelIs(image, 5, 2, named("contentText")));

  l->setColor("#ff0000");
  EXPECT_TRUE([l->view() needsDisplay]);
  image = kttest::captureView(l->view());
  EXPECT_TRUE(pixelIs(image, 5, 0, plat::Color(255, 0, 0)));
  EXPECT_TRUE(pixelIs(image, 5, 2, plat::Color(255, 0, 0)));
  screenshot("line-colour");
}

}  // namespace
