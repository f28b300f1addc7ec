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

}  // namespace
}  // namespace wyxtest
