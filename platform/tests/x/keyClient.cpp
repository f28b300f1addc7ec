// The X clients of the keyboard's whole-process tests, one program with two roles:
//   keyClient receive none|noping|ping
//     a window that takes the keyboard focus and reads its events continuously, and
//     writes "ready" and then each key press's keysym (hex, one a line); its
//     WM_PROTOCOLS are absent, lack _NET_WM_PING, or have it (and pings are
//     answered). It ends when its standard input does.
//   keyClient type <count> <first code point> [own]
//     types count distinct characters through the platform's keyboard to the
//     window with the focus ("own": a window of its own, given the focus and never
//     read again, as a program whose loop has stopped), writes "refused <i>: <why>"
//     for each that could not be typed and then "typed", waits for a line on its
//     standard input and returns from main (status 1 when a character was refused).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/XKeyboard.h"

namespace {

const unsigned long kUnicodeKeysymBase = 0x01000000;
const int kWindowSize = 100;

Window makeWindow(Display* display, const char* protocols) {
  XSetWindowAttributes attributes;
  attributes.event_mask = KeyPressMask | StructureNotifyMask;
  Window window =
      XCreateWindow(display, DefaultRootWindow(display), 0, 0, kWindowSize, kWindowSize, 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWEventMask, &attributes);
  Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  if (!strcmp(protocols, "ping")) XSetWMProtocols(display, window, &ping, 1);
  if (!strcmp(protocols, "noping")) XSetWMProtocols(display, window, &deleteWindow, 1);
  XMapRaised(display, window);
  for (XEvent e;;) {
    XNextEvent(display, &e);
    if (e.type == MapNotify && e.xmap.window == window) break;
  }
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  return window;
}

void answerPing(Display* display, XEvent& e) {
  Window root = DefaultRootWindow(display);
  e.xclient.window = root;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(display);
}

int receive(const char* protocols) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  makeWindow(display, protocols);
  Atom wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
      if (e.type == KeyPress) {
        char text[16];
        KeySym sym = NoSymbol;
        XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
        printf("%lx\n", sym);
        fflush(stdout);
      }
      if (e.type == ClientMessage && e.xclient.message_type == wmProtocols &&
          Atom(e.xclient.data.l[0]) == ping && !strcmp(protocols, "ping"))
        answerPing(display, e);
    }
    pollfd p[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    poll(p, 2, -1);
    if (p[1].revents) break;
  }
  XCloseDisplay(display);
  return 0;
}

int type(int count, unsigned long first, bool own) {
  Display* display = own ? XOpenDisplay(nullptr) : nullptr;
  if (own && !display) return 2;
  // As a toolkit's window: it offers pings, but nothing reads them once the loop has stopped.
  if (own) makeWindow(display, "ping");
  platform::XKeyboard* keyboard = platform::XKeyboard::open(nullptr);
  if (!keyboard) return 2;
  int status = 0;
  for (int i = 0; i < count; i++) {
    if (keyboard->type(kUnicodeKeysymBase | (first + i))) continue;
    printf("refused %d: %s\n", i, keyboard->failure());
    status = 1;
  }
  printf("typed\n");
  fflush(stdout);
  char line[16];
  if (!fgets(line, sizeof line, stdin)) status = 2;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && !strcmp(argv[1], "receive")) return receive(argv[2]);
  if ((argc == 4 || argc == 5) && !strcmp(argv[1], "type"))
    return type(atoi(argv[2]), strtoul(argv[3], nullptr, 0), argc == 5 && !strcmp(argv[4], "own"));
  fprintf(stderr, "usage: %s receive none|noping|ping | type <count> <first> [own]\n", argv[0]);
  return 2;
}
