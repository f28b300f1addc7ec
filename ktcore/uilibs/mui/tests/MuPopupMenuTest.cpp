// Popup menu: where it opens under an element for each alignment.
#include <gtest/gtest.h>

#include "testing/mui/FakePlatform.h"
#include "mui/MuPopupMenu.h"

using namespace mui;

namespace {

// Checks the point at which a menu opens under an element, without showing a real one.
// popUpBelow() passes a fixed menu width of 120 to the inherited popUpUnder(), and the point that
// comes back through popUpAt() is recorded for comparison.
class RecordingMenu : public MuPopupMenu {
public:
  RecordingMenu() : menu_(nullptr, nullptr) {}
  ui::Menu& getMenu() override { return menu_; }
  void popUpAtMouse() override {}
  void popUpAt(const rfb::Point& point) override { points.push_back(point); }
  void popUpBelow(MuElement* element, int align) override { popUpUnder(element, align, 120); }
  std::vector<rfb::Point> points;

private:
  ui::Menu menu_;
};

TEST(PopupMenu, OpensUnderTheElementByAlignment) {
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
  dialog->setPosition(rfb::Point(100, 200));
  MuElement* button = fake::leaf(dialog.get(), "b");
  button->setPosition(rfb::Point(0, 0));
  button->setSize(rfb::Point(80, 20));
  RecordingMenu menu;
  // The button's bottom left is at (100, 220). The menu is 40 wider than the button, so alignment
  // 1 centres it at 100 - 20 = 80, and alignment 2 joins the right edges at 180 - 120 = 60.
  struct Case {
    int align;
    rfb::Point at;
  } cases[] = {{0, rfb::Point(100, 220)}, {1, rfb::Point(80, 220)}, {2, rfb::Point(60, 220)}};
  for (const Case& c : cases) {
    menu.points.clear();
    menu.popUpBelow(button, c.align);
    ASSERT_EQ(1u, menu.points.size());
    EXPECT_EQ(c.at, menu.points[0]) << c.align;
  }
}

}  // namespace
