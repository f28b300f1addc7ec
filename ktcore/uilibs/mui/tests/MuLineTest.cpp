// The separator line: thickness by type, preferred sizes across and along, description.
#include <gtest/gtest.h>

#include <cstring>

#include "testing/mui/FakePlatform.h"
#include "mui/MuLine.h"

using namespace mui;
using mui::fake::peerOf;

namespace {

// Takes separator lines of both directions and several types through creation, measuring,
// description and a change of thickness, and checks that creation needs its factory hook. The
// expected values depend on the type: a colour line uses the thickness it is given, while an
// etched one has a fixed thickness.
class Line : public ::testing::Test {
protected:
  Line() : dialog_(fake::FakeToolkit::dialog("dlg", 400, 300)) {}
  fake::FakeToolkit toolkit_;
  std::unique_ptr<MuDialog> dialog_;
};

TEST_F(Line, ThicknessPreferredSizesAndDescription) {
  struct Case {
    bool horizontal;
    int type;
    int thickness;
    // Thickness after asking for 7. An etched line stays at 2, just as it ignored the 5 given at
    // creation.
    int afterSetSeven;
    const char* description;
  } cases[] = {
      {true, MuLine::Color, 3, 7, "element Line\ntype horizontal type color\n"},
      {false, MuLine::Color, 1, 7, "element Line\ntype vertical type color\n"},
      {true, MuLine::Etched, 5, 2, "element Line\ntype horizontal type etched\n"},
      {false, 9, 5, 2, "element Line\ntype vertical type etched\n"},  // any other type etches
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    MuLine* line = MuLine::create(dialog_.get(), "line", c.horizontal, c.type, c.thickness);
    // The two extents differ, so a line that measures along the wrong axis is noticed.
    peerOf(line)->setPreferredSize(40, 30);
    int across = c.type == MuLine::Color ? c.thickness : MuLine::kEtchedThickness;
    EXPECT_EQ(across, line->getThickness());
    // Across the line the thickness, along it the peer's size.
    EXPECT_EQ(c.horizontal ? 40 : across, line->getPreferredWidth(100));
    EXPECT_EQ(c.horizontal ? across : 30, line->getPreferredHeight(100));
    EXPECT_STREQ("line", line->typeName());
    EXPECT_NE(nullptr, strstr(line->describe().c_str(), c.description));

    // Counting from here leaves out style changes made during creation. The setter must cause
    // exactly one more, even for an etched line whose thickness does not change.
    int styleChanges = peerOf(line)->styleChanges();
    line->setThickness(7);
    EXPECT_EQ(c.afterSetSeven, line->getThickness());
    EXPECT_EQ(styleChanges + 1, peerOf(line)->styleChanges()) << "redrawn";
  }
}

TEST_F(Line, CreateWithoutHookIsAFailedCheck) {
  MuLine::Factory saved = muLineFactory;
  muLineFactory = nullptr;
  EXPECT_DEATH(MuLine::create(dialog_.get(), "l", true, 0, 1), "muLineFactory");
  muLineFactory = saved;
}

}  // namespace
