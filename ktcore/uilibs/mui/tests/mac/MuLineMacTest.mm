// The Cocoa line: an etched line redrawn in part gives the pixels of a full redraw.
#include "WidgetFixture.h"

#include <vector>

#include "mui/MuLine.h"
#include "mui/mac/MuLineMac.h"
#include "testing/gui/GuiCapture.h"

using namespace mui;

namespace {

// What the view shows after a red wash and the line's drawing for one dirty rectangle,
// as RGBA bytes of its bounds.
std::vector<unsigned char> render(MuLineMac* line, NSRect dirty) {
  NSView* view = line->view();
  NSRect bounds = [view bounds];
  [view lockFocus];
  [[NSColor redColor] set];
  NSRectFill(bounds);
  line->draw(dirty);
  NSBitmapImageRep* rep = [[NSBitmapImageRep alloc] initWithFocusedViewRect:bounds];
  [view unlockFocus];
  std::vector<unsigned char> pixels;
  for (int y = 0; y < [rep pixelsHigh]; y++)
    for (int x = 0; x < [rep pixelsWide]; x++) {
      NSColor* c = [[rep colorAtX:x y:y] colorUsingColorSpaceName:NSCalibratedRGBColorSpace];
      pixels.push_back((unsigned char)([c redComponent] * 255));
      pixels.push_back((unsigned char)([c greenComponent] * 255));
      pixels.push_back((unsigned char)([c blueComponent] * 255));
      pixels.push_back(255);
    }
  [rep release];
  return pixels;
}

class LineMac : public muitest::Widgets {};

TEST_F(LineMac, APartialRedrawOfAnEtchedLineDrawsItRight) {
  MuLineMac* line = static_cast<MuLineMac*>(MuLine::create(main_, "line", true, MuLine::Etched, 2));
  show();
  ASSERT_EQ(2, int([line->view() bounds].size.height));
  NSRect bounds = [line->view() bounds];
  std::vector<unsigned char> full = render(line, bounds);
  NSRect secondRow = NSMakeRect(0, 1, bounds.size.width, 1);
  std::vector<unsigned char> partial = render(line, secondRow);
  EXPECT_EQ(full, partial);
  // The two halves differ: a dark and a light pixel.
  size_t row = full.size() / 2;
  EXPECT_NE(full[0], full[row]);
}

TEST_F(LineMac, AColourLineFollowsItsStyle) {
  MuLineMac* line = static_cast<MuLineMac*>(MuLine::create(main_, "line", true, MuLine::Color, 3));
  EXPECT_EQ(3, line->getPreferredHeight(100));
  show();
  line->setColor("#00ff00");
  std::vector<unsigned char> px = render(line, [line->view() bounds]);
  EXPECT_LT(px[0], 30);
  EXPECT_GT(px[1], 220);
}

}  // namespace
