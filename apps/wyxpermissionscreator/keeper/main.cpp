// wyxclipboard OWNER-WINDOW: keeps the X clipboard's text after the program that
// copied it has quit (ClipboardKeeper.h). Standard output gets a line once the
// text is held and closes then, or closes empty when there is nothing to keep:
// the program that starts it waits for that.
#include <unistd.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "ClipboardKeeper.h"

namespace {

const char kHeld[] = "1\n";

// The display has ended, and with it the clipboard.
int displayGone(Display*) { _exit(0); }
// A requestor that went before its answer; nothing to tell anyone.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  unsigned long owner = argc == 2 ? strtoul(argv[1], &end, 0) : 0;
  if (owner == 0 || *end != '\0') {
    fprintf(stderr, "usage: %s OWNER-WINDOW\n", argv[0]);
    return 2;
  }
  // Holds no directory busy for as long as it runs.
  if (chdir("/") != 0) return 1;
  XSetIOErrorHandler(displayGone);
  XSetErrorHandler(ignoreError);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  wyxclipboard::ClipboardKeeper keeper(display);
  bool held = keeper.take(owner);
  if (held) fputs(kHeld, stdout);
  fclose(stdout);
  if (held) keeper.serve();
  return 0;
}
