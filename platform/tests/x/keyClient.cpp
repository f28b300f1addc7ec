// The X clients of the keyboard's whole-process tests, one program with two roles:
//   keyClient receive none|noping|ping [--delay-ms N]
//     a window that takes the keyboard focus and reads its events continuously, and
//     writes "ready <window id>" and then each key press's keysym (hex, one a line;
//     "<keysym> remapped" for a first press while whose wait another key was bound),
//     but for modifier keys';
//     its WM_PROTOCOLS are absent, lack _NET_WM_PING, or have it (and pings are
//     answered). With a delay it takes N ms over each key press, as a busy program
//     does. It ends when its standard input does.
//   keyClient type <count> <first code point> [own]
//     types count distinct characters (Latin-1 ones by their own keysyms, as a
//     layout's keys give them) through the platform's keyboard to the
//     window with the focus ("own": a window of its own, given the focus and never
//     read again, as a program whose loop has stopped), writes "refused <i>: <why>"
//     for each that could not be typed and then "typed", and reads a line from its
//     standard input: "<count> <first code point>" types those and reads again,
//     "end-now" gives the keys back and ends at once, without the exit (as a
//     watchdog ends a blocked program); anything else returns from main (status 1
//     when a character was refused).
//     SIGTERM ends it as a program's own handling does: the character being typed
//     is the last, it writes "terminated <characters typed>" and returns from main
//     with status 0.
//   keyClient keysyms <keysym>...
//     types each keysym (hex) in turn, writes "refused <i>: <why>" for each that
//     could not be typed and then "typed", and returns from main once its standard
//     input ends or gives a line (status 1 when one was refused).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KeyMap.h"
#include "platform/XKeyboard.h"

namespace {

using keytest::keyMap;

const unsigned long kUnicodeKeysymBase = 0x01000000;
// X names the Latin-1 characters by keysyms equal to their code points.
const unsigned long kLatin1End = 0x100;
const int kWindowSize = 100;
const long kMicrosPerMs = 1000;

volatile sig_atomic_t terminated = 0;

void onTerminate(int) {
  terminated = 1;
  platform::XKeyboard::interrupt();
}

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

// Whether a key other than the pressed one changed since the map was read: before
// the first press, only the pressed key may have been bound.
bool othersChanged(Display* display, const std::vector<KeySym>& before, KeyCode pressed) {
  int minCode, perCode;
  std::vector<KeySym> now = keyMap(display, minCode, perCode);
  if (now.size() != before.size()) return true;
  for (size_t i = 0; i < now.size(); i++)
    if (now[i] != before[i] && int(i) / perCode + minCode != pressed) return true;
  return false;
}

int receive(const char* protocols, long delayMs) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  Window window = makeWindow(display, protocols);
  Atom wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  int minCode, perCode;
  const std::vector<KeySym> atReady = keyMap(display, minCode, perCode);
  printf("ready %lx\n", window);
  fflush(stdout);
  bool first = true;
  for (;;) {
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
      if (e.type == KeyPress) {
        if (delayMs) usleep(useconds_t(delayMs * kMicrosPerMs));
        char text[16];
        KeySym sym = NoSymbol;
        XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
        if (IsModifierKey(sym)) continue;
        bool remapped = first && othersChanged(display, atReady, KeyCode(e.xkey.keycode));
        first = false;
        printf(remapped ? "%lx remapped\n" : "%lx\n", sym);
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
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = onTerminate;
  sigaction(SIGTERM, &action, nullptr);
  // Open to the end, as a toolkit's window: it offers pings, but nothing reads them
  // once the loop has stopped.
  static Display* display = own ? XOpenDisplay(nullptr) : nullptr;
  if (own && !display) return 2;
  if (own) makeWindow(display, "ping");
  platform::XKeyboard* keyboard = platform::XKeyboard::open(nullptr);
  if (!keyboard) return 2;
  int status = 0, typed = 0;
  for (;;) {
    for (int i = 0; i < count && !terminated; i++) {
      const unsigned long character = first + i;
      if (keyboard->type(character < kLatin1End ? character : kUnicodeKeysymBase | character)) {
        typed++;
        continue;
      }
      if (terminated) break;
      printf("refused %d: %s\n", i, keyboard->failure());
      status = 1;
    }
    if (!terminated) {
      printf("typed\n");
      fflush(stdout);
    }
    char line[64];
    if (terminated || !fgets(line, sizeof line, stdin)) break;
    if (!strcmp(line, "end-now\n")) {
      platform::XKeyboard::giveKeysBack();
      _exit(status);
    }
    if (sscanf(line, "%d %lu", &count, &first) != 2) return status;
  }
  if (!terminated) return 2;
  printf("terminated %d\n", typed);
  fflush(stdout);
  return 0;
}

int typeKeysyms(int count, char** syms) {
  platform::XKeyboard* keyboard = platform::XKeyboard::open(nullptr);
  if (!keyboard) return 2;
  int status = 0;
  for (int i = 0; i < count; i++) {
    if (keyboard->type(strtoul(syms[i], nullptr, 16))) continue;
    printf("refused %d: %s\n", i, keyboard->failure());
    status = 1;
  }
  printf("typed\n");
  fflush(stdout);
  char line[64];
  if (!fgets(line, sizeof line, stdin)) return status;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 5) && !strcmp(argv[1], "receive") &&
      (argc == 3 || !strcmp(argv[3], "--delay-ms")))
    return receive(argv[2], argc == 5 ? atol(argv[4]) : 0);
  if ((argc == 4 || argc == 5) && !strcmp(argv[1], "type"))
    return type(atoi(argv[2]), strtoul(argv[3], nullptr, 0), argc == 5 && !strcmp(argv[4], "own"));
  if (argc > 2 && !strcmp(argv[1], "keysyms")) return typeKeysyms(argc - 2, argv + 2);
  fprintf(stderr,
          "usage: %s receive none|noping|ping [--delay-ms N] | type <count> <first> [own] | "
          "keysyms <keysym>...\n",
          argv[0]);
  return 2;
}
