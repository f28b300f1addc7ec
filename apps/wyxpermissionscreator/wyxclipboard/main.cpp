// wyxclipboard OWNER-WINDOW MILLISECONDS < COPY: keeps the X clipboard's text
// after the program that copied it has quit (ClipboardKeeper.h). How it is started and
// how it tells that it holds the text: ui/ClipboardHandOver.h.
#include <poll.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "ClipboardKeeper.h"
#include "ui/ClipboardHandOver.h"
#include "xclient/Clock.h"
#include "xclient/WaitReady.h"

namespace {

// The display has ended, and with it the clipboard.
int displayGone(Display*) { _exit(0); }
// A requestor that went before its answer; nothing to tell anyone.
int ignoreError(Display*, XErrorEvent*) { return 0; }

const size_t kReadBytes = 1 << 16;

// The program's copy, to the end of the input; false when it has not all come
// by the deadline.
bool readCopy(double deadline, std::string* copy) {
  char buf[kReadBytes];
  for (;;) {
    if (!xclient::waitReady(STDIN_FILENO, POLLIN, deadline)) return false;
    ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    copy->append(buf, size_t(got));
  }
}

}  // namespace

int main(int argc, char** argv) {
  char* ownerEnd = nullptr;
  char* msEnd = nullptr;
  unsigned long owner = argc == 3 ? strtoul(argv[1], &ownerEnd, 0) : 0;
  long ms = argc == 3 ? strtol(argv[2], &msEnd, 10) : -1;
  if (owner == 0 || *ownerEnd != '\0' || ms < 0 || *msEnd != '\0') {
    fprintf(stderr, "usage: %s OWNER-WINDOW MILLISECONDS\n", argv[0]);
    return 2;
  }
  double deadline = xclient::nowMs() + double(ms);
  // Holds no directory busy for as long as it runs.
  if (chdir("/") != 0) return 1;
  XSetIOErrorHandler(displayGone);
  XSetErrorHandler(ignoreError);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  std::string copy;
  if (!readCopy(deadline, &copy)) return 1;
  wyxclipboard::ClipboardKeeper keeper(display);
  wyxclipboard::ClipboardKeeper::Taken taken = keeper.take(owner, std::move(copy));
  bool held = taken == wyxclipboard::ClipboardKeeper::Held;
  if (held) fputs(ui::kKeeperHeldLine, stdout);
  if (taken == wyxclipboard::ClipboardKeeper::NotOurs) fputs(ui::kKeeperNotOursLine, stdout);
  fclose(stdout);
  if (held) keeper.serve();
  return 0;
}
