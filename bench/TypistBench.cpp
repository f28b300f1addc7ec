// A typist's cost per character: the platform keyboard types distinct ideographs
// (more than its share of spare keys, so that its bindings move) to a receiver
// that answers pings, against the plainest posting of as many characters (XTest
// key events on one spare key bound beforehand, with no bookkeeping), both to the
// same receiver on the current X display (xvfb-run -a). Wall time a character
// (until the receiver has read them all) and, through callgrind, instructions a
// character (the difference between two lengths of text, so that neither the
// start nor the exit counts), with their ratios.
//
//   typist_bench [characters [rounds]]
// and, as the counted program: typist_bench count typist|anchor <characters>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Callgrind.h"
#include "ProcessStats.h"
#include "platform/XKeyboard.h"
#include "testing/platform/ChildProcess.h"
#include "xclient/Clock.h"

// Last: its macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using xclient::nowMs;

const int kDefaultCharacters = 200;
const int kDefaultRounds = 5;
// The two lengths of text counted: their difference is what the characters cost.
const int kCountedShort = 40;
const int kCountedLong = 240;
const unsigned long kUnicodeKeysymBase = 0x01000000;
const unsigned long kFirstIdeograph = 0x4e00;
const char kReady[] = "ready ";
const int kReadyMs = 10000;
// Far beyond any wait of a round, also under callgrind.
const int kRoundMs = 120000;
const int kCountedMs = 600000;

KeySym ideograph(int i) { return kUnicodeKeysymBase | (kFirstIdeograph + unsigned(i)); }

// The plainest posting: one spare key bound to a character beforehand, pressed
// and released for each character, each press taken by the server before the next.
class Anchor {
public:
  explicit Anchor(Display* display) : display_(display) {
    int minCode, maxCode, perCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    for (int c = minCode; map && c <= maxCode && !code_; c++) {
      bool empty = true;
      for (int l = 0; l < perCode; l++)
        empty = empty && map[(c - minCode) * perCode + l] == NoSymbol;
      if (empty) code_ = KeyCode(c);
    }
    if (map) XFree(map);
    KeySym both[2] = {ideograph(0), ideograph(0)};
    if (code_) XChangeKeyboardMapping(display, code_, 2, both, 1);
    XSync(display, False);
  }
  ~Anchor() {
    KeySym none[2] = {NoSymbol, NoSymbol};
    if (code_) XChangeKeyboardMapping(display_, code_, 2, none, 1);
    XSync(display_, False);
  }
  Anchor(const Anchor&) = delete;
  Anchor& operator=(const Anchor&) = delete;

  bool ok() const { return code_ != 0; }
  void type() {
    XTestFakeKeyEvent(display_, code_, True, CurrentTime);
    XTestFakeKeyEvent(display_, code_, False, CurrentTime);
    XSync(display_, False);
  }

private:
  Display* display_;
  KeyCode code_ = 0;
};

// Types count characters, by the anchor when given, else by the keyboard; false
// when one failed.
bool typeText(Anchor* anchor, int count) {
  if (anchor) {
    for (int i = 0; i < count; i++) anchor->type();
    return true;
  }
  platform::XKeyboard* keyboard = platform::XKeyboard::open(nullptr);
  if (!keyboard) return false;
  for (int i = 0; i < count; i++)
    if (!keyboard->type(ideograph(i))) return false;
  return true;
}

// The counted program: count characters, and nothing else it need not do.
int typeCounted(bool anchor, int count) {
  if (!anchor) return typeText(nullptr, count) ? 0 : 1;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  int status;
  {
    Anchor a(display);
    status = a.ok() && typeText(&a, count) ? 0 : 1;
  }
  XCloseDisplay(display);
  return status;
}

// The keyboard tests' receiver: a window that takes the focus, answers pings and
// writes each key press's keysym.
std::unique_ptr<kttest::ChildProcess> startReceiver() {
  kttest::ChildSpec spec;
  spec.program = KT_KEY_CLIENT;
  spec.args = {"receive", "ping"};
  spec.env = kttest::currentEnvironment({});
  spec.input = true;
  return std::unique_ptr<kttest::ChildProcess>(new kttest::ChildProcess(spec));
}

// Whether the receiver read the count characters as themselves (the anchor's
// all as its one).
bool received(kttest::ChildProcess& receiver, bool anchor, int count) {
  const double end = nowMs() + kRoundMs;
  for (int i = 0; i < count; i++) {
    char want[32];
    snprintf(want, sizeof want, "%lx", ideograph(anchor ? 0 : i));
    // The first key after a change to the map since it started says so.
    const std::string got = receiver.nextOutputLine(int(std::max(0.0, end - nowMs())));
    if (got.substr(0, got.find(' ')) == want) continue;
    fprintf(stderr, "typist_bench: character %d arrived as \"%s\", not %s\n", i, got.c_str(), want);
    return false;
  }
  return true;
}

// Instructions the counted program spent typing count characters; -1 on failure.
double countedOnce(bool anchor, int count, const std::string& dump) {
  const std::string out = dump + ".out";
  std::unique_ptr<kttest::ChildProcess> child;
  {
    kttest::ChildSpec spec;
    spec.program = bench::kValgrind;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    spec.args = {"--tool=callgrind",
                 "--callgrind-out-file=" + out,
                 "--dump-instr=no",
                 "--dump-line=no",
                 std::string(self, size_t(n)),
                 "count",
                 anchor ? "anchor" : "typist",
                 std::to_string(count)};
    spec.env = kttest::currentEnvironment({});
    child.reset(new kttest::ChildProcess(spec));
  }
  if (child->pid() <= 0 || !child->waitForExit(kCountedMs)) return -1;
  if (child->status() != 0)
    fprintf(stderr, "typist_bench: the counted run ended with %d: %s\n", child->status(),
            child->err().c_str());
  const double instructions = child->status() == 0 ? bench::dumpedInstructions(out) : -1;
  unlink(out.c_str());
  return instructions;
}

// Likewise, run again once when it failed: on a busy machine a program under
// callgrind can miss the server's answer to the keyboard's first look at its clock.
double counted(bool anchor, int count, const std::string& dump) {
  const double instructions = countedOnce(anchor, count, dump);
  return instructions >= 0 ? instructions : countedOnce(anchor, count, dump);
}

int run(int characters, int rounds) {
  // Held open for the whole run: the server resets when its last client goes.
  Display* keeper = XOpenDisplay(nullptr);
  if (!keeper) {
    fprintf(stderr, "typist_bench: no X display (run it with xvfb-run -a)\n");
    return 2;
  }
  std::unique_ptr<kttest::ChildProcess> receiver = startReceiver();
  if (receiver->nextOutputLine(kReadyMs).compare(0, strlen(kReady), kReady) != 0) {
    fprintf(stderr, "typist_bench: the receiver did not start\n");
    return 2;
  }
  std::unique_ptr<Anchor> plain(new Anchor(keeper));
  if (!plain->ok()) {
    fprintf(stderr, "typist_bench: no spare key for the anchor\n");
    return 2;
  }
  std::vector<double> typistMs, anchorMs;
  for (int r = 0; r < rounds; r++) {
    for (bool anchor : {false, true}) {
      const double start = nowMs();
      if (!typeText(anchor ? plain.get() : nullptr, characters) ||
          !received(*receiver, anchor, characters)) {
        fprintf(stderr, "typist_bench: %s: characters lost or refused\n",
                anchor ? "anchor" : "typist");
        return 1;
      }
      (anchor ? anchorMs : typistMs).push_back((nowMs() - start) / characters);
    }
  }
  const double typist = bench::median(typistMs), anchored = bench::median(anchorMs);
  printf("%d characters, median of %d rounds, until the receiver has read them:\n", characters,
         rounds);
  printf("  typist  %8.3f ms a character\n  anchor  %8.3f ms a character\n  ratio   %8.2f\n",
         typist, anchored, anchored > 0 ? typist / anchored : 0);
  if (access(bench::kValgrind, X_OK) != 0) {
    printf("instructions: not counted (no valgrind)\n");
  } else {
    char dir[] = "/tmp/typist_bench.XXXXXX";
    if (!mkdtemp(dir)) return 2;
    const std::string dump = std::string(dir) + "/callgrind";
    double perChar[2] = {0, 0};
    for (bool anchor : {false, true}) {
      const double a = counted(anchor, kCountedShort, dump);
      const double b = counted(anchor, kCountedLong, dump);
      const int got = kCountedShort + kCountedLong;
      if (a < 0 || b < 0 || !received(*receiver, anchor, kCountedShort) ||
          !received(*receiver, anchor, kCountedLong)) {
        fprintf(stderr, "typist_bench: a counted run failed (%d characters)\n", got);
        rmdir(dir);
        return 1;
      }
      perChar[anchor] = (b - a) / (kCountedLong - kCountedShort);
    }
    rmdir(dir);
    printf("instructions a character (callgrind, %d characters less %d):\n", kCountedLong,
           kCountedShort);
    printf("  typist  %10.0f\n  anchor  %10.0f\n  ratio   %10.2f\n", perChar[0], perChar[1],
           perChar[1] > 0 ? perChar[0] / perChar[1] : 0);
  }
  receiver->closeInput();
  receiver->waitForExit(kReadyMs);
  plain.reset();
  XCloseDisplay(keeper);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && !strcmp(argv[1], "count"))
    return typeCounted(!strcmp(argv[2], "anchor"), atoi(argv[3]));
  const int characters = argc > 1 ? atoi(argv[1]) : kDefaultCharacters;
  const int rounds = argc > 2 ? atoi(argv[2]) : kDefaultRounds;
  if (characters <= 0 || rounds <= 0) {
    fprintf(stderr, "usage: %s [characters [rounds]]\n", argv[0]);
    return 2;
  }
  return run(characters, rounds);
}
