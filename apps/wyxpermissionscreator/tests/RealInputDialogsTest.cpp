// The add dialogs, the About dialog and quitting under a person's hands: the
// test build is driven with real pointer and key input through the X server,
// and what it stores is read from what the build publishes.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LiveProgram.h"
#include "ProgramFixture.h"
#include "XWindowWatch.h"

namespace wyxtest {
namespace {

const char kWindow[] = "wyxpermissionscreator";
const char kSystemAdd[] = "systemauthadd";
const char kCloudAdd[] = "cloudssoadd";
const char kAbout[] = "aboutdlg";
const char kTitle[] = "Wyx Ruzudevuvad Uzederu";
// GNUstep maps small helper windows too.
const int kMinWindowSize = 200;
const int kMinMenuSize = 40;
// GNUstep's horizontal main menu stands at the top-left corner of the screen,
// the application menu's title first.
const int kAppMenuTitleX = 30, kAppMenuTitleY = 10;
// From a menu window's bottom edge to the middle of its last item.
const int kLastItemFromBottom = 8;
const int kItemTextX = 40;

enum class Open { Nothing, SystemAdd, CloudAdd, About };
enum class Quit { Sigterm, CloseWindow, MenuQuit, AltQ };

const char* name(Open o) {
  switch (o) {
    case Open::Nothing:
      return "nothing";
    case Open::SystemAdd:
      return kSystemAdd;
    case Open::CloudAdd:
      return kCloudAdd;
    case Open::About:
      return kAbout;
  }
  return "";
}

const char* name(Quit q) {
  switch (q) {
    case Quit::Sigterm:
      return "SIGTERM";
    case Quit::CloseWindow:
      return "closing the window";
    case Quit::MenuQuit:
      return "the Quit menu item";
    case Quit::AltQ:
      return "Alt+Q";
  }
  return "";
}

// Menus find the item under the pointer from a timer: the pointer rests on
// the item a moment before the click, as a person's does.
const int kMenuRestUs = 150 * 1000;

void chooseItem(LiveProgram& p, const xwindow::MappedWindow& menu) {
  p.input().moveTo(menu.x + kItemTextX, menu.y + menu.height - kLastItemFromBottom);
  usleep(kMenuRestUs);
  p.input().click();
}

class RealInputDialogs : public ProgramFixture {
protected:
  // The window's X window is found by its title as it is mapped: the watch
  // listens from before the start.
  std::unique_ptr<LiveProgram> start(const std::vector<std::string>& args) {
    xwindow::XWindowWatch watch(nullptr);
    std::unique_ptr<LiveProgram> p = startLive(args);
    EXPECT_TRUE(p->started());
    EXPECT_TRUE(watch.waitForMap(LiveProgram::kWaitMs, kMinWindowSize, window_, kTitle));
    EXPECT_TRUE(p->waitForDialog(kWindow)) << p->err();
    p->settle();
    return p;
  }

  // Chooses the cloud scheme in the scheme choice's pop-up list.
  void chooseCloudScheme(LiveProgram& p) {
    xwindow::XWindowWatch watch(nullptr);
    ASSERT_TRUE(p.click("schemeChoice"));
    xwindow::MappedWindow list;
    ASSERT_TRUE(watch.waitForMap(LiveProgram::kWaitMs, kMinMenuSize / 4, list));
    chooseItem(p, list);  // the second and last item
    ASSERT_TRUE(p.waitFor([](const Layout& l) { return l.find("schemeChoice")["value"] == "1"; }));
    p.settle();
  }

  void open(LiveProgram& p, Open what) {
    switch (what) {
      case Open::Nothing:
        return;
      case Open::CloudAdd:
        chooseCloudScheme(p);
        ASSERT_TRUE(p.click("split/buttons/add"));
        break;
      case Open::SystemAdd:
        ASSERT_TRUE(p.click("split/buttons/add"));
        break;
      case Open::About:
        ASSERT_TRUE(p.click("aboutLink"));
        break;
    }
    ASSERT_TRUE(p.waitForDialog(name(what))) << name(what);
    p.settle();
  }

  void chooseMenuQuit(LiveProgram& p) {
    xwindow::XWindowWatch watch(nullptr);
    p.input().clickAt(kAppMenuTitleX, kAppMenuTitleY);
    xwindow::MappedWindow menu;
    ASSERT_TRUE(watch.waitForMap(LiveProgram::kWaitMs, kMinMenuSize, menu));
    chooseItem(p, menu);  // Quit is the application menu's last item
  }

  void quit(LiveProgram& p, Quit how) {
    switch (how) {
      case Quit::Sigterm:
        p.signal(SIGTERM);
        break;
      case Quit::CloseWindow: {
        xwindow::XWindowWatch watch(nullptr);
        ASSERT_TRUE(watch.requestClose(window_));
        break;
      }
      case Quit::MenuQuit:
        chooseMenuQuit(p);
        break;
      case Quit::AltQ:
        ASSERT_TRUE(p.input().key("q", xwindow::XInput::Alt));
        break;
    }
  }

  xwindow::MappedWindow window_;
};

// Every way of quitting ends the program with status 0, whichever dialog is
// up: nothing may be thrown while the window and its dialogs are taken down.
TEST_F(RealInputDialogs, EveryWayOfQuittingExitsZeroWhateverDialogIsOpen) {
  for (Open what : {Open::SystemAdd, Open::CloudAdd, Open::About, Open::Nothing}) {
    for (Quit how : {Quit::Sigterm, Quit::CloseWindow, Quit::MenuQuit, Quit::AltQ}) {
      SCOPED_TRACE(std::string(name(what)) + " open, quit by " + name(how));
      // A value both schemes read, so that either one's Add is enabled.
      auto p = start({"-Permissions="});
      open(*p, what);
      quit(*p, how);
      EXPECT_EQ(0, p->waitForExit()) << p->err();
      EXPECT_EQ(std::string::npos, p->err().find("terminate called")) << p->err();
    }
  }
}

// A menu left open waits for the next click; a terminate request is taken
// at once all the same.
TEST_F(RealInputDialogs, SigtermWithAMenuOpenIsTakenAtOnce) {
  auto p = start({"-Permissions=root:f"});
  xwindow::XWindowWatch watch(nullptr);
  p->input().clickAt(kAppMenuTitleX, kAppMenuTitleY);
  xwindow::MappedWindow menu;
  ASSERT_TRUE(watch.waitForMap(LiveProgram::kWaitMs, kMinMenuSize, menu));
  p->signal(SIGTERM);
  EXPECT_EQ(0, p->waitForExit(2000)) << p->err();
}

// The first input after start-up is a press and release at the same instant:
// the row it selects and the controls agree, and a terminate request that
// follows is taken at once.
TEST_F(RealInputDialogs, AQuickFirstClickSelectsTheRowAndItsControls) {
  auto p = start({"-Permissions=root:f,daemon:d"});
  Element list = p->layout().find("split/list");
  ASSERT_TRUE(list.found());
  const int kFirstRowY = 8;
  p->input().moveTo(list.x + list.width / 2, list.y + kFirstRowY);
  p->input().click(1, 0);
  // Rows sort by display text: daemon first, with "d", Normal permissions (2).
  EXPECT_TRUE(p->waitFor([](const Layout& l) {
    return l.find("split/list")["value"] == "0" && l.find("choice")["value"] == "2" &&
           l.find("choice").enabled();
  })) << p->layout().find("choice")["value"];
  p->signal(SIGTERM);
  EXPECT_EQ(0, p->waitForExit(5000)) << p->err();
}

}  // namespace
}  // namespace wyxtest
