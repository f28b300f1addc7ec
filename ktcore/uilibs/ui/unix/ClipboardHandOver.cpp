#include "ui/ClipboardHandOver.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <cstdio>
#include <cstring>

#include "plat/LogSrc.h"
#include "plat/time.h"

extern char** environ;

namespace {

plat::LogSrc clipboardLog("Clipboard");

// A manager reads the text from its owner in a moment; one that never answers
// holds the quit up no longer than this.
const int kManagerMs = 3000;
// The keeper reads the text while the pasteboard server still answers.
const int kKeeperMs = 5000;
const int kFormat32 = 32;
const int kWindowIdDigits = 32;
// What a program's terminate signals do to the keeper: the default.
const int kDefaultSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD};

// Until an event of type for window is queued, or the time is up.
bool waitForEvent(Display* display, Window window, int type, int timeoutMs, XEvent* event) {
  for (;;) {
    if (XCheckTypedWindowEvent(display, window, type, event)) return true;
    if (timeoutMs <= 0) return false;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(display), &fds);
    plat::selectMs(ConnectionNumber(display) + 1, &fds, nullptr, nullptr, &timeoutMs, true);
    XEventsQueued(display, QueuedAfterReading);
  }
}

// The server's time, as a selection request must carry: the time of a change
// to one of the window's properties.
Time serverTime(Display* display, Window window, Atom property) {
  XChangeProperty(display, window, property, XA_ATOM, kFormat32, PropModeAppend, nullptr, 0);
  XEvent event;
  return waitForEvent(display, window, PropertyNotify, kManagerMs, &event) ? event.xproperty.time
                                                                           : CurrentTime;
}

// The process that made window, 0 when the server does not say.
int ownerPid(Display* display, Window window) {
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XResQueryExtension(display, &event, &error) || !XResQueryVersion(display, &major, &minor))
    return 0;
  XResClientIdSpec spec = {window, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  int pid = 0;
  if (XResQueryClientIds(display, 1, &spec, &count, &ids) == Success) {
    for (long i = 0; i < count && pid <= 0; ++i) pid = XResGetClientPid(&ids[i]);
    XResClientIdsDestroy(count, ids);
  }
  return pid;
}

// The freedesktop clipboard manager's request: the manager reads the listed
// targets from the clipboard's owner and answers once it holds them.
bool askManagerToSave(Display* display, Atom manager) {
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  Atom property = XInternAtom(display, "WYX_SAVE_TARGETS", False);
  Time time = serverTime(display, window, property);
  Atom text[] = {XInternAtom(display, "UTF8_STRING", False), XA_STRING};
  XChangeProperty(display, window, property, XA_ATOM, kFormat32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(text), sizeof text / sizeof text[0]);
  XConvertSelection(display, manager, XInternAtom(display, "SAVE_TARGETS", False), property, window,
                    time);
  XEvent reply;
  bool saved = false;
  while (waitForEvent(display, window, SelectionNotify, kManagerMs, &reply)) {
    if (reply.xselection.selection != manager) continue;
    saved = reply.xselection.property != None;
    break;
  }
  XDestroyWindow(display, window);
  return saved;
}

// Started in a session of its own with the default signal actions and no
// descriptor of this process, its standard output a pipe which gets a
// byte once it holds the text and closes then (or closes empty: nothing to keep).
void startKeeper(const char* path, Window owner) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  char window[kWindowIdDigits];
  snprintf(window, sizeof window, "0x%lx", owner);
  char* argv[] = {const_cast<char*>(path), window, nullptr};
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
  } else {
    int timeoutMs = kKeeperMs;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ready[0], &fds);
    char byte;
    bool held = plat::selectMs(ready[0] + 1, &fds, nullptr, nullptr, &timeoutMs, false) > 0 &&
                read(ready[0], &byte, 1) == 1;
    if (held) clipboardLog.info("The clipboard is kept by %s (process %d)", path, int(pid));
  }
  close(ready[0]);
}

}  // namespace

namespace ui {

void handOverClipboard(const char* keeperPath) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  Window owner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
  int server = owner != None ? pasteboardServerPid() : 0;
  if (server > 0 && ownerPid(display, owner) == server) {
    Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    if (XGetSelectionOwner(display, manager) != None && askManagerToSave(display, manager))
      clipboardLog.info("The clipboard manager has saved the clipboard");
    else if (keeperPath)
      startKeeper(keeperPath, owner);
  }
  XCloseDisplay(display);
}

}  // namespace ui
