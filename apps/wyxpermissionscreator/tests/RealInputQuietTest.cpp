// Every dialog opened, used and closed under a person's hands, and what the
// program wrote to standard error meanwhile: at the default log level nothing
// but what GNUstep itself says on a display without a window manager.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "LiveProgram.h"
#include "ProgramFixture.h"
#include "testing/gui/GuiCapture.h"

namespace wyxtest {
namespace {

const char kSystemAdd[] = "systemauthadd";
const char kCloudAdd[] = "cloudssoadd";
const char kAbout[] = "aboutdlg";
const char kMessageBox[] = "messagebox";

// Lines that are no fault of the program, as extended POSIX expressions: GNUstep
// finds no window manager to tell it the frame sizes. (Its service list maker,
// started for the menu, writes below the test's private home.)
const char* const kExpectedLines[] = {
    "^[-0-9]+ [:.0-9]+ wyxpermissionscreator\\[[0-9:]+\\] Failed to determine offsets for style "
    "[0-9]+$",
};

// The lines of text that no expected line's expression matches.
std::vector<std::string> unexpectedLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    bool expected = line.empty();
    for (const char* pattern : kExpectedLines) expected = expected || matches(line, pattern);
    if (!expected) out.push_back(line);
  }
  return out;
}

class RealInputQuiet : public ProgramFixture {
protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    errorsToFile(errFile());
  }
  std::string errFile() const { return root() + "/stderr.txt"; }

  enum Tour { System, Cloud };

  // Started with the value, driven through the tour, ended; then what it wrote.
  void run(const char* permissions, Tour tour) {
    auto p = startWindow({std::string("-Permissions=") + permissions});
    ASSERT_TRUE(p->started());
    if (tour == System)
      ASSERT_NO_FATAL_FAILURE(systemScheme(*p));
    else
      ASSERT_NO_FATAL_FAILURE(cloudScheme(*p));
    ASSERT_TRUE(p->stop());
    std::string err = readFile(errFile());
    EXPECT_EQ(std::vector<std::string>(), unexpectedLines(err)) << err;
  }

  // Waits until the dialog is up and has taken the keyboard, and saves it.
  void opened(LiveProgram& p, const char* dialog) {
    ASSERT_TRUE(p.waitForDialog(dialog)) << dialog;
    ASSERT_TRUE(p.waitForKeyFocus(dialog));
    EXPECT_TRUE(p.screenshot(dialog, kttest::screenshotPath(std::string("quiet-") + dialog)));
  }
  void closed(LiveProgram& p, const char* dialog) {
    ASSERT_TRUE(p.waitFor([&](const Layout& l) { return !l.find(dialog).shown(); })) << dialog;
  }
  // Types text into the focused field, once the field shows it, and presses Return.
  void enter(LiveProgram& p, const std::string& field, const std::string& text) {
    ASSERT_TRUE(p.input().type(text));
    ASSERT_TRUE(p.waitFor([&](const Layout& l) { return l.find(field)["value"] == text; }));
    p.input().key("Return");
  }
  // Return refused the field's text: the error line shows; the text is erased.
  void refused(LiveProgram& p, const char* dialog, const std::string& field, size_t length) {
    ASSERT_TRUE(p.waitFor(
        [&](const Layout& l) { return l.find(std::string(dialog) + "/#0/info").shown(); }));
    for (size_t i = 0; i < length; i++) p.input().key("BackSpace");
    ASSERT_TRUE(p.waitFor([&](const Layout& l) { return l.find(field)["value"].empty(); }));
  }

  // Add (a name refused, then one added), a string refused in a message box, About.
  void systemScheme(LiveProgram& p) {
    const std::string name = std::string(kSystemAdd) + "/#0/name";
    ASSERT_TRUE(p.click("split/buttons/add"));
    ASSERT_NO_FATAL_FAILURE(opened(p, kSystemAdd));
    ASSERT_NO_FATAL_FAILURE(enter(p, name, "x,y"));
    ASSERT_NO_FATAL_FAILURE(refused(p, kSystemAdd, name, 3));
    ASSERT_NO_FATAL_FAILURE(enter(p, name, "nosuchuser9"));
    ASSERT_NO_FATAL_FAILURE(closed(p, kSystemAdd));
    ASSERT_TRUE(p.waitForPermissions("root:f,nosuchuser9:d")) << p.layout().permissions;

    // The field keeps the text it started with until asked for the stored one.
    Element field = p.layout().find("permissionstring");
    p.input().clickAt(field.x + field.width - 10, field.centerY());
    p.input().key("End");
    ASSERT_TRUE(p.input().type(",bad:X"));
    ASSERT_TRUE(p.waitFor(
        [](const Layout& l) { return l.find("permissionstring")["value"] == "root:f,bad:X"; }));
    ASSERT_TRUE(p.click("tl/refreshui"));
    ASSERT_NO_FATAL_FAILURE(opened(p, kMessageBox));
    p.input().key("Return");
    ASSERT_TRUE(p.waitFor([](const Layout& l) { return !l.hasDialog(kMessageBox); }));

    ASSERT_TRUE(p.click("layout/aboutLink"));
    ASSERT_NO_FATAL_FAILURE(opened(p, kAbout));
    p.input().key("Return");
    ASSERT_NO_FATAL_FAILURE(closed(p, kAbout));
  }

  // The cloud scheme's Add: a UUID refused, then a group added with its name.
  void cloudScheme(LiveProgram& p) {
    ASSERT_TRUE(p.choose("schemeChoice", 1, 2));
    ASSERT_TRUE(p.waitFor([](const Layout& l) { return l.find("schemeChoice")["value"] == "1"; }));
    const std::string uuid = std::string(kCloudAdd) + "/#0/groupuuid";
    const std::string display = std::string(kCloudAdd) + "/#0/displayname";
    const std::string group = "550e8400-e29b-41d4-a716-446655440000";
    ASSERT_TRUE(p.click("split/buttons/add"));
    ASSERT_NO_FATAL_FAILURE(opened(p, kCloudAdd));
    ASSERT_NO_FATAL_FAILURE(enter(p, uuid, "123"));
    ASSERT_NO_FATAL_FAILURE(refused(p, kCloudAdd, uuid, 3));
    ASSERT_TRUE(p.input().type(group));
    ASSERT_TRUE(p.waitFor([&](const Layout& l) { return l.find(uuid)["value"] == group; }));
    p.input().key("Tab");
    ASSERT_TRUE(p.waitFor([&](const Layout& l) { return l.find(display).focused(); }));
    ASSERT_NO_FATAL_FAILURE(enter(p, display, "Sales"));
    ASSERT_NO_FATAL_FAILURE(closed(p, kCloudAdd));
    ASSERT_TRUE(p.waitForPermissions(group + ":Sales:d")) << p.layout().permissions;
  }
};

// Each scheme wants a value it can read: one run for each.
TEST_F(RealInputQuiet, EveryDialogOpenedAndUsedWritesNothingToStandardError) {
  {
    SCOPED_TRACE("system authentication");
    run("root:f", System);
  }
  {
    SCOPED_TRACE("single sign-on");
    run("", Cloud);
  }
}

}  // namespace
}  // namespace wyxtest
