#include "ui/ClipboardHandOver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "plat/LogSrc.h"
#include "xclient/Clock.h"
#include "xclient/XWait.h"
#include "xclient/XWindowProcess.h"

extern char** environ;

namespace {

plat::LogSrc clipboardLog("Clipboard");

const int kFormat32 = 32;
const int kWindowIdDigits = 32;
// What a program's terminate signals do to the keeper: the default.
const int kDefaultSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD};

int msLeft(double deadline) {
  double left = deadline - xclient::nowMs();
  return left > 0 ? int(std::ceil(left)) : 0;
}

// The server's time, as a selection request must carry: the time of a change
// to one of the window's properties.
Time serverTime(Display* display, Window window, Atom property, double deadline) {
  XChangeProperty(display, window, property, XA_ATOM, kFormat32, PropModeAppend, nullptr, 0);
  XEvent event;
  return xclient::waitForWindowEvent(display, window, PropertyNotify, deadline, &event)
             ? event.xproperty.time
             : CurrentTime;
}

// The freedesktop clipboard manager's request: the manager reads the listed
// targets from the clipboard's owner and answers once it holds them.
bool askManagerToSave(Display* display, Atom manager, double deadline) {
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  Atom property = XInternAtom(display, "WYX_SAVE_TARGETS", False);
  Time time = serverTime(display, window, property, deadline);
  Atom text[] = {XInternAtom(display, "UTF8_STRING", False), XA_STRING};
  XChangeProperty(display, window, property, XA_ATOM, kFormat32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(text), sizeof text / sizeof text[0]);
  XConvertSelection(display, manager, XInternAtom(display, "SAVE_TARGETS", False), property, window,
                    time);
  XEvent reply;
  bool saved = false;
  while (xclient::waitForWindowEvent(display, window, SelectionNotify, deadline, &reply)) {
    if (reply.xselection.selection != manager) continue;
    saved = reply.xselection.property != None;
    break;
  }
  XDestroyWindow(display, window);
  return saved;
}

// Started in a session of its own with the default signal actions and no
// descriptor of this process, its standard output a pipe, with what is left
// of the deadline to read in; ended when it has not answered by then, so that
// none reads on after the program has stopped waiting.
void startKeeper(const char* path, Window owner, double deadline) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  char window[kWindowIdDigits];
  snprintf(window, sizeof window, "0x%lx", owner);
  std::string ms = std::to_string(msLeft(deadline));
  char* argv[] = {const_cast<char*>(path), window, const_cast<char*>(ms.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
  // Not this program's: whoever reads it till its end would wait for the keeper.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : kDefaultSignals) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path, &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  if (rc != 0) {
    clipboardLog.error("Could not start %s to keep the clipboard: %s", path, strerror(rc));
  } else if (ui::keeperSaysHeld(ready[0], deadline)) {
    clipboardLog.info("The clipboard is kept by %s (process %d)", path, int(pid));
  } else {
    kill(pid, SIGKILL);
  }
  close(ready[0]);
}

}  // namespace

namespace ui {

bool keeperSaysHeld(int ready, double deadline) {
  const size_t lineLength = strlen(kKeeperHeldLine);
  std::string line;
  while (line.size() < lineLength && (line.empty() || line.back() != '\n')) {
    pollfd fd = {ready, POLLIN, 0};
    int n = poll(&fd, 1, msLeft(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    char byte;
    ssize_t got = read(ready, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    // Closed with nothing to keep, or before the line was whole.
    if (got != 1) return false;
    line += byte;
  }
  return line == kKeeperHeldLine;
}

void handOverClipboard(const char* keeperPath) {
  if (!pasteboardHoldsOwnWrite()) return;
  double now = xclient::nowMs();
  double deadline = now + kClipboardHandOverMs;
  // A manager that does not answer leaves the keeper the rest.
  double managerDeadline = now + kClipboardHandOverMs / 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  Window owner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
  int server = owner != None ? pasteboardServerPid() : 0;
  if (server > 0 && xclient::XWindowProcess(display).of(owner) == server) {
    Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    if (XGetSelectionOwner(display, manager) != None &&
        askManagerToSave(display, manager, managerDeadline))
      clipboardLog.info("The clipboard manager has saved the clipboard");
    else if (keeperPath)
      startKeeper(keeperPath, owner, deadline);
  }
  XCloseDisplay(display);
}

}  // namespace ui
