// wyxclipboard OWNER-WINDOW MILLISECONDS: keeps the X clipboard's text after the
// program that copied it has quit (ClipboardKeeper.h). How it is started and
// how it tells that it holds the text: ui/ClipboardHandOver.h.
#include <unistd.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "ClipboardKeeper.h"
#include "ui/ClipboardHandOver.h"
#include "xclient/Clock.h"

namespace {

// The display has ended, and with it the clipboard.
int displayGone(Display*) { _exit(0); }
// A requestor that went before its answer; nothing to tell anyone.
int ignoreError(Display*, XErrorEvent*) { return 0; }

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
  wyxclipboard::ClipboardKeeper keeper(display);
  bool held = keeper.take(owner, deadline);
  if (held) fputs(ui::kKeeperHeldLine, stdout);
  fclose(stdout);
  if (held) keeper.serve();
  return 0;
}
