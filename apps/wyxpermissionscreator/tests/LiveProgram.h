// The program's test build running under a test's hands: it is started, its
// open dialogs' element trees are read from what the build publishes, and it is
// driven only through the X server with real pointer and key input. Every wait
// ends on something the program did, or fails at its deadline.
#ifndef WYXPERMISSIONSCREATOR_TESTS_LIVEPROGRAM_H
#define WYXPERMISSIONSCREATOR_TESTS_LIVEPROGRAM_H

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "testing/platform/ChildProcess.h"
#include "testing/xwindow/XInput.h"

struct _XDisplay;

namespace wyxtest {

// A row a list shows, on the screen.
struct Row {
  int index = 0;
  int x = 0, y = 0, width = 0, height = 0;
  bool selected = false;
};

// One element as the toolkit describes it.
struct Element {
  std::string path;  // dialog name, then the names (or "#index") of the elements below
  std::string type;
  int x = 0, y = 0, width = 0, height = 0;   // on the screen
  std::map<std::string, std::string> lines;  // the description's other lines
  std::vector<Row> rows;                     // a list's shown rows

  bool found() const { return !path.empty(); }
  // A description line's value, "" without it.
  std::string operator[](const std::string& key) const;
  bool enabled() const { return (*this)["enabled"] == "1"; }
  bool shown() const { return (*this)["shown"] == "1"; }
  bool focused() const { return (*this)["focused"] == "1"; }
  int centerX() const { return x + width / 2; }
  int centerY() const { return y + height / 2; }
};

// An open menu: a pop-up's, or one of the main menu's.
struct Menu {
  int highlighted = -1;  // the item under the pointer as the menu has seen it
  int items = 0;
  int x = 0, y = 0, width = 0, height = 0;  // its window on the screen
};

// What the test build published last.
struct Layout {
  bool valid = false;
  long handled = 0;           // the last marker handled
  unsigned long xwindow = 0;  // where markers go
  std::string permissions;    // the value in force, escaped as in a configuration file
  std::string keyDialog;      // the dialog whose window takes the keys, "" none
  std::vector<std::string> dialogs;
  std::vector<Element> elements;
  std::vector<Menu> menus;

  bool hasDialog(const std::string& name) const;
  // The first element whose path ends with suffix (at a name boundary);
  // found() is false when there is none.
  Element find(const std::string& suffix) const;
};

Layout parseLayout(const std::string& text);

class LiveProgram {
public:
  // Use ProgramFixture::startLive.
  LiveProgram(const kttest::ChildSpec& spec, std::string layoutFile);
  ~LiveProgram();
  LiveProgram(const LiveProgram&) = delete;
  LiveProgram& operator=(const LiveProgram&) = delete;

  bool started() const { return child_.pid() > 0 && input_.ok() && display_; }
  xwindow::XInput& input() { return input_; }

  // What the program published last.
  Layout layout() const;
  // Until the window is shown and its first tree published.
  ::testing::AssertionResult waitForWindow(int timeoutMs = kWindowWaitMs);
  // Until the program has handled all input sent so far (a marker sent behind it
  // has come back), and gone once more round its loop, so that what it put off
  // to a zero-delay timer is done too. Only then does a check that nothing
  // happened mean anything.
  ::testing::AssertionResult sync(int timeoutMs = kWaitMs);
  // Asks until pred holds on what the program publishes; false at the deadline.
  bool waitFor(const std::function<bool(const Layout&)>& pred, int timeoutMs = kWaitMs);
  bool waitForDialog(const std::string& name, int timeoutMs = kWaitMs);
  bool waitForPermissions(const std::string& value, int timeoutMs = kWaitMs);
  // Waits for the element, then clicks its centre (or the point dx, dy from
  // its top-left corner). False when it never appeared.
  bool click(const std::string& suffix, int dx = -1, int dy = -1, unsigned modifiers = 0);
  // Opens a choice's pop-up with a click and clicks its item index (of
  // count), as a person picks from it. False when no pop-up opened.
  bool choose(const std::string& choice, int index, int count);
  // Points at item index of the open menu whose window holds the point, waits
  // until the menu has seen the pointer there, and clicks. False when it never did.
  bool clickMenuItem(int x, int y, int index);
  // Until the X server gives the keyboard to the dialog's window and the program
  // has made it its key window: keys sent before go to the window that had the
  // keyboard, or nowhere.
  ::testing::AssertionResult waitForKeyFocus(const std::string& dialog, int timeoutMs = kWaitMs);
  // The X window that holds the keyboard focus now; 0 for none or PointerRoot.
  unsigned long keyboardFocus();
  // Clicks row index of a list, once it is shown.
  bool clickRow(const std::string& list, int index, unsigned modifiers = 0);

  // Saves the screen area of an open dialog as a PNG.
  bool screenshot(const std::string& dialog, const std::string& path);

  // Sends SIGTERM and expects the program to end with status 0.
  ::testing::AssertionResult stop();
  // The exit status (minus the signal), or INT_MIN when it did not end in
  // timeoutMs (it is then killed).
  int waitForExit(int timeoutMs = kExitWaitMs);
  bool running();
  void signal(int sig);
  std::string err() const;
  // Once it has ended: waits for the rest of its output, which err() then holds.
  void finishOutput(int timeoutMs = kExitWaitMs);

  // Deadlines catch a program that hangs, never one that is slow: a start on a
  // machine busy many times over takes tens of seconds.
  static const int kWindowWaitMs = 60000;
  static const int kWaitMs = 30000;
  static const int kExitWaitMs = 10000;

private:
  void sendMarker(unsigned long window);
  // One marker, answered; false at the deadline (long long: steady-clock milliseconds).
  bool ask(long long deadline);
  // Until pred holds on the published file; false at the deadline or when the program ended.
  bool waitForPublished(const std::function<bool(const Layout&)>& pred, long long deadline);

  kttest::ChildProcess child_;
  std::string layoutFile_;
  xwindow::XInput input_;
  // The test's own connection, on which markers go out.
  _XDisplay* display_;
  int watchFd_;  // inotify on the layout file's directory
  long asked_ = 0;
};

}  // namespace wyxtest

#endif
