// The add dialogs, the About dialog and quitting under a person's hands: the
// test build is driven with real pointer and key input through the X server,
// and what it stores is read from what the build publishes.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xlib.h>

#include "LiveProgram.h"
#include "ProgramFixture.h"
#include "testing/xwindow/ScreenPixels.h"
#include "testing/xwindow/XWindowWatch.h"
#include "testing/xwindow/OpenDisplay.h"

namespace wyxtest {
namespace {

const char kWindow[] = "wyxpermissionscreator";
const char kSystemAdd[] = "systemauthadd";
const char kCloudAdd[] = "cloudssoadd";
const char kAbout[] = "aboutdlg";
const char kTitle[] = "Wyx Ruzudevuvad Uzederu";
// GNUstep maps small helper windows too.
const int kMinWindowSize = 200;
// GNUstep's horizontal main menu stands at the top-left corner of the screen,
// the application menu's title first.
const int kAppMenuTitleX = 30, kAppMenuTitleY = 10;
// From a menu window's bottom edge to the middle of its last item.
const int kLastItemFromBottom = 8;
const int kItemTextX = 40;

enum class Open { Nothing, SystemAdd, CloudAdd, About };
enum class Quit { Sigterm, CloseWindow, MenuQuit, ControlQ };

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
    case Quit::ControlQ:
      return "Control+Q";
  }
  return "";
}

// Luminance (0 to 255) of what a screen area shows.
class Luminance {
public:
  explicit Luminance(xwindow::Pixels read) : read_(std::move(read)) {}
  int width() const { return read_.width; }
  int height() const { return read_.height; }
  int at(int x, int y) const {
    const unsigned char* c = read_.at(x, y);
    return (c[0] * 3 + c[1] * 6 + c[2]) / 10;
  }
  bool operator==(const Luminance& o) const {
    return read_.width == o.read_.width && read_.rgba == o.read_.rgba;
  }

private:
  xwindow::Pixels read_;
};

Luminance grab(int x, int y, int width, int height) {
  Display* display = xwindow::openDisplay();
  Luminance p(xwindow::readScreen(display, x, y, width, height));
  if (display) XCloseDisplay(display);
  return p;
}

Luminance grab(const Element& e) { return grab(e.x, e.y, e.width, e.height); }

// The darkest pixel inside an element, its frame left out: a title's ink.
int darkest(const Element& e, int inset) {
  Luminance p = grab(e.x + inset, e.y + inset, e.width - 2 * inset, e.height - 2 * inset);
  int least = 255;
  for (int y = 0; y < p.height(); y++)
    for (int x = 0; x < p.width(); x++) least = std::min(least, p.at(x, y));
  return least;
}

// Whether a row of pixels has ink left of column limit.
bool hasInkBefore(const Luminance& p, int y, int limit, int ink) {
  for (int x = 0; x < limit && x < p.width(); x++)
    if (p.at(x, y) < ink) return true;
  return false;
}

// Whether the text in a field ends short of its right edge: shown wholly,
// not cut off there.
bool textEndsInside(const Element& field) {
  const int kFrame = 3, kInk = 110, kRoom = 4;
  Luminance p =
      grab(field.x + kFrame, field.y + kFrame, field.width - 2 * kFrame, field.height - 2 * kFrame);
  int last = -1;
  for (int y = 0; y < p.height(); y++)
    for (int x = 0; x < p.width(); x++)
      if (p.at(x, y) < kInk) last = std::max(last, x);
  return last >= 0 && last < p.width() - kRoom;
}

// Room for a typical name, in pixels.
const int kUsableFieldWidth = 200;

std::string path(const char* dialog, const char* rest) { return std::string(dialog) + "/" + rest; }

// Opens the application menu with a click on its title; the menu that opened below
// it, as the program publishes it (no items when none did).
Menu openApplicationMenu(LiveProgram& p) {
  auto at = [](const Layout& l, bool bar) {
    for (const Menu& m : l.menus)
      if (kAppMenuTitleX >= m.x && kAppMenuTitleX < m.x + m.width &&
          (bar ? kAppMenuTitleY >= m.y && kAppMenuTitleY < m.y + m.height : m.y > kAppMenuTitleY))
        return m;
    return Menu();
  };
  Menu menu;
  // The main menu shows a moment after the window.
  if (!p.waitFor([&](const Layout& l) { return at(l, true).items > 0; })) return menu;
  // The pointer is on the title before the press, and the button goes up once the
  // menu has opened, as a hand does it: a release taken before its press would
  // leave nothing open.
  p.input().moveTo(kAppMenuTitleX, kAppMenuTitleY);
  if (!p.sync()) return menu;
  p.input().press(1);
  p.waitFor([&](const Layout& l) { return (menu = at(l, false)).items > 0; });
  p.input().release(1);
  // Handled before the pointer moves on: the menu reads where the pointer is now
  // but takes the button's events in turn, so a release it came to late would
  // choose whatever item the pointer had reached by then.
  if (!p.sync()) return Menu();
  return menu;
}

class RealInputDialogs : public ProgramFixture {
protected:
  // The window's X window is found by its title as it is mapped: the watch
  // listens from before the start.
  std::unique_ptr<LiveProgram> start(const std::vector<std::string>& args) {
    xwindow::XWindowWatch watch(nullptr);
    std::unique_ptr<LiveProgram> p = startWindow(args);
    EXPECT_TRUE(watch.waitForMap(LiveProgram::kWindowWaitMs, kMinWindowSize, window_, kTitle));
    return p;
  }

  // Picks item index (of count) of a choice, which then shows id.
  void choose(LiveProgram& p, const std::string& choice, int index, int count,
              const std::string& id) {
    ASSERT_TRUE(p.choose(choice, index, count));
    ASSERT_TRUE(p.waitFor([&](const Layout& l) { return l.find(choice)["value"] == id; }));
    ASSERT_TRUE(p.sync());
  }

  // The scheme choice's second item of two.
  void chooseCloudScheme(LiveProgram& p) { choose(p, "schemeChoice", 1, 2, "1"); }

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
    ASSERT_TRUE(p.sync());
  }

  void chooseMenuQuit(LiveProgram& p) {
    Menu menu = openApplicationMenu(p);
    ASSERT_GT(menu.items, 0);
    // Quit is its last item.
    ASSERT_TRUE(p.clickMenuItem(menu.x + kItemTextX, menu.y + menu.height - kLastItemFromBottom,
                                menu.items - 1));
  }

  // top: the dialog in front, which takes the keys.
  void quit(LiveProgram& p, Quit how, const std::string& top) {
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
      case Quit::ControlQ:
        ASSERT_TRUE(p.waitForKeyFocus(top));
        ASSERT_TRUE(p.input().key("q", xwindow::XInput::Control));
        break;
    }
  }

  // Empties the focused field by pressing BackSpace once per character.
  void erase(LiveProgram& p, const std::string& text, const std::string& field) {
    for (size_t i = 0; i < text.size(); i++) p.input().key("BackSpace");
    ASSERT_TRUE(p.waitFor([&](const Layout& l) { return l.find(field)["value"].empty(); }));
    ASSERT_TRUE(p.sync());
  }

  // Types text into the focused field and presses Return: the dialog stays
  // open with its error line shown and grown to hold it; nothing is stored.
  void expectRefused(LiveProgram& p, const char* dialog, const std::string& text,
                     const std::string& field) {
    SCOPED_TRACE("refused: '" + text + "'");
    std::string before = p.layout().permissions;
    int height = p.layout().find(dialog).height;
    ASSERT_TRUE(p.input().type(text));
    ASSERT_TRUE(p.waitFor([&](const Layout& l) { return l.find(field)["value"] == text; }));
    p.input().key("Return");
    ASSERT_TRUE(
        p.waitFor([&](const Layout& l) { return l.find(path(dialog, "#0/info")).shown(); }));
    ASSERT_TRUE(p.sync());
    Layout l = p.layout();
    EXPECT_TRUE(l.hasDialog(dialog));
    EXPECT_EQ(before, l.permissions);
    EXPECT_FALSE(l.find(path(dialog, "#0/info/split/textLayout/text"))["label"].empty());
    Element grown = l.find(dialog);
    Element info = l.find(path(dialog, "#0/info"));
    EXPECT_GT(grown.height, height);
    EXPECT_LE(info.y + info.height, grown.y + grown.height);  // wholly inside
  }

  xwindow::MappedWindow window_;
};

// Every way of quitting ends the program with status 0, whichever dialog is
// up: nothing may be thrown while the window and its dialogs are taken down.
TEST_F(RealInputDialogs, EveryWayOfQuittingExitsZeroWhateverDialogIsOpen) {
  for (Open what : {Open::SystemAdd, Open::CloudAdd, Open::About, Open::Nothing}) {
    for (Quit how : {Quit::Sigterm, Quit::CloseWindow, Quit::MenuQuit, Quit::ControlQ}) {
      SCOPED_TRACE(std::string(name(what)) + " open, quit by " + name(how));
      // A value both schemes read, so that either one's Add is enabled.
      auto p = start({"-Permissions="});
      open(*p, what);
      quit(*p, how, what == Open::Nothing ? kWindow : name(what));
      EXPECT_EQ(0, p->waitForExit()) << p->err();
      EXPECT_EQ(std::string::npos, p->err().find("terminate called")) << p->err();
    }
  }
}

// A menu left open waits for the next click; a terminate request is taken
// at once all the same.
TEST_F(RealInputDialogs, SigtermWithAMenuOpenIsTakenAtOnce) {
  auto p = start({"-Permissions=root:f"});
  ASSERT_GT(openApplicationMenu(*p).items, 0);
  EXPECT_TRUE(p->stop());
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
  EXPECT_TRUE(p->stop());
}

// The system scheme's add dialog under the keyboard: the name field takes the
// dialog's width, Return adds, Escape cancels, refusals show the error line,
// and a name already listed selects its entry.
TEST_F(RealInputDialogs, SystemAddDialogTakesNamesByKeyboard) {
  auto p = start({"-Permissions=root:f"});
  const std::string name = path(kSystemAdd, "#0/name");
  ASSERT_TRUE(p->click("split/buttons/add"));
  ASSERT_TRUE(p->waitForDialog(kSystemAdd));
  ASSERT_TRUE(p->sync());
  EXPECT_TRUE(p->layout().find(name).focused());
  EXPECT_TRUE(p->screenshot(kSystemAdd, xwindow::screenshotPath("systemauthadd-empty")));
  Element field = p->layout().find(name);
  EXPECT_GE(field.width, kUsableFieldWidth);

  const std::string longName = "administrators-of-the-night-shift";
  ASSERT_TRUE(p->input().type(longName));
  ASSERT_TRUE(p->waitFor([&](const Layout& l) { return l.find(name)["value"] == longName; }));
  ASSERT_TRUE(p->sync());
  EXPECT_TRUE(textEndsInside(p->layout().find(name)));
  EXPECT_TRUE(p->screenshot(kSystemAdd, xwindow::screenshotPath("systemauthadd-typed")));
  erase(*p, longName, name);

  // Tab leaves the field and Shift+Tab comes back to it.
  p->input().key("Tab");
  ASSERT_TRUE(p->waitFor([&](const Layout& l) { return !l.find(name).focused(); }));
  p->input().key("Tab", xwindow::XInput::Shift);
  ASSERT_TRUE(p->waitFor([&](const Layout& l) { return l.find(name).focused(); }));

  for (const char* refused : {"x,y", "x:y", "%grp", " lead"}) {
    expectRefused(*p, kSystemAdd, refused, name);
    if (std::string(refused) == "x,y") {
      EXPECT_TRUE(p->screenshot(kSystemAdd, xwindow::screenshotPath("systemauthadd-refused")));
    }
    erase(*p, refused, name);
  }
  // Typing hides the error line again and the dialog shrinks back.
  ASSERT_TRUE(p->input().type("a"));
  ASSERT_TRUE(
      p->waitFor([&](const Layout& l) { return !l.find(path(kSystemAdd, "#0/info")).shown(); }));
  p->input().key("Escape");
  ASSERT_TRUE(p->waitFor([](const Layout& l) { return !l.hasDialog(kSystemAdd); }));
  EXPECT_EQ("root:f", p->layout().permissions);

  ASSERT_TRUE(p->click("split/buttons/add"));
  ASSERT_TRUE(p->waitForDialog(kSystemAdd));
  ASSERT_TRUE(p->input().type("nosuchuser9"));
  p->input().key("Return");
  EXPECT_TRUE(p->waitFor([](const Layout& l) {
    return !l.hasDialog(kSystemAdd) && l.permissions.find("nosuchuser9:d") != std::string::npos;
  })) << p->layout().permissions;

  // A duplicate adds nothing and selects the entry that is there.
  std::string stored = p->layout().permissions;
  ASSERT_TRUE(p->click("split/buttons/add"));
  ASSERT_TRUE(p->waitForDialog(kSystemAdd));
  ASSERT_TRUE(p->input().type("root"));
  p->input().key("Return");
  ASSERT_TRUE(p->waitFor([](const Layout& l) { return !l.hasDialog(kSystemAdd); }));
  ASSERT_TRUE(p->sync());
  Layout l = p->layout();
  EXPECT_EQ(stored, l.permissions);
  EXPECT_EQ("3", l.find("choice")["value"]);  // root's "f": administrative

  EXPECT_TRUE(p->stop());
}

// The cloud scheme's add dialog: Tab goes from the UUID to the display name,
// both fields take the dialog's width, and refusals show the error line.
TEST_F(RealInputDialogs, CloudAddDialogTakesGroupsByKeyboard) {
  auto p = start({"-Permissions="});
  chooseCloudScheme(*p);
  const std::string uuid = path(kCloudAdd, "#0/groupuuid");
  const std::string display = path(kCloudAdd, "#0/displayname");
  ASSERT_TRUE(p->click("split/buttons/add"));
  ASSERT_TRUE(p->waitForDialog(kCloudAdd));
  ASSERT_TRUE(p->sync());
  EXPECT_TRUE(p->screenshot(kCloudAdd, xwindow::screenshotPath("cloudssoadd-empty")));
  Layout l = p->layout();
  EXPECT_TRUE(l.find(uuid).focused());
  EXPECT_GE(l.find(uuid).width, kUsableFieldWidth);
  EXPECT_GE(l.find(display).width, kUsableFieldWidth);

  expectRefused(*p, kCloudAdd, "123", uuid);
  EXPECT_TRUE(p->screenshot(kCloudAdd, xwindow::screenshotPath("cloudssoadd-refused")));
  erase(*p, "123", uuid);

  const std::string group = "550e8400-e29b-41d4-a716-446655440000";
  ASSERT_TRUE(p->input().type(group));
  ASSERT_TRUE(p->waitFor([&](const Layout& l) { return l.find(uuid)["value"] == group; }));
  ASSERT_TRUE(p->sync());
  EXPECT_TRUE(textEndsInside(p->layout().find(uuid)));
  p->input().key("Tab");
  ASSERT_TRUE(p->waitFor([&](const Layout& l) { return l.find(display).focused(); }));
  expectRefused(*p, kCloudAdd, "Sales, EMEA", display);
  erase(*p, "Sales, EMEA", display);
  ASSERT_TRUE(p->input().type("Sales and Marketing EMEA"));
  ASSERT_TRUE(p->waitFor(
      [&](const Layout& l) { return l.find(display)["value"] == "Sales and Marketing EMEA"; }));
  ASSERT_TRUE(p->sync());
  EXPECT_TRUE(p->screenshot(kCloudAdd, xwindow::screenshotPath("cloudssoadd-typed")));
  p->input().key("Return");
  EXPECT_TRUE(p->waitForPermissions(group + ":Sales and Marketing EMEA:d"))
      << p->layout().permissions;

  EXPECT_TRUE(p->stop());
}

// Disabled controls look disabled; with nothing selected the choice shows
// "No access" and no box keeps an entry's ticks; the list keeps its height
// when the custom help appears, and its rows hold their icons whole.
TEST_F(RealInputDialogs, ControlsShowWhatTheyDo) {
  auto p = start({"-Permissions=root:f"});
  const char* letterRow = "permcustom/s";
  Layout l = p->layout();
  Element choice = l.find("choice");
  EXPECT_EQ("0", choice["value"]);
  EXPECT_EQ("No access", choice["valuestr"]);
  EXPECT_FALSE(choice.enabled());
  for (const Element& e : l.elements)
    if (e.path.find("/permcustom/") != std::string::npos && e.type == "check") {
      EXPECT_EQ("0", e["value"]) << e.path;
      EXPECT_FALSE(e.enabled()) << e.path;
    }
  EXPECT_TRUE(p->screenshot(kWindow, xwindow::screenshotPath("window-nothing-selected")));

  // The row's icon ends above the grid line under the row, with its
  // antialiased edge and a line of background between: it is drawn whole.
  Element list = l.find("split/list");
  const int kBorder = 2, kIconArea = 22, kInk = 110, kGrid = 150, kIconColumn = 14;
  Luminance icon = grab(list.x + kBorder, list.y + kBorder, kIconArea, kIconArea);
  int lastInk = -1, grid = -1;
  for (int y = 0; y < icon.height() && grid < 0; y++) {
    int line = 0;
    for (int x = 0; x < icon.width(); x++) line += icon.at(x, y) < kGrid ? 1 : 0;
    if (line == icon.width() && lastInk >= 0) grid = y;
    if (hasInkBefore(icon, y, kIconColumn, kInk)) lastInk = y;
  }
  EXPECT_GE(grid - lastInk, 2) << "icon ink to row " << lastInk << ", grid line at " << grid;

  // Remove disabled, then enabled once the row is selected: same title, told apart.
  Element removeOff = l.find("split/buttons/remove");
  ASSERT_FALSE(removeOff.enabled());
  const int kFrame = 5;
  Luminance off = grab(removeOff);
  int offInk = darkest(removeOff, kFrame);
  p->input().clickAt(list.centerX(), list.y + kBorder + kIconArea / 2);
  ASSERT_TRUE(p->waitFor([](const Layout& l) { return l.find("split/buttons/remove").enabled(); }));
  ASSERT_TRUE(p->sync());
  Element removeOn = p->layout().find("split/buttons/remove");
  EXPECT_FALSE(off == grab(removeOn));
  EXPECT_GT(offInk, darkest(removeOn, kFrame));

  // Administrative: the boxes ticked and disabled; Custom: ticked and enabled.
  l = p->layout();
  EXPECT_EQ("3", l.find("choice")["value"]);
  Element boxOff = l.find(std::string(letterRow) + "/allow/check");
  EXPECT_EQ("1", boxOff["value"]);
  EXPECT_FALSE(boxOff.enabled());
  Luminance tickedOff = grab(boxOff);
  int listHeight = l.find("split/list").height;
  choose(*p, "choice", 3, 4, "4");  // Custom, the last of four presets
  l = p->layout();
  Element boxOn = l.find(std::string(letterRow) + "/allow/check");
  EXPECT_EQ("1", boxOn["value"]);
  EXPECT_TRUE(boxOn.enabled());
  EXPECT_FALSE(tickedOff == grab(boxOn));
  EXPECT_TRUE(l.find("permcustom/help").shown());
  EXPECT_EQ(listHeight, l.find("split/list").height);
  EXPECT_TRUE(p->screenshot(kWindow, xwindow::screenshotPath("window-custom")));

  EXPECT_TRUE(p->stop());
}

// Once the program has answered for an input, the screen shows the frame that
// shows it: each click on a row redraws the choice with that row's preset.
TEST_F(RealInputDialogs, TheScreenShowsWhatTheProgramHasHandled) {
  // Rows sort by display text: daemon ("d", Normal: 2) first, then root ("f",
  // Administrative: 3).
  auto p = start({"-Permissions=root:f,daemon:d"});
  const char* const kPresets[] = {"2", "3"};
  const int kRounds = 6;
  Luminance before = grab(p->layout().find("choice"));
  for (int round = 0; round < kRounds; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    int row = round % 2;
    ASSERT_TRUE(p->clickRow("split/list", row));
    ASSERT_TRUE(
        p->waitFor([&](const Layout& l) { return l.find("choice")["value"] == kPresets[row]; }));
    Luminance after = grab(p->layout().find("choice"));
    EXPECT_FALSE(before == after);
    before = after;
  }
  EXPECT_TRUE(p->stop());
}

}  // namespace
}  // namespace wyxtest
