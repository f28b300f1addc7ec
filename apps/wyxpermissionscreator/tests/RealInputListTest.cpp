// The window's list under a person's hands: the window resized through the X server,
// as a window manager would, and the list's rows measured where the program shows them.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>

#include "LiveProgram.h"
#include "ProgramFixture.h"
#include "testing/gui/GuiCapture.h"
#include "testing/xwindow/XWindowWatch.h"
#include "testing/xwindow/OpenDisplay.h"

namespace wyxtest {
namespace {

const char kWindow[] = "wyxpermissionscreator";
const char kList[] = "split/list";
const int kMinWindowSide = 300;
const int kSmallWidth = 450;
const int kSmallHeight = 420;
// The list's bezel border on each side, and a vertical scroller that may show.
const int kListFrame = 2 * 2 + 20;

class RealInputList : public ProgramFixture {};

// Resizes the program's window as a window manager does, through the X server.
bool resizeWindow(const Element& window, int width, int height) {
  xwindow::XWindowWatch watch(nullptr);
  unsigned long id = 0;
  for (const xwindow::MappedWindow& w : watch.viewable(kMinWindowSide))
    if (w.x == window.x && w.y == window.y) id = w.id;
  Display* display = xwindow::openDisplay();
  if (!display || id == 0) {
    if (display) XCloseDisplay(display);
    return false;
  }
  XResizeWindow(display, id, unsigned(width), unsigned(height));
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

// Every shown row spans the list, whatever width the window had before.
TEST_F(RealInputList, RowsFollowTheListWidthWhenTheWindowIsResized) {
  std::unique_ptr<LiveProgram> p =
      startWindow({"-Permissions=root:f,daemon:d,bin:v,sys:d,adm:f,mail:v"});
  Element window = p->layout().find(kWindow);
  const int sizes[][2] = {{kSmallWidth, kSmallHeight}, {window.width, window.height}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    ASSERT_TRUE(resizeWindow(p->layout().find(kWindow), size[0], size[1]));
    EXPECT_TRUE(p->waitFor([&](const Layout& l) {
      Element w = l.find(kWindow);
      return w.width == size[0] && w.height == size[1];
    })) << p->err();
    ASSERT_TRUE(p->sync());
    Element list = p->layout().find(kList);
    ASSERT_FALSE(list.rows.empty());
    for (const Row& r : list.rows) {
      SCOPED_TRACE(r.index);
      EXPECT_LE(r.width, list.width);
      EXPECT_GE(r.width, list.width - kListFrame);
    }
  }
  EXPECT_TRUE(p->screenshot(kWindow, kttest::screenshotPath("realinput_list_restored")));
  EXPECT_TRUE(p->stop());
}

// A load tells the table of its rows once, at its end, where selecting each row as it came
// left the view: at the last row, which the start leaves unselected and a refresh selects.
// A second refresh of the same rows ends the same.
TEST_F(RealInputList, ALoadEndsAtItsLastRowAndARefreshSelectsIt) {
  const int kEntries = 1000;
  std::string value = "-Permissions=";
  for (int i = 0; i < kEntries; i++) value += (i ? ",u" : "u") + std::to_string(10000 + i) + ":d";
  std::unique_ptr<LiveProgram> p = startWindow({value});
  const struct {
    const char* name;
    bool refresh;
    std::string selected;
  } steps[] = {
      {"started", false, "-1"},
      {"refreshed", true, std::to_string(kEntries - 1)},
      {"refreshed again", true, std::to_string(kEntries - 1)},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.refresh) {
      ASSERT_TRUE(p->click("tl/refreshui"));
    }
    ASSERT_TRUE(p->sync());
    Element list = p->layout().find(kList);
    ASSERT_GT(list.rows.size(), 1u);
    EXPECT_EQ(kEntries - 1, list.rows.back().index) << "the last row in view, at the bottom";
    EXPECT_EQ(kEntries - int(list.rows.size()), list.rows.front().index) << "rows in a run";
    EXPECT_EQ(step.selected, list["value"]);
    for (const Row& r : list.rows) EXPECT_EQ(r.index == kEntries - 1 && step.refresh, r.selected);
  }
  EXPECT_TRUE(p->screenshot(kWindow, kttest::screenshotPath("realinput_list_refreshed_1000")));
  EXPECT_TRUE(p->stop());
}

}  // namespace
}  // namespace wyxtest
