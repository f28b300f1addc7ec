// The program's test build running under a test's hands: it is started, its
// open dialogs' element trees are read from what the build publishes, and it is
// driven only through the X server with real pointer and key input.
#ifndef WYXPERMISSIONSCREATOR_TESTS_LIVEPROGRAM_H
#define WYXPERMISSIONSCREATOR_TESTS_LIVEPROGRAM_H

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFixture.h"
#include "XInput.h"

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

// What the test build published last.
struct Layout {
  bool valid = false;
  std::string permissions;  // the value in force, escaped as in a configuration file
  std::vector<std::string> dialogs;
  std::vector<Element> elements;

  bool hasDialog(const std::string& name) const;
  // The first element whose path ends with suffix (at a name boundary);
  // found() is false when there is none.
  Element find(const std::string& suffix) const;
};

Layout parseLayout(const std::string& text);

class LiveProgram {
public:
  // Use ProgramFixture::startLive.
  LiveProgram(pid_t pid, int outFd, int errFd, std::string layoutFile);
  ~LiveProgram();
  LiveProgram(const LiveProgram&) = delete;
  LiveProgram& operator=(const LiveProgram&) = delete;

  bool started() const { return pid_ > 0 && input_.ok(); }
  xwindow::XInput& input() { return input_; }

  Layout layout() const;
  // Polls the published trees until pred holds; false after timeoutMs.
  bool waitFor(const std::function<bool(const Layout&)>& pred, int timeoutMs = kWaitMs);
  bool waitForDialog(const std::string& name, int timeoutMs = kWaitMs);
  bool waitForPermissions(const std::string& value, int timeoutMs = kWaitMs);
  // Waits for the element, then clicks its centre (or the point dx, dy from
  // its top-left corner). False when it never appeared.
  bool click(const std::string& suffix, int dx = -1, int dy = -1, unsigned modifiers = 0);
  // Opens a choice's pop-up with a click and clicks its item index (of
  // count), as a person picks from it. False when no pop-up opened.
  bool choose(const std::string& choice, int index, int count);
  // Clicks row index of a list, once it is shown.
  bool clickRow(const std::string& list, int index, unsigned modifiers = 0);
  // Lets the program take what was sent: waits until the published trees have
  // not changed for a moment.
  void settle();

  // Saves the screen area of an open dialog as a PNG.
  bool screenshot(const std::string& dialog, const std::string& path);

  // The exit status (minus the signal), or INT_MIN when it did not end in
  // timeoutMs (it is then killed).
  int waitForExit(int timeoutMs = kExitWaitMs);
  bool running();
  void signal(int sig);
  std::string err() const;
  std::string out() const;

  static const int kWaitMs = 10000;
  static const int kExitWaitMs = 10000;

private:
  void drain();

  pid_t pid_;
  int status_ = 0;
  bool exited_ = false;
  int outFd_, errFd_;
  std::string layoutFile_;
  xwindow::XInput input_;
  mutable std::mutex outputMutex_;
  std::string out_, err_;
  std::thread reader_;
};

}  // namespace wyxtest

#endif
