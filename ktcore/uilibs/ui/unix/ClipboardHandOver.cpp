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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "plat/LogSrc.h"
#include "xclient/Clock.h"
#include "xclient/WaitReady.h"
#include "xclient/XOpenDisplayBy.h"
#include "xclient/XSelectionOffer.h"
#include "xclient/XWait.h"

extern char** environ;

namespace {

plat::LogSrc clipboardLog("Clipboard");

const int kFormat32 = 32;
const int kWindowIdDigits = 32;
// What a program's terminate signals do to the keeper: the default.
const int kDefaultSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD};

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

ui::SecondaryOfferedHook secondaryOffered = nullptr;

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

// The window an answer of the SECONDARY offer names behind token; None when
// it is not one.
Window answeredWindow(const std::string& answer, const std::string& token) {
  if (answer.compare(0, token.size(), token) != 0) return None;
  const char* id = answer.c_str() + token.size();
  char* end = nullptr;
  unsigned long window = strtoul(id, &end, 0);
  return end != id && *end == '\0' ? window : None;
}

// The window through which the pasteboard server of this process reads X
// selections (the one it owns the clipboard with): an offer of SECONDARY that
// answers each reader with its window behind a token, read through that
// server, tells. The X server may know no process behind a client (one over
// TCP or forwarded), so no process id can. The offer is believed only while it
// held SECONDARY throughout, and only one window read it: a client that took
// SECONDARY meanwhile answered in its place, and one that read the token could
// answer so. None, with why, when it does not tell.
Window pasteboardServerWindow(Display* display, double deadline, const char** why) {
  const std::string token = newToken();
  xclient::XSelectionOffer echo(
      nullptr, "SECONDARY",
      [&](unsigned long requestor) {
        char id[kWindowIdDigits];
        snprintf(id, sizeof id, " 0x%lx", requestor);
        return token + id;
      },
      deadline);
  *why = "the SECONDARY selection could not be taken";
  if (!echo.offered()) return None;
  if (secondaryOffered) secondaryOffered(deadline);
  std::string answer;
  bool read = ui::pasteboardText(ui::kSecondaryPasteboard, deadline, &answer);
  // A round trip after the answer: a client that took SECONDARY before the
  // pasteboard server read it owns it now, as only it can give it away.
  if (XGetSelectionOwner(display, XA_SECONDARY) != echo.window()) {
    *why = "another client took the SECONDARY selection meanwhile";
    return None;
  }
  const std::vector<unsigned long> readers = echo.readers();
  if (readers.size() > 1) {
    *why = "another client read the SECONDARY selection meanwhile";
    return None;
  }
  *why = "the pasteboard server did not tell its window";
  Window told = read ? answeredWindow(answer, token) : None;
  return !readers.empty() && told == readers[0] ? told : None;
}

// The copy's size and why it is lost, in one line; text: null when it was
// never read back, whose size no one knows then.
void notKept(const std::string* text, const char* why) {
  if (!text) return clipboardLog.error("The copied text is not kept after quit: %s", why);
  clipboardLog.error("The copied text (%zu bytes) is not kept after quit: %s", text->size(), why);
}

const char kReplacedWhy[] = "the clipboard holds another copy by now";

// Another client's copy replaced this one before the hand-over ended.
void replaced(const std::string& text) { notKept(&text, kReplacedWhy); }

// Gives the keeper the copy on its standard input; false when it went first or
// the deadline passed.
bool sendCopy(int to, const std::string& text, double deadline) {
  for (size_t sent = 0; sent < text.size();) {
    if (!xclient::waitReady(to, POLLOUT, deadline)) return false;
    ssize_t put = send(to, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (put <= 0) return false;
    sent += size_t(put);
  }
  return true;
}

// A keeper started: its process, the socket its standard input reads the copy
// from, and the pipe on which it answers.
class KeeperChild {
public:
  KeeperChild() = default;
  ~KeeperChild() {
    closeCopy();
    if (ready_ >= 0) close(ready_);
  }
  KeeperChild(const KeeperChild&) = delete;
  KeeperChild& operator=(const KeeperChild&) = delete;

  // Started in a session of its own with the default signal actions and no
  // descriptor of this process, its standard input a socket (a keeper gone
  // first ends no write with SIGPIPE), its standard output a pipe, with what is
  // left of the deadline to read in. The error's text when it could not be.
  std::string start(const char* path, Window owner, double deadline);
  pid_t pid() const { return pid_; }
  int copy() const { return copy_; }
  int ready() const { return ready_; }
  // Ends the copy: the keeper has read all there is.
  void closeCopy() {
    if (copy_ >= 0) close(copy_);
    copy_ = -1;
  }

private:
  pid_t pid_ = -1;
  int copy_ = -1, ready_ = -1;
};

std::string KeeperChild::start(const char* path, Window owner, double deadline) {
  int ready[2], copy[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return strerror(errno);
  ready_ = ready[0];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, copy) != 0) {
    close(ready[1]);
    return strerror(errno);
  }
  copy_ = copy[0];
  char window[kWindowIdDigits];
  snprintf(window, sizeof window, "0x%lx", owner);
  std::string ms = std::to_string(xclient::msLeft(deadline));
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
  int rc = posix_spawn(&pid_, path, &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  close(copy[1]);
  return rc == 0 ? "" : strerror(rc);
}

// What the keeper's answer means for the copy. A keeper that has not answered
// by the deadline is ended, so that none reads on after the program has
// stopped waiting.
void judgeAnswer(ui::KeeperAnswer answer, const char* path, pid_t pid, const std::string& text,
                 double deadline) {
  switch (answer) {
    case ui::KeeperAnswer::Held:
      // The keeper watches the owner from before it answered: a copy made
      // since through the same server is the one to keep, not this.
      if (ui::pasteboardOwnCopy(deadline).state == ui::OwnCopy::Replaced) {
        kill(pid, SIGKILL);
        return replaced(text);
      }
      clipboardLog.info("The clipboard is kept by %s (process %d)", path, int(pid));
      return;
    case ui::KeeperAnswer::NotOurs:
      return replaced(text);
    case ui::KeeperAnswer::Failed:
      return notKept(&text, "the keeper could not take it");
    case ui::KeeperAnswer::Late:
      kill(pid, SIGKILL);
      return notKept(&text, ("the keeper had not read it within " +
                             std::to_string(ui::kClipboardHandOverMs) + " ms")
                                .c_str());
  }
}

// The copy to a keeper of path, for owner.
void startKeeper(const char* path, Window owner, const std::string& text, double deadline) {
  KeeperChild keeper;
  const std::string error = keeper.start(path, owner, deadline);
  if (!error.empty())
    return notKept(&text, (std::string(path) + " could not be started: " + error).c_str());
  // A keeper that cannot take it says why on its output.
  sendCopy(keeper.copy(), text, deadline);
  keeper.closeCopy();
  judgeAnswer(ui::keeperAnswer(keeper.ready(), deadline), path, keeper.pid(), text, deadline);
}

}  // namespace

namespace ui {

void setSecondaryOfferedHook(SecondaryOfferedHook hook) { secondaryOffered = hook; }

KeeperAnswer keeperAnswer(int ready, double deadline) {
  std::string line;
  while (line.empty() || line.back() != '\n') {
    if (!xclient::waitReady(ready, POLLIN, deadline)) return KeeperAnswer::Late;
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
  OwnCopy copy = pasteboardOwnCopy(deadline);
  const std::string* text = copy.known ? &copy.text : nullptr;
  switch (copy.state) {
    case OwnCopy::Nothing:
      return;
    case OwnCopy::Replaced:
      return notKept(text, kReplacedWhy);
    case OwnCopy::Gone:
      // The clipboard went with it.
      return notKept(text, "the pasteboard server has gone");
    case OwnCopy::Unanswered:
      return notKept(text, "the pasteboard server did not answer");
    case OwnCopy::Held:
      break;
  }
  Display* display = xclient::openDisplayBy(nullptr, deadline);
  if (!display) return notKept(&copy.text, "the display could not be opened");
  Window owner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
  Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
  const char* why = nullptr;
  Window server = owner != None ? pasteboardServerWindow(display, deadline, &why) : None;
  if (owner == None) {
    notKept(&copy.text, "the clipboard has no owner");
  } else if (server == None) {
    notKept(&copy.text, why);
  } else if (server != owner) {
    replaced(copy.text);
  } else if (XGetSelectionOwner(display, manager) != None &&
             askManagerToSave(display, manager, managerDeadline)) {
    clipboardLog.info("The clipboard manager has saved the clipboard");
  } else if (keeperPath) {
    startKeeper(keeperPath, owner, copy.text, deadline);
  } else {
    notKept(&copy.text, "no keeper");
  }
  XCloseDisplay(display);
}

}  // namespace ui
