/*
 * Runs the program as a child and turns the text it publishes into a Layout that tests can wait
 * on. Input goes out through input_, and a numbered marker follows it over display_ to the
 * program's window. ask returns once the published handled number has reached that marker, so
 * waitFor and sync judge a state that already includes the input. Underneath, waitForPublished
 * reads the file again when inotify reports a change in its directory. The click and menu methods
 * first wait for their target and take its position from that same layout.
 */
#include "LiveProgram.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "xclient/Clock.h"
#include "testbuild/LayoutSeam.h"
#include "testing/xwindow/XWindowWatch.h"
#include "testing/xwindow/OpenDisplay.h"

namespace wyxtest {

namespace {
using xclient::nowMs;

const int kPopupHoldMs = 80;
// Rounds of markers in sync: the second one comes after a turn of the loop.
const int kSyncRounds = 2;
// How long an unanswered marker waits before another follows it.
const int kNudgeMs = 250;

// Matches whole names only: "ok" fits "panel/ok" and "ok" itself, but not "panel/book", where the
// character before the suffix is no slash.
bool endsWithPath(const std::string& path, const std::string& suffix) {
  if (suffix.size() > path.size()) return false;
  if (path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}
}  // namespace

std::string Element::operator[](const std::string& key) const {
  auto i = lines.find(key);
  return i == lines.end() ? std::string() : i->second;
}

bool Layout::hasDialog(const std::string& name) const {
  for (const std::string& d : dialogs)
    if (d == name) return true;
  return false;
}

Element Layout::find(const std::string& suffix) const {
  for (const Element& e : elements)
    if (endsWithPath(e.path, suffix)) return e;
  return Element();
}

// Header keys count only before the first path line; after it, a line with the same key is kept
// with the element opened last. Header lines with an unknown key are skipped, and numbers that
// sscanf cannot read keep their defaults.
Layout parseLayout(const std::string& text) {
  Layout layout;
  std::istringstream in(text);
  std::string line;
  // Points into layout.elements, which may move its storage when it grows, so it is set anew after
  // every emplace_back.
  Element* current = nullptr;
  while (std::getline(in, line)) {
    size_t space = line.find(' ');
    std::string key = line.substr(0, space);
    std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    // A file caught half written lacks this line and stays invalid, so waitForPublished waits for
    // the next one.
    if (key == key::kEnd) {
      layout.valid = true;
    } else if (key == key::kPermissions && !current) {
      layout.permissions = value;
    } else if (key == key::kHandled && !current) {
      layout.handled = atol(value.c_str());
    } else if (key == key::kKeyDialog && !current) {
      layout.keyDialog = value;
    } else if (key == key::kXWindow && !current) {
      layout.xwindow = strtoul(value.c_str(), nullptr, 10);
    } else if (key == key::kMenu && !current) {
      Menu m;
      sscanf(value.c_str(), "%d %d %d,%d,%d,%d", &m.highlighted, &m.items, &m.x, &m.y, &m.width,
             &m.height);
      layout.menus.push_back(m);
    } else if (key == key::kDialog) {
      layout.dialogs.push_back(value);
    } else if (key == key::kPath) {
      layout.elements.emplace_back();
      current = &layout.elements.back();
      current->path = value;
    } else if (current && key == key::kRow) {
      Row r;
      int selected = 0;
      sscanf(value.c_str(), "%d %d,%d,%d,%d %d", &r.index, &r.x, &r.y, &r.width, &r.height,
             &selected);
      r.selected = selected != 0;
      current->rows.push_back(r);
    } else if (current && key == key::kType && current->type.empty()) {
      current->type = value;
    } else if (current && key == key::kAbs) {
      sscanf(value.c_str(), "%d,%d", &current->x, &current->y);
    } else if (current && key == key::kSize) {
      sscanf(value.c_str(), "%d,%d", &current->width, &current->height);
      current->lines[key] = value;
    } else if (current && !current->lines.count(key)) {
      current->lines[key] = value;
    }
  }
  return layout;
}

// child_ is started before the watch exists. A layout published in between is not lost, because
// waitForPublished reads the file before it first polls.
LiveProgram::LiveProgram(const kttest::ChildSpec& spec, std::string layoutFile)
    : child_(spec),
      layoutFile_(std::move(layoutFile)),
      input_(nullptr),
      display_(xwindow::openDisplay()),
      watchFd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  // The directory is watched because the file may not exist yet; the two events cover a file
  // renamed into place and one written there directly.
  if (watchFd_ >= 0)
    inotify_add_watch(watchFd_, directoryOf(layoutFile_).c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
}

LiveProgram::~LiveProgram() {
  child_.kill();
  if (display_) XCloseDisplay(display_);
  if (watchFd_ >= 0) close(watchFd_);
}

Layout LiveProgram::layout() const { return parseLayout(readFile(layoutFile_)); }

bool LiveProgram::waitForPublished(const std::function<bool(const Layout&)>& pred,
                                   long long deadline) {
  // Reading comes before the deadline and end checks, so the last file of a program that has just
  // ended still counts, even with no time left.
  for (;;) {
    Layout l = layout();
    if (l.valid && pred(l)) return true;
    long long left = deadline - nowMs();
    if (left <= 0 || !running()) return false;
    // A new file in the directory, or the program's end.
    pollfd fds[2] = {{watchFd_, POLLIN, 0}, {child_.exitFd(), POLLIN, 0}};
    // A change made since the read above is already queued on watchFd_, so poll returns at once.
    // The child's exit wakes it too, and the next turn reads the file a last time.
    if (poll(fds, 2, int(std::min<long long>(left, INT_MAX))) > 0 && (fds[0].revents & POLLIN)) {
      char events[4096];
      // Only the wake-up matters, not which file it names. The queue is emptied before the file is
      // read again, or a change in between would go unnoticed; the non-blocking read ends the
      // loop.
      while (read(watchFd_, events, sizeof events) > 0) {
      }
    }
  }
}

void LiveProgram::sendMarker(unsigned long window) {
  XEvent marker;
  memset(&marker, 0, sizeof marker);
  marker.xclient.type = ClientMessage;
  marker.xclient.window = window;
  marker.xclient.message_type = XInternAtom(display_, kMarkerMessage, False);
  marker.xclient.format = 32;
  marker.xclient.data.l[0] = kMarkerTag | ++asked_;
  // With an empty event mask the server sends the event to the client that created the window,
  // behind the input already queued for it.
  XSendEvent(display_, window, False, NoEventMask, &marker);
  XSync(display_, False);
}

bool LiveProgram::ask(long long deadline) {
  Layout l;
  if (!display_ ||
      !waitForPublished([&](const Layout& now) { return (l = now).xwindow != 0; }, deadline))
    return false;
  // Once the server has handled the input, the marker comes after it.
  input_.sync();
  sendMarker(l.xwindow);
  // Later markers raise asked_, but an answer to this first one is enough: with n at 7 and two
  // more sent, a handled of 7, 8 or 9 ends the wait.
  long n = asked_;
  auto answered = [n](const Layout& now) { return now.handled >= n; };
  // GNUstep may read an X event during a round trip it makes in a timer and then
  // wait on the connection without looking at it: the next marker's arrival
  // wakes it, and it answers both in order.
  for (long long nudge = nowMs() + kNudgeMs; !waitForPublished(answered, std::min(nudge, deadline));
       nudge = nowMs() + kNudgeMs) {
    // The wait also fails when just the nudge time has passed; only the deadline or the program's
    // end gives up.
    if (nowMs() >= deadline || !running()) return false;
    sendMarker(l.xwindow);
  }
  return true;
}

::testing::AssertionResult LiveProgram::waitForWindow(int timeoutMs) {
  if (!started()) return ::testing::AssertionFailure() << "the program did not start";
  if (waitForPublished([](const Layout& l) { return l.xwindow != 0; }, nowMs() + timeoutMs))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no window published in " << timeoutMs << " ms" << err();
}

::testing::AssertionResult LiveProgram::sync(int timeoutMs) {
  long long deadline = nowMs() + timeoutMs;
  for (int i = 0; i < kSyncRounds; i++)
    if (!ask(deadline))
      return ::testing::AssertionFailure()
             << "the program did not answer marker " << asked_ << " in " << timeoutMs << " ms"
             << (running() ? "" : " (it has ended)") << "\n"
             << err();
  return ::testing::AssertionSuccess();
}

bool LiveProgram::waitFor(const std::function<bool(const Layout&)>& pred, int timeoutMs) {
  long long deadline = nowMs() + timeoutMs;
  for (;;) {
    // Each turn sends a marker and waits for its answer, which paces the loop without a sleep and
    // gives pred a layout no older than that answer.
    if (!ask(deadline)) return false;
    if (pred(layout())) return true;
    if (nowMs() >= deadline) return false;
  }
}

bool LiveProgram::waitForDialog(const std::string& name, int timeoutMs) {
  return waitFor([&](const Layout& l) { return l.hasDialog(name); }, timeoutMs);
}

bool LiveProgram::waitForPermissions(const std::string& value, int timeoutMs) {
  return waitFor([&](const Layout& l) { return l.permissions == value; }, timeoutMs);
}

bool LiveProgram::click(const std::string& suffix, int dx, int dy, unsigned modifiers) {
  Element e;
  if (!waitFor(
          [&](const Layout& l) {
            e = l.find(suffix);
            return e.found() && e.shown() && e.width > 0;
          },
          kWaitMs))
    return false;
  // Each axis is chosen by itself: dx 5 with dy -1 clicks 5 pixels from the left edge at half
  // height. The click is only sent here; a following sync or waitFor puts its marker behind it.
  input_.clickAt(dx < 0 ? e.centerX() : e.x + dx, dy < 0 ? e.centerY() : e.y + dy, 1, modifiers);
  return true;
}

bool LiveProgram::choose(const std::string& choice, int index, int count) {
  Element e;
  if (!waitFor([&](const Layout& l) { return (e = l.find(choice)).found() && e.enabled(); }))
    return false;
  input_.moveTo(e.centerX(), e.centerY());
  // Held a moment: a press and release at once may close the pop-up again.
  input_.click(1, kPopupHoldMs);
  // The pop-up opens over the choice.
  Menu popUp;
  // popUp keeps 0 items until a menu with count items covers the choice's centre, which tells this
  // pop-up from other open menus.
  if (!waitFor([&](const Layout& l) {
        for (const Menu& m : l.menus)
          if (m.items == count && e.centerX() >= m.x && e.centerX() < m.x + m.width &&
              e.centerY() >= m.y && e.centerY() < m.y + m.height)
            popUp = m;
        return popUp.items > 0;
      }))
    return false;
  // The items fill the pop-up in equal rows, with a line at the end.
  int itemHeight = (popUp.height - 1) / count;
  // With height 101 and 5 items a row is 20 high, so index 2 is clicked 50 below the top, the
  // middle of its row.
  return clickMenuItem(popUp.x + popUp.width / 2, popUp.y + itemHeight * index + itemHeight / 2,
                       index);
}

bool LiveProgram::clickMenuItem(int x, int y, int index) {
  input_.moveTo(x, y);
  // An open menu takes the item under the pointer from a timer of its own, and a
  // click chooses the item it has taken.
  auto pointedAt = [&](const Layout& l) {
    for (const Menu& m : l.menus)
      if (x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height)
        return m.highlighted == index;
    return false;
  };
  // A click before the highlight has reached index would choose the item the menu had taken
  // earlier, so nothing is clicked when the wait fails.
  if (!waitFor(pointedAt)) return false;
  input_.click(1, kPopupHoldMs);
  return true;
}

::testing::AssertionResult LiveProgram::waitForKeyFocus(const std::string& dialog, int timeoutMs) {
  Element e;
  // The server's focus says where keys go, the program's key window what it does
  // with them: it drops the keys that come while it has none.
  auto focused = [&](const Layout& l) {
    e = l.find(dialog);
    if (l.keyDialog != dialog) return false;
    Window focus = 0, child = 0;
    int revert = 0, x = 0, y = 0;
    XGetInputFocus(display_, &focus, &revert);
    // None and PointerRoot are no windows; asking for their coordinates would raise an X error,
    // which by default ends the test process.
    if (!e.found() || focus == None || focus == PointerRoot) return false;
    // The focus window is recognised by its place: its origin, moved to root coordinates, has to
    // be the dialog's published corner.
    XTranslateCoordinates(display_, focus, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return x == e.x && y == e.y;
  };
  if (waitFor(focused, timeoutMs)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << dialog << " never took the keyboard (the key window is "
         << (layout().keyDialog.empty() ? "none" : layout().keyDialog) << ")";
}

unsigned long LiveProgram::keyboardFocus() {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus == PointerRoot ? 0 : focus;
}

bool LiveProgram::clickRow(const std::string& list, int index, unsigned modifiers) {
  Row row;
  if (!waitFor(
          [&](const Layout& l) {
            for (const Row& r : l.find(list).rows)
              if (r.index == index) row = r;
            return row.height > 0;
          },
          kWaitMs))
    return false;
  input_.clickAt(row.x + row.width / 2, row.y + row.height / 2, 1, modifiers);
  return true;
}

bool LiveProgram::screenshot(const std::string& dialog, const std::string& path) {
  Layout l = layout();
  Element d = l.find(dialog);
  if (!d.found()) return false;
  xwindow::XWindowWatch watch(nullptr);
  xwindow::MappedWindow area;
  area.x = d.x;
  area.y = d.y;
  area.width = d.width;
  area.height = d.height;
  return watch.ok() && watch.savePng(area, path);
}

::testing::AssertionResult LiveProgram::stop() {
  // This is the member that signals the child, not the C library's signal.
  signal(SIGTERM);
  int status = waitForExit();
  if (status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "SIGTERM ended the program with "
         << (status == INT_MIN ? "no exit" : std::to_string(status)) << "\n"
         << err();
}

bool LiveProgram::running() { return child_.running(); }

int LiveProgram::waitForExit(int timeoutMs) {
  if (child_.waitForExit(timeoutMs)) return child_.status();
  child_.kill();
  return INT_MIN;
}

void LiveProgram::signal(int sig) { child_.signal(sig); }

std::string LiveProgram::err() const { return child_.err(); }

void LiveProgram::finishOutput(int timeoutMs) { child_.finishOutput(timeoutMs); }

}  // namespace wyxtest
