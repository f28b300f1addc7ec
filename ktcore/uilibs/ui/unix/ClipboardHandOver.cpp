#include "ui/ClipboardHandOver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "plat/LogSrc.h"
#include "xclient/Clock.h"
#include "xclient/XSelectionOffer.h"
#include "xclient/XWait.h"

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

const int kTokenWords = 4;
const int kWordDigits = 9;

// Unguessable by another client, which could otherwise answer as the offer.
std::string newToken() {
  std::random_device random;
  std::string token;
  char word[kWordDigits];
  for (int i = 0; i < kTokenWords; ++i) {
    snprintf(word, sizeof word, "%08x", unsigned(random()));
    token += word;
  }
  return token;
}

// The window through which the pasteboard server of this process reads X
// selections (the one it owns the clipboard with): an offer of SECONDARY that
// answers each reader with its window behind a token, read through that
// server, tells. The X server may know no process behind a client (one over
// TCP or forwarded), so no process id can.
Window pasteboardServerWindow() {
  const std::string token = newToken();
  xclient::XSelectionOffer echo(nullptr, "SECONDARY", [&](unsigned long requestor) {
    char id[kWindowIdDigits];
    snprintf(id, sizeof id, " 0x%lx", requestor);
    return token + id;
  });
  std::string answer;
  if (!echo.offered() || !ui::pasteboardText(ui::kSecondaryPasteboard, &answer) ||
      answer.compare(0, token.size(), token) != 0)
    return None;
  const char* id = answer.c_str() + token.size();
  char* end = nullptr;
  unsigned long window = strtoul(id, &end, 0);
  return end != id && *end == '\0' ? window : None;
}

// The copy's size and why it is lost, in one line.
void notKept(const std::string& text, const char* why) {
  clipboardLog.error("The copied text (%zu bytes) is not kept after quit: %s", text.size(), why);
}

// Gives the keeper the copy on its standard input; false when it went first or
// the deadline passed.
bool sendCopy(int to, const std::string& text, double deadline) {
  for (size_t sent = 0; sent < text.size();) {
    pollfd fd = {to, POLLOUT, 0};
    int n = poll(&fd, 1, msLeft(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    ssize_t put = send(to, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (put <= 0) return false;
    sent += size_t(put);
  }
  return true;
}

// Started in a session of its own with the default signal actions and no
// descriptor of this process, the copy on its standard input (a socket: a
// keeper gone first ends no write with SIGPIPE), its standard output a pipe,
// with what is left of the deadline to read in; ended when it has not answered
// by then, so that none reads on after the program has stopped waiting.
void startKeeper(const char* path, Window owner, const std::string& text, double deadline) {
  int ready[2], copy[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return notKept(text, strerror(errno));
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, copy) != 0) {
    notKept(text, strerror(errno));
    close(ready[0]);
    close(ready[1]);
    return;
  }
  char window[kWindowIdDigits];
  snprintf(window, sizeof window, "0x%lx", owner);
  std::string ms = std::to_string(msLeft(deadline));
  char* argv[] = {const_cast<char*>(path), window, const_cast<char*>(ms.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, copy[1], STDIN_FILENO);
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
  close(copy[1]);
  if (rc != 0) {
    clipboardLog.error("Could not start %s to keep the clipboard: %s", path, strerror(rc));
    notKept(text, "no keeper");
  } else {
    // A keeper that cannot take it says why on its output.
    sendCopy(copy[0], text, deadline);
    close(copy[0]);
    copy[0] = -1;
    switch (ui::keeperAnswer(ready[0], deadline)) {
      case ui::KeeperAnswer::Held:
        // The keeper watches the owner from before it answered: a copy made
        // since through the same server is the one to keep, not this.
        if (ui::pasteboardOwnCopy().state != ui::OwnCopy::Nothing) {
          clipboardLog.info("The clipboard is kept by %s (process %d)", path, int(pid));
        } else {
          kill(pid, SIGKILL);
          clipboardLog.info("The clipboard holds another copy by now: nothing to keep");
        }
        break;
      case ui::KeeperAnswer::NotOurs:
        clipboardLog.info("The clipboard holds another copy by now: nothing to keep");
        break;
      case ui::KeeperAnswer::Failed:
        notKept(text, "the keeper could not take it");
        break;
      case ui::KeeperAnswer::Late:
        kill(pid, SIGKILL);
        notKept(text, ("the keeper had not read it within " +
                       std::to_string(ui::kClipboardHandOverMs) + " ms")
                          .c_str());
        break;
    }
  }
  if (copy[0] >= 0) close(copy[0]);
  close(ready[0]);
}

}  // namespace

namespace ui {

KeeperAnswer keeperAnswer(int ready, double deadline) {
  std::string line;
  while (line.empty() || line.back() != '\n') {
    pollfd fd = {ready, POLLIN, 0};
    int n = poll(&fd, 1, msLeft(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return KeeperAnswer::Late;
    char byte;
    ssize_t got = read(ready, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    // Closed with nothing to keep, or before the line was whole.
    if (got != 1) return KeeperAnswer::Failed;
    line += byte;
    if (line.size() > strlen(kKeeperHeldLine)) return KeeperAnswer::Failed;
  }
  if (line == kKeeperHeldLine) return KeeperAnswer::Held;
  return line == kKeeperNotOursLine ? KeeperAnswer::NotOurs : KeeperAnswer::Failed;
}

void handOverClipboard(const char* keeperPath) {
  // The pasteboard server's answers count in the bound too.
  double now = xclient::nowMs();
  double deadline = now + kClipboardHandOverMs;
  // A manager that does not answer leaves the keeper the rest.
  double managerDeadline = now + kClipboardHandOverMs / 2;
  OwnCopy copy = pasteboardOwnCopy();
  if (copy.state == OwnCopy::Nothing) return;
  if (copy.state == OwnCopy::Unanswered)
    return notKept(copy.text, "the pasteboard server did not answer");
  Display* display = XOpenDisplay(nullptr);
  if (!display) return notKept(copy.text, "the display could not be opened");
  Window owner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
  Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
  Window server = owner != None ? pasteboardServerWindow() : None;
  if (owner == None) {
    notKept(copy.text, "the clipboard has no owner");
  } else if (server == None) {
    notKept(copy.text, "the pasteboard server did not tell its window");
  } else if (server != owner) {
    clipboardLog.info("The clipboard holds another program's copy by now: nothing to keep");
  } else if (XGetSelectionOwner(display, manager) != None &&
             askManagerToSave(display, manager, managerDeadline)) {
    clipboardLog.info("The clipboard manager has saved the clipboard");
  } else if (keeperPath) {
    startKeeper(keeperPath, owner, copy.text, deadline);
  } else {
    notKept(copy.text, "no keeper");
  }
  XCloseDisplay(display);
}

}  // namespace ui
