// Separator lines on the fake platform: thickness by type, preferred sizes, description.
#include <gtest/gtest.h>

#include <string>

#include "FakePlatform.h"
#include "mui/MuLine.h"

using namespace mui;

namespace {

TEST(Line, EtchedLinesStayTwoPixelsAndColourLinesTakeTheirThickness) {
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
  struct Case {
    bool horizontal;
    int type;
    int created, afterSet;
    const char* described;
  } cases[] = {
    {true, MuLine::Etched, 2, 2, "type horizontal type etched\n"},
    {false, MuLine::Etched, 2, 2, "type vertical type etched\n"},
    {true, MuLine::Color, 5, 7, "type horizontal type color\n"},
    {false, 3, 2, 2, "type vertical type etched\n"},
  };
  for (const Case& c : cases) {
    MuLine* line = MuLine::create(dialog.get(), "line", c.horizontal, c.type, 5);
    fake::peerOf(line)->setPreferredSize(300, 400);
    EXPECT_EQ(c.created, line->getThickness());
    int styleChanges = fake::peerOf(line)->styleChanges();
    line->setThickness(7);
    EXPECT_EQ(c.afterSet, line->getThickness());
    EXPECT_LT(styleChanges, fake::peerOf(line)->styleChanges());
    EXPECT_EQ(c.horizontal ? 300 : c.afterSet, line->getPreferredWidth(10));
    EXPECT_EQ(c.horizontal ? c.afterSet : 400, line->getPreferredHeight(10));
    EXPECT_NE(std::string::npos, std::string(line->describe().buf).find(
                                   std::string("element Line\n") + c.described));
  }
}

}  // namespace
