// What the user copies from the window stays on the X clipboard after the
// program quits: a clipboard manager is asked to save it, and without one the
// keeper serves it until another client copies or the display ends. Each case
// runs on a display of its own, where the test is the other X client.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeeperStart.h"
#include "LiveProgram.h"
#include "ProgramFixture.h"
#include "testing/ScopedEnvVar.h"
#include "testing/TempDir.h"
#include "testing/xclient/ClipboardClient.h"
#include "testbuild/HandOverSeam.h"
#include "testing/xwindow/XWindowWatch.h"
#include "ui/ClipboardHandOver.h"
#include "ui/DisplayTemporaryDir.h"
#include "testing/platform/PrivateXServer.h"
#include "xclient/Clock.h"
#include "xclient/WaitReady.h"
#include "xclient/XSelectionOffer.h"

// Last: their macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace wyxtest {
namespace {

using kttest::ClipboardClient;
using kttest::PrivateXServer;
using xwindow::XInput;

const char kEdit[] = "permissionstring";
const int kInsideField = 8;
// A name outside ASCII, which STRING gives in Latin-1.
const char kCopied[] = "j\xc3\xbcrgen:f,root:v";
const char kCopiedLatin1[] = "j\xfcrgen:f,root:v";
const int kWaitMs = kttest::kClipboardWaitMs;

// True once the process has ended, within the wait.
bool ends(pid_t pid) {
  int fd = int(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return true;  // gone already
  pollfd p = {fd, POLLIN, 0};
  bool ended = poll(&p, 1, kWaitMs) == 1;
  ::close(fd);
  return ended;
}

// The keepers running on display: the processes of the keeper's program with
// that display in their environment.
std::vector<pid_t> keepersOn(const std::string& display) {
  std::vector<pid_t> found;
  char* real = realpath(KT_CLIPBOARD_KEEPER_PATH, nullptr);
  if (!real) return found;
  const std::string program = real;
  free(real);
  const std::string variable = "DISPLAY=" + display;
  DIR* processes = opendir("/proc");
  if (!processes) return found;
  while (dirent* e = readdir(processes)) {
    char* end = nullptr;
    long pid = strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    std::string dir = std::string("/proc/") + e->d_name;
    char exe[PATH_MAX];
    ssize_t n = readlink((dir + "/exe").c_str(), exe, sizeof exe - 1);
    if (n <= 0 || std::string(exe, size_t(n)) != program) continue;
    std::ifstream environ(dir + "/environ");
    std::string entry;
    while (std::getline(environ, entry, '\0'))
      if (entry == variable) found.push_back(pid_t(pid));
  }
  closedir(processes);
  return found;
}

// The display the program runs on, the same for every case: the real keys'
// keyboard keeps its connection to a display for the rest of the process (it
// gives its key bindings back at exit), so that display ends only after it;
// it listens on TCP too, for the cases of a remote session.
const std::string& programDisplay() {
  static PrivateXServer server(PrivateXServer::Tcp);
  static const std::string name = server.display();
  return name;
}

// The program's display reached over TCP, as a remote session's is (`ssh -X`
// gives localhost:N): the server knows no process behind such a client.
const std::string& tcpDisplay() {
  static const std::string name = programDisplay().empty() ? "" : "localhost" + programDisplay();
  return name;
}

class Clipboard : public ProgramFixture {
protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_FALSE(programDisplay().empty()) << "Xvfb did not start";
    display_.reset(new kttest::ScopedEnvVar("DISPLAY", programDisplay().c_str()));
    client_.reset(new ClipboardClient(programDisplay()));
    ASSERT_TRUE(client_->ok());
  }
  void TearDown() override {
    client_.reset();
    display_.reset();
    ProgramFixture::TearDown();
  }

  // Starts the program, types kCopied into the field and selects it, with the
  // keys a person uses.
  std::unique_ptr<LiveProgram> startSelected(const Env& env = Env()) {
    // With the information lines that say what kept the text.
    std::unique_ptr<LiveProgram> program =
        startWindow({"-Permissions=root:f", "-Log=*:stderr:30"}, env);
    LiveProgram& p = *program;
    Element edit = p.layout().find(kEdit);
    EXPECT_TRUE(p.click(kEdit, edit.width - kInsideField, kInsideField));
    p.input().key("a", XInput::Control);
    p.input().type(kCopied);
    EXPECT_TRUE(p.waitFor([](const Layout& l) { return l.find(kEdit)["value"] == kCopied; }))
        << p.layout().find(kEdit)["value"];
    p.input().key("a", XInput::Control);
    return program;
  }

  // The same, copied; the clipboard's owner then (GNUstep's pasteboard server).
  Window copyInProgram(std::unique_ptr<LiveProgram>* program, const Env& env = Env()) {
    *program = startSelected(env);
    LiveProgram& p = **program;
    p.input().key("c", XInput::Control);
    EXPECT_TRUE(p.sync());
    return client_->waitForOwnerOtherThan(None);
  }

  // The clipboard as other programs read it.
  void expectServed(const char* when) {
    SCOPED_TRACE(when);
    std::string text, type;
    ASSERT_TRUE(client_->read("UTF8_STRING", &text, &type));
    EXPECT_EQ(type, "UTF8_STRING");
    EXPECT_EQ(text, kCopied);
    ASSERT_TRUE(client_->read("STRING", &text, &type));
    EXPECT_EQ(type, "STRING");
    EXPECT_EQ(text, kCopiedLatin1);
    ASSERT_TRUE(client_->read("TARGETS", &text, &type));
    EXPECT_EQ(type, "ATOM");
    for (const char* target : {"TARGETS\n", "UTF8_STRING\n", "STRING\n"})
      EXPECT_NE(text.find(target), std::string::npos) << text;
  }

  // Once the program has quit: what holds the clipboard then serves the copy,
  // and ends when another client copies.
  void expectKeptAfterQuit(Window copiedBy) {
    Window keeper = client_->waitForOwnerOtherThan(copiedBy);
    ASSERT_NE(keeper, Window(None)) << "the clipboard went with the program";
    expectServed("after quit");
    pid_t holder = client_->pidOf(keeper);
    ASSERT_GT(holder, 0);
    EXPECT_TRUE(client_->takeClipboard());
    EXPECT_TRUE(ends(holder)) << "what holds the clipboard should end when it is not the owner";
    client_->releaseClipboard();
  }

  std::unique_ptr<kttest::ScopedEnvVar> display_;
  std::unique_ptr<ClipboardClient> client_;
};

// Without a clipboard manager the text outlives the program and its pasteboard
// server; what holds it then ends when another client copies.
TEST_F(Clipboard, TheCopiedTextStaysAfterQuitWithoutAManager) {
  std::unique_ptr<LiveProgram> p;
  Window copiedBy = copyInProgram(&p);
  ASSERT_NE(copiedBy, Window(None));
  expectServed("while the program runs");
  pid_t server = client_->pidOf(copiedBy);
  ASSERT_GT(server, 0);
  p->input().key("q", XInput::Control);
  EXPECT_EQ(p->waitForExit(), 0) << p->err();
  expectKeptAfterQuit(copiedBy);
  EXPECT_TRUE(ends(server)) << "the pasteboard server should have gone with its last client";
}

// A copy of megabytes, pasted into the field, is kept across the quit within
// the hand-over's bound.
TEST_F(Clipboard, ALargeCopyIsKeptAcrossTheQuit) {
  // 8 MiB: the keeper that read the text from the pasteboard server lost it at
  // every load (that server appends 4 KiB at a time, and each append copies the
  // growing property in the X server: 4 MiB took 1.2 s, 8 MiB 4.4 s, and it
  // read the text twice); 4 MiB it still kept. One paste: each edit of the
  // field costs the program a pass over all its text.
#ifdef __SANITIZE_ADDRESS__
  // The field's storage grows by reallocations that take minutes there from
  // 1 MiB; this still passes through the keeper's input many times over.
  const size_t kCopyBytes = 1 << 18;
#else
  const size_t kCopyBytes = 8 << 20;
#endif
  const int kPasteMs = 120000;
  const std::string large(kCopyBytes, 'x');
  std::unique_ptr<LiveProgram> p = startWindow({"-Permissions=root:f", "-Log=*:stderr:30"});
  Element edit = p->layout().find(kEdit);
  ASSERT_TRUE(p->click(kEdit, edit.width - kInsideField, kInsideField));
  p->input().key("a", XInput::Control);
  // Keys are handled in turn, the paste whole before the next key. The
  // program's own description of the field is not asked for, as it would copy
  // the whole text each time.
  xclient::XSelectionOffer offer(
      programDisplay().c_str(), "CLIPBOARD", [&](unsigned long) { return large; },
      xclient::nowMs() + kWaitMs);
  ASSERT_TRUE(offer.offered());
  Window offered = client_->owner();
  p->input().key("v", XInput::Control);
  p->input().key("a", XInput::Control);
  p->input().key("c", XInput::Control);
  Window copiedBy = client_->waitForOwnerOtherThan(offered, kPasteMs);
  ASSERT_NE(copiedBy, Window(None)) << "no copy";
  p->input().key("q", XInput::Control);
  EXPECT_EQ(p->waitForExit(kPasteMs), 0) << p->err();
  p->finishOutput();
  EXPECT_NE(p->err().find("Clipboard: The clipboard is kept by"), std::string::npos) << p->err();
  ASSERT_NE(client_->waitForOwnerOtherThan(copiedBy), Window(None))
      << "the clipboard went with the program";
  std::string text, type;
  ASSERT_TRUE(client_->read("UTF8_STRING", &text, &type));
  EXPECT_EQ(text.size(), kCopyBytes);
  EXPECT_TRUE(text == large) << "the kept text differs from the copy";
  std::vector<pid_t> keepers = keepersOn(programDisplay());
  ASSERT_EQ(keepers.size(), 1u);
  EXPECT_TRUE(client_->takeClipboard());
  EXPECT_TRUE(ends(keepers[0]));
  client_->releaseClipboard();
}

// A copy that cannot be kept is not lost without a word: a pasteboard server
// that has stopped answering by the quit, or one that never gives the copy
// back (its text unknown to the program, as one from no text is), leaves the
// program nothing to hand over, and one line says so, with the copy's size
// where the program knows it; the quit ends all the same, and nothing it
// started is left running.
TEST_F(Clipboard, ACopyThatCannotBeKeptGetsALine) {
  const std::string sized = "Clipboard: The copied text (" + std::to_string(strlen(kCopied)) +
                            " bytes) is not kept after quit: ";
  const std::string notAnswered = "the pasteboard server did not answer\n";
  enum Fault { ServerStops, ServerGone, NeverReadBack };
  struct Case {
    const char* name;
    Fault fault;  // what happens to the pasteboard server or the copy before the quit
    std::string line;
  } cases[] = {
      {"the pasteboard server stops", ServerStops, sized + notAnswered},
      // Killed: the clipboard went with it.
      {"the pasteboard server has gone", ServerGone, sized + "the pasteboard server has gone\n"},
      {"the copy is never read back", NeverReadBack,
       "Clipboard: The copied text is not kept after quit: " + notAnswered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<pid_t> keepersBefore = keepersOn(programDisplay());
    std::unique_ptr<LiveProgram> p;
    Window copiedBy =
        copyInProgram(&p, c.fault == NeverReadBack ? Env{{kReadBackRefusedEnv, "1"}} : Env());
    ASSERT_NE(copiedBy, Window(None));
    pid_t server = client_->pidOf(copiedBy);
    ASSERT_GT(server, 0);
    if (c.fault == ServerStops) {
      ASSERT_EQ(kill(server, SIGSTOP), 0);
    }
    if (c.fault == ServerGone) {
      ASSERT_EQ(kill(server, SIGKILL), 0);
      ASSERT_TRUE(ends(server));
    }
    p->input().key("q", XInput::Control);
    EXPECT_EQ(p->waitForExit(), 0) << p->err();
    if (c.fault == ServerStops) kill(server, SIGCONT);
    p->finishOutput();
    EXPECT_EQ(count(p->err(), c.line), 1u) << p->err();
    EXPECT_EQ(count(p->err(), "is not kept after quit"), 1u) << p->err();
    EXPECT_EQ(p->err().find("The clipboard is kept by"), std::string::npos) << p->err();
    EXPECT_TRUE(ends(server)) << "the pasteboard server should have gone with its last client";
    for (pid_t keeper : keepersOn(programDisplay())) {
      EXPECT_NE(std::find(keepersBefore.begin(), keepersBefore.end(), keeper), keepersBefore.end())
          << "a keeper started for a copy not kept";
    }
  }
}

// The program's test build with its hand-over stopped once the SECONDARY offer
// is up (its gate), so that the test acts as another client at that moment.
class GatedHandOver : public Clipboard {
protected:
  void SetUp() override {
    Clipboard::SetUp();
    gate_ = root() + "/gate";
    makeDirs(gate_);
    int* ends[] = {&offered_, &goOn_};
    const char* names[] = {kOfferedFifo, kGoOnFifo};
    for (int i = 0; i < 2; ++i) {
      const std::string fifo = gate_ + "/" + names[i];
      ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
      ASSERT_EQ(chown(fifo.c_str(), childUid(), gid_t(-1)), 0) << fifo;
      // Held open at both ends, so that the program's opens never wait.
      *ends[i] = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(*ends[i], 0) << fifo;
    }
  }
  void TearDown() override {
    for (int fd : {offered_, goOn_})
      if (fd >= 0) close(fd);
    Clipboard::TearDown();
  }

  Env gated() const { return {{kHandOverGateEnv, gate_}}; }
  // Each copy stops at the gate once written, before the program notes it.
  Env writeGated() const { return {{kWriteGateEnv, gate_}}; }
  // Until the program's hand-over stops at the gate.
  bool waitAtGate() {
    char byte = 0;
    return xclient::waitReady(offered_, POLLIN, xclient::nowMs() + kWaitMs) &&
           read(offered_, &byte, 1) == 1;
  }
  bool goOn() {
    const char byte = 0;
    return write(goOn_, &byte, 1) == 1;
  }
  // Quits p at the gate's far side: its one line for the copy not kept.
  void expectNotKept(LiveProgram& p, const char* why) {
    EXPECT_EQ(p.waitForExit(), 0) << p.err();
    p.finishOutput();
    const std::string line = "Clipboard: The copied text (" + std::to_string(strlen(kCopied)) +
                             " bytes) is not kept after quit: " + why + "\n";
    EXPECT_NE(p.err().find(line), std::string::npos) << p.err();
    EXPECT_EQ(p.err().find("The clipboard is kept by"), std::string::npos) << p.err();
  }

private:
  std::string gate_;
  int offered_ = -1, goOn_ = -1;
};

// A process held still for a scope, as a busy one that answers no one, and let
// go on at its end whatever the test did (or by the kernel, should the test
// end first). Held through ptrace, which it does not see: GNUstep's pasteboard
// server takes the SIGCONT after a stop signal as one to exit on.
class HeldProcess {
public:
  explicit HeldProcess(pid_t pid) : pid_(pid) {
    attached_ = ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) == 0;
    int status = 0;
    held_ = attached_ && ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) == 0 &&
            waitpid(pid, &status, __WALL) == pid && WIFSTOPPED(status);
  }
  ~HeldProcess() {
    if (attached_) ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
  }
  HeldProcess(const HeldProcess&) = delete;
  HeldProcess& operator=(const HeldProcess&) = delete;
  bool held() const { return held_; }

private:
  pid_t pid_;
  bool attached_ = false, held_ = false;
};

// A pasteboard server still busy with a copy when the program looks at it
// (megabytes stored, and served at once to a reader, under load) answers later
// than GNUstep waits: the copy was the program's all the same, and is kept
// after the quit.
TEST_F(GatedHandOver, ACopyIsKeptWhenThePasteboardServerIsBusyRightAfterIt) {
  std::unique_ptr<LiveProgram> p = startSelected(writeGated());
  p->input().key("c", XInput::Control);
  ASSERT_TRUE(waitAtGate()) << "the copy did not stop at the gate: " << p->err();
  // The copy's declaration made the pasteboard server the clipboard's owner.
  Window copiedBy = client_->waitForOwnerOtherThan(None);
  ASSERT_NE(copiedBy, Window(None));
  pid_t server = client_->pidOf(copiedBy);
  ASSERT_GT(server, 0);
  {
    HeldProcess busy(server);
    ASSERT_TRUE(busy.held());
    ASSERT_TRUE(goOn());
    // The program has looked at the copy once it answers again.
    EXPECT_TRUE(p->sync());
  }
  expectServed("while the program runs");
  p->input().key("q", XInput::Control);
  EXPECT_EQ(p->waitForExit(), 0) << p->err();
  p->finishOutput();
  EXPECT_NE(p->err().find("Clipboard: The clipboard is kept by"), std::string::npos) << p->err();
  EXPECT_EQ(p->err().find("is not kept after quit"), std::string::npos) << p->err();
  expectKeptAfterQuit(copiedBy);
}

// The hand-over offers SECONDARY for a moment to learn through which window the
// pasteboard server owns the clipboard. A client that takes SECONDARY from the
// offer, reads it, or reads it and answers the pasteboard server in its place
// while the offer is up leaves the answer in doubt: the copy is not kept, and
// one line says why.
TEST_F(GatedHandOver, AnotherClientAtTheSecondaryOfferLeavesTheCopyNotKept) {
  enum Rival { TakesIt, ReadsIt, AnswersInItsPlace };
  struct Case {
    const char* name;
    Rival rival;
    const char* why;
  } cases[] = {
      {"it takes SECONDARY", TakesIt, "another client took the SECONDARY selection meanwhile"},
      {"it reads the offer", ReadsIt, "another client read the SECONDARY selection meanwhile"},
      // What the offer would have said to the pasteboard server, word for word.
      {"it reads the offer and answers in its place", AnswersInItsPlace,
       "another client took the SECONDARY selection meanwhile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<LiveProgram> p;
    ASSERT_NE(copyInProgram(&p, gated()), Window(None));
    p->input().key("q", XInput::Control);
    ASSERT_TRUE(waitAtGate()) << "the hand-over offered no SECONDARY: " << p->err();
    std::string token, type;
    if (c.rival != TakesIt) {
      ASSERT_TRUE(client_->read("UTF8_STRING", &token, &type, "SECONDARY"));
      // The token, then the reader's window.
      token.resize(token.rfind(' '));
    }
    std::unique_ptr<xclient::XSelectionOffer> rival;
    if (c.rival != ReadsIt) {
      rival.reset(new xclient::XSelectionOffer(
          programDisplay().c_str(), "SECONDARY",
          [&](unsigned long requestor) {
            char id[32];
            snprintf(id, sizeof id, " 0x%lx", requestor);
            return c.rival == TakesIt ? std::string() : token + id;
          },
          xclient::nowMs() + kWaitMs));
      ASSERT_TRUE(rival->offered());
    }
    ASSERT_TRUE(goOn());
    expectNotKept(*p, c.why);
  }
}

// A copy that another client replaces while the hand-over runs is not kept,
// and one line says so; the newer copy is what the clipboard holds.
TEST_F(GatedHandOver, ACopyReplacedDuringTheHandOverGetsALine) {
  std::unique_ptr<LiveProgram> p;
  ASSERT_NE(copyInProgram(&p, gated()), Window(None));
  p->input().key("q", XInput::Control);
  ASSERT_TRUE(waitAtGate()) << p->err();
  xclient::XSelectionOffer elsewhere(
      programDisplay().c_str(), "CLIPBOARD", [](unsigned long) { return "bob:v"; },
      xclient::nowMs() + kWaitMs);
  ASSERT_TRUE(elsewhere.offered());
  ASSERT_TRUE(goOn());
  expectNotKept(*p, "the clipboard holds another copy by now");
  std::string text, type;
  EXPECT_TRUE(client_->read("UTF8_STRING", &text, &type));
  EXPECT_EQ(text, "bob:v");
}

// The same over TCP: the pasteboard server, the keeper and the reader are
// clients whose process the server cannot tell.
TEST_F(Clipboard, TheCopiedTextStaysAfterQuitOverTcp) {
  ASSERT_FALSE(tcpDisplay().empty()) << "Xvfb did not start";
  kttest::ScopedEnvVar display("DISPLAY", tcpDisplay().c_str());
  client_.reset(new ClipboardClient(tcpDisplay()));
  ASSERT_TRUE(client_->ok());
  std::unique_ptr<LiveProgram> p;
  Window copiedBy = copyInProgram(&p);
  ASSERT_NE(copiedBy, Window(None));
  EXPECT_EQ(client_->pidOf(copiedBy), 0) << "the server tells the pasteboard server's process";
  p->input().key("q", XInput::Control);
  EXPECT_EQ(p->waitForExit(), 0) << p->err();
  p->finishOutput();
  EXPECT_NE(p->err().find("Clipboard: The clipboard is kept by"), std::string::npos) << p->err();
  ASSERT_NE(client_->waitForOwnerOtherThan(copiedBy), Window(None))
      << "the clipboard went with the program";
  expectServed("after quit");
  std::vector<pid_t> keepers = keepersOn(tcpDisplay());
  ASSERT_EQ(keepers.size(), 1u);
  EXPECT_TRUE(client_->takeClipboard());
  EXPECT_TRUE(ends(keepers[0])) << "the keeper should end when it is not the owner";
  client_->releaseClipboard();
}

// A clipboard manager is asked to save the text before the program goes, and
// the program waits for its answer; when the manager saves it, the program
// leaves the rest to it, and when it cannot or does not answer, the text stays
// all the same, also when a terminate signal comes while the program waits.
TEST_F(Clipboard, AClipboardManagerIsAskedToSaveTheText) {
  enum Answer { Saves, Refuses, Silent };
  struct Case {
    const char* name;
    Answer answer;
    int signal;  // 0: none
  } cases[] = {{"the manager saves it", Saves, 0},
               {"the manager refuses", Refuses, 0},
               {"the manager never answers", Silent, 0},
               // SIGTERM has the same handler.
               {"the manager never answers, SIGINT meanwhile", Silent, SIGINT}};
  ASSERT_TRUE(client_->becomeManager());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<LiveProgram> p;
    Window copiedBy = copyInProgram(&p);
    ASSERT_NE(copiedBy, Window(None));
    p->input().key("q", XInput::Control);
    XEvent request;
    ASSERT_TRUE(client_->waitForManagerRequest(&request)) << "no request to save";
    EXPECT_EQ(client_->atomName(request.xselectionrequest.target), "SAVE_TARGETS");
    EXPECT_TRUE(p->running()) << "the program should wait for the manager";
    if (c.signal) p->signal(c.signal);
    // The manager reads the text from the clipboard's owner, as a manager does.
    std::string saved, type;
    EXPECT_TRUE(client_->read("UTF8_STRING", &saved, &type));
    EXPECT_EQ(saved, kCopied);
    if (c.answer != Silent) client_->answer(request, c.answer == Saves);
    EXPECT_EQ(p->waitForExit(), 0) << p->err();
    p->finishOutput();
    if (c.answer == Saves) {
      EXPECT_NE(p->err().find("Clipboard: The clipboard manager has saved the clipboard\n"),
                std::string::npos)
          << p->err();
      EXPECT_EQ(p->err().find("The clipboard is kept by"), std::string::npos) << p->err();
      // The manager would hold the text from now on.
      EXPECT_TRUE(client_->takeClipboard());
      client_->releaseClipboard();
    } else {
      Window keeper = client_->waitForOwnerOtherThan(copiedBy);
      ASSERT_NE(keeper, Window(None)) << "the clipboard went with the program";
      expectServed("after a refusal or no answer");
      pid_t holder = client_->pidOf(keeper);
      EXPECT_TRUE(client_->takeClipboard());
      EXPECT_TRUE(ends(holder));
      client_->releaseClipboard();
    }
  }
}

// Two instances on one display, sharing one pasteboard server, copy and quit
// in turn: the string copied last is on the clipboard once both have quit.
class TwoInstances : public Clipboard {
protected:
  struct Instance {
    std::unique_ptr<LiveProgram> program;
    Window window = None;
  };
  // A window at the left edge of the screen, another at the right, so that
  // both are seen whole.
  // env: the program's own (the test's input still goes to programDisplay()).
  Instance start(const char* permissions, bool atRight, const Env& env = Env()) {
    xwindow::XWindowWatch watch(programDisplay().c_str());
    Instance i;
    i.program = startWindow({permissions, "-Log=*:stderr:30"}, env);
    LiveProgram& p = *i.program;
    xwindow::MappedWindow window;
    // No window: None, and the case ends before any request names it.
    if (!watch.waitForMap(kWaitMs, kMinWindowSize, window)) {
      ADD_FAILURE() << "no window: " << p.err();
      return i;
    }
    i.window = window.id;
    int x = atRight ? client_->screenWidth() - window.width : 0;
    client_->move(window.id, x, window.y);
    int fieldX = p.layout().find(kEdit).x - window.x + x;
    EXPECT_TRUE(p.waitFor([&](const Layout& l) { return l.find(kEdit).x == fieldX; }))
        << "the window did not move";
    return i;
  }
  void focus(const Instance& i) {
    client_->focus(i.window);
    ASSERT_TRUE(i.program->waitForKeyFocus(kWindowDialog));
  }
  std::string copy(const Instance& i) {
    focus(i);
    return copy(*i.program);
  }
  // What the field holds, copied with the keys a person uses.
  std::string copy(LiveProgram& p) {
    EXPECT_TRUE(p.click(kEdit, kInsideField, kInsideField));
    p.input().key("a", XInput::Control);
    p.input().key("c", XInput::Control);
    EXPECT_TRUE(p.sync());
    return p.layout().find(kEdit)["value"];
  }
  void quit(const Instance& i) {
    focus(i);
    quit(*i.program);
  }
  void quit(LiveProgram& p) {
    p.input().key("q", XInput::Control);
    EXPECT_EQ(p.waitForExit(), 0) << p.err();
  }
  // Until no more than count keepers run on display (one that a newer one
  // replaced ends); how many run then.
  size_t keepersOnceSettled(size_t count, const std::string& display = programDisplay()) {
    double deadline = xclient::nowMs() + kWaitMs;
    for (;;) {
      std::vector<pid_t> running = keepersOn(display);
      double left = deadline - xclient::nowMs();
      if (running.size() <= count || left <= 0) return running.size();
      std::vector<pollfd> ends;
      for (pid_t pid : running) {
        int fd = int(syscall(SYS_pidfd_open, pid, 0));
        if (fd >= 0) ends.push_back({fd, POLLIN, 0});
      }
      // One that has ended meanwhile has no descriptor: counted anew at once.
      if (ends.size() == running.size()) poll(ends.data(), ends.size(), int(left) + 1);
      for (const pollfd& fd : ends) ::close(fd.fd);
    }
  }
  // Another client copies: the keepers there end.
  void endKeepers(ClipboardClient& client, const std::string& display) {
    EXPECT_TRUE(client.takeClipboard());
    EXPECT_EQ(keepersOnceSettled(0, display), 0u);
    client.releaseClipboard();
  }
  void endKeepers() { endKeepers(*client_, programDisplay()); }

  static const int kMinWindowSize = 300;
};

TEST_F(TwoInstances, TheStringCopiedLastStaysOnceBothHaveQuit) {
  enum Act { Copy, Quit };
  struct Step {
    int instance;
    Act act;
    size_t keepers;         // running once a quit has ended
    bool replaced = false;  // the quitting instance's copy was replaced by then: its line
  };
  struct Order {
    const char* name;
    std::vector<Step> steps;
    int last;  // the instance whose copy stays
  } orders[] = {
      {"A copies, B copies, A quits, B quits",
       {{0, Copy, 0}, {1, Copy, 0}, {0, Quit, 0, true}, {1, Quit, 1}},
       1},
      {"A copies, B copies, B quits, A quits",
       {{0, Copy, 0}, {1, Copy, 0}, {1, Quit, 1}, {0, Quit, 1, true}},
       1},
      {"A copies, B quits having copied nothing, A quits",
       {{0, Copy, 0}, {1, Quit, 0}, {0, Quit, 1}},
       0},
      {"A copies, A quits, B quits having copied nothing",
       {{0, Copy, 0}, {0, Quit, 1}, {1, Quit, 1}},
       0},
      {"A copies, A quits, B copies, B quits",
       {{0, Copy, 0}, {0, Quit, 1}, {1, Copy, 0}, {1, Quit, 1}},
       1},
  };
  endKeepers();
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    Instance instances[] = {start("-Permissions=alice:f", false),
                            start("-Permissions=bob:v", true)};
    ASSERT_TRUE(instances[0].window != None && instances[1].window != None);
    std::string copied[2];
    Window server = None;
    pid_t serverPid = 0;
    for (const Step& step : order.steps) {
      const Instance& i = instances[step.instance];
      if (step.act == Copy) {
        copied[step.instance] = copy(i);
        if (server == None) {
          server = client_->waitForOwnerOtherThan(None);
          serverPid = client_->pidOf(server);
        }
        continue;
      }
      quit(i);
      EXPECT_EQ(keepersOnceSettled(step.keepers), step.keepers)
          << "keepers running once instance " << step.instance << " has quit";
      i.program->finishOutput();
      const std::string& err = i.program->err();
      EXPECT_EQ(count(err, "is not kept after quit"), step.replaced ? 1u : 0u) << err;
      if (step.replaced) {
        EXPECT_EQ(count(err, "Clipboard: The copied text (" +
                                 std::to_string(copied[step.instance].size()) +
                                 " bytes) is not kept after quit: the clipboard holds another "
                                 "copy by now\n"),
                  1u)
            << err;
      }
    }
    ASSERT_NE(server, Window(None));
    EXPECT_GT(serverPid, 0);
    EXPECT_TRUE(ends(serverPid)) << "the pasteboard server should have gone with its last client";
    Window keeper = client_->waitForOwnerOtherThan(server);
    EXPECT_NE(keeper, Window(None)) << "the clipboard went with the programs";
    std::string text, type;
    EXPECT_TRUE(client_->read("UTF8_STRING", &text, &type));
    EXPECT_EQ(text, copied[order.last]);
    EXPECT_EQ(keepersOnceSettled(1), 1u);
    endKeepers();
  }
}

// The display of the same user's second session (a remote one beside the
// desktop); it too ends only with the process, after the real keys' keyboard.
const std::string& secondDisplay() {
  static PrivateXServer server;
  static const std::string name = server.display();
  return name;
}

// One user on two displays, with one home and one temporary directory (the
// fixture's, for every program it starts): each display's clipboard is its own
// while the programs run and once both have quit, and neither ever shows the
// other's copy.
TEST_F(TwoInstances, OnTwoDisplaysEachClipboardIsItsOwn) {
  ASSERT_FALSE(secondDisplay().empty()) << "Xvfb did not start";
  ClipboardClient second(secondDisplay());
  ASSERT_TRUE(second.ok());
  const std::string* displays[] = {&programDisplay(), &secondDisplay()};
  ClipboardClient* clients[] = {client_.get(), &second};
  const char* copied[] = {"alice:f", "bob:v"};
  std::unique_ptr<LiveProgram> programs[2];
  for (int i = 0; i < 2; ++i) {
    endKeepers(*clients[i], *displays[i]);
    kttest::ScopedEnvVar display("DISPLAY", displays[i]->c_str());
    programs[i] = startWindow({std::string("-Permissions=") + copied[i], "-Log=*:stderr:30"});
  }
  Window servers[2] = {None, None};
  pid_t serverPids[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(std::string("after ") + copied[i] + " was copied");
    // The only window on its display: the keyboard's without a window manager.
    ASSERT_TRUE(programs[i]->waitForKeyFocus(kWindowDialog));
    EXPECT_EQ(copy(*programs[i]), copied[i]);
    servers[i] = clients[i]->waitForOwnerOtherThan(None);
    for (int d = 0; d <= i; ++d) {
      std::string text, type;
      EXPECT_TRUE(clients[d]->read("UTF8_STRING", &text, &type)) << "display " << d;
      EXPECT_EQ(text, copied[d]) << "display " << d;
    }
    if (i == 0) {
      EXPECT_EQ(second.owner(), Window(None)) << "the copy reached the other display";
    }
    ASSERT_NE(servers[i], Window(None)) << "the copy is not on its display";
    serverPids[i] = clients[i]->pidOf(servers[i]);
  }
  EXPECT_NE(serverPids[0], serverPids[1]) << "one pasteboard server for both displays";
  // Where each display's servers register: the user's alone, in the temporary
  // directory the programs were given.
  const std::string tmp = root() + "/tmp";
  struct stat given;
  ASSERT_EQ(lstat(tmp.c_str(), &given), 0);
  for (const std::string* display : displays) {
    const std::string dir = tmp + "/" + ui::displayTemporaryDirName(display->c_str());
    struct stat own;
    ASSERT_EQ(lstat(dir.c_str(), &own), 0) << dir;
    EXPECT_TRUE(S_ISDIR(own.st_mode)) << dir;
    EXPECT_EQ(own.st_uid, given.st_uid) << dir;
    EXPECT_EQ(own.st_mode & 0777, 0700u) << dir;
  }
  for (int i = 0; i < 2; ++i) quit(*programs[i]);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(std::string("display ") + *displays[i] + " once both have quit");
    EXPECT_TRUE(ends(serverPids[i])) << "the pasteboard server should have gone with its client";
    ASSERT_NE(clients[i]->waitForOwnerOtherThan(servers[i]), Window(None))
        << "the clipboard went with the program";
    std::string text, type;
    EXPECT_TRUE(clients[i]->read("UTF8_STRING", &text, &type));
    EXPECT_EQ(text, copied[i]);
    EXPECT_EQ(keepersOnceSettled(1, *displays[i]), 1u);
  }
  for (int i = 0; i < 2; ++i) endKeepers(*clients[i], *displays[i]);
}

// One display under two names, its Unix socket and TCP on this machine (as a
// remote session's is): both programs register in one directory and share one
// pasteboard server.
TEST_F(TwoInstances, EveryNameOfTheDisplaySharesOnePasteboard) {
  ASSERT_FALSE(tcpDisplay().empty()) << "Xvfb did not start";
  endKeepers();
  Instance local = start("-Permissions=alice:f", false);
  // Only the program's: the test's keyboard keeps its connection until it exits.
  Instance overTcp = start("-Permissions=bob:v", true, {{"DISPLAY", tcpDisplay()}});
  ASSERT_TRUE(local.window != None && overTcp.window != None);
  pid_t servers[2] = {0, 0};
  const Instance* instances[] = {&local, &overTcp};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "copied over the Unix socket" : "copied over TCP");
    // The test's own copy in between, so that the server's next one shows; let
    // go, since a pasteboard server that starts asks the owner first.
    ASSERT_TRUE(client_->takeClipboard());
    client_->releaseClipboard();
    const std::string copied = copy(*instances[i]);
    const Window owner = client_->waitForOwnerOtherThan(None);
    ASSERT_NE(owner, Window(None));
    std::string text, type;
    EXPECT_TRUE(client_->read("UTF8_STRING", &text, &type));
    EXPECT_EQ(text, copied);
    servers[i] = client_->pidOf(owner);
  }
  EXPECT_GT(servers[0], 0);
  EXPECT_EQ(servers[0], servers[1]) << "a pasteboard server for each name";
  std::vector<std::string> dirs;
  if (DIR* tmp = opendir((root() + "/tmp").c_str())) {
    while (dirent* e = readdir(tmp))
      if (std::string(e->d_name).compare(0, 7, "display") == 0) dirs.push_back(e->d_name);
    closedir(tmp);
  }
  EXPECT_EQ(dirs, std::vector<std::string>{"display:" + programDisplay().substr(1)});
  quit(overTcp);
  quit(local);
  endKeepers();
}

// What another user planted where GNUstep would register its servers, or a
// temporary directory that GNUstep cannot use: the program starts in a
// directory of its own, says which it passed over and why, and what it copies
// reaches another client.
TEST_F(TwoInstances, APlantedOrUnusableTemporaryDirectoryIsPassedOver) {
  const std::string uid = std::to_string(childUid());
  const std::string runtime = root() + "/run";
  makeDirs(runtime);
  ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
  const std::string fallback = runtime + "/wyx-" + uid + "/display:" + programDisplay().substr(1);
  // Open to all, as /tmp is.
  const std::string open = root() + "/open";
  makeDirs(open);
  ASSERT_EQ(chmod(open.c_str(), 01777), 0);
  const std::string secure = open + "/GNUstepSecure" + uid;
  // The test's own: another user's, run as root.
  const std::string elsewhere = root() + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  const std::string readOnly = root() + "/readonly";
  ASSERT_EQ(mkdir(readOnly.c_str(), 0555), 0);
  // From 80 bytes on, GNUstep's port sockets did not fit and copying did nothing.
  const size_t kLongTemp = 80;
  const std::string longTemp = root() + "/" + std::string(kLongTemp - root().size() - 1, 'l');
  makeDirs(longTemp);
  ASSERT_EQ(chmod(longTemp.c_str(), 0700), 0);
  enum Plant { File, Unwritable, Long, OthersDir, OthersLink };
  struct Case {
    const char* name;
    Plant plant;
    std::string temp, passedOver;
    const char* why;
  } cases[] = {
      {"a file", File, open, secure, "it is not a directory"},
      {"an unwritable temporary directory", Unwritable, readOnly, readOnly + "/GNUstepSecure" + uid,
       "it could not be made: Permission denied"},
      {"a long temporary directory", Long, longTemp,
       longTemp + "/display:" + programDisplay().substr(1), "its message ports' socket paths"},
      // Last: only root can plant them.
      {"another user's directory", OthersDir, open, secure, "it is another user's"},
      {"another user's link", OthersLink, open, secure, "it is a link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.plant == OthersDir || c.plant == OthersLink) && geteuid() != 0)
      GTEST_SKIP() << "only root can plant another user's file (the cases left)";
    ASSERT_TRUE(kttest::removeTree(secure));
    switch (c.plant) {
      case File:
        ASSERT_TRUE(std::ofstream(secure).good());
        break;
      case OthersDir:
        ASSERT_EQ(mkdir(secure.c_str(), 0700), 0);
        break;
      case OthersLink:
        ASSERT_EQ(symlink(elsewhere.c_str(), secure.c_str()), 0);
        break;
      case Unwritable:
      case Long:
        break;
    }
    endKeepers();
    std::unique_ptr<LiveProgram> p = startWindow(
        {"-Permissions=root:f"},
        {{"TEMP", c.temp}, {"TMP", c.temp}, {"TMPDIR", c.temp}, {"XDG_RUNTIME_DIR", runtime}});
    ASSERT_TRUE(p->waitForKeyFocus(kWindowDialog));
    EXPECT_EQ(copy(*p), "root:f");
    ASSERT_NE(client_->waitForOwnerOtherThan(None), Window(None)) << p->err();
    std::string text, type;
    EXPECT_TRUE(client_->read("UTF8_STRING", &text, &type));
    EXPECT_EQ(text, "root:f");
    const std::string line =
        "Passed over " + c.passedOver + " as the display's own temporary directory (" + c.why;
    EXPECT_NE(p->err().find(line), std::string::npos) << p->err();
    EXPECT_NE(p->err().find("): using " + fallback + "\n"), std::string::npos) << p->err();
    quit(*p);
  }
  endKeepers();
}

}  // namespace
}  // namespace wyxtest

namespace wyxtest {
namespace {

// A private display whose clipboard a client owns, another client to read it,
// and how a keeper for that owner is started.
class ClipboardKeeper : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
    owner_.reset(new ClipboardClient(server_.display()));
    reader_.reset(new ClipboardClient(server_.display()));
    ASSERT_TRUE(owner_->ok() && reader_->ok());
    ASSERT_TRUE(owner_->takeClipboard());
    ownerWindow_ = reader_->waitForOwnerOtherThan(None);
  }

  // A keeper given copy as the text of owner, as the program gives it.
  std::unique_ptr<kttest::ChildProcess> startKeeper(const std::string& copy, Window owner) {
    std::unique_ptr<kttest::ChildProcess> keeper(
        new kttest::ChildProcess(keeperSpec(server_.display(), owner)));
    EXPECT_GT(keeper->pid(), 0);
    EXPECT_TRUE(keeper->writeInput(copy));
    keeper->closeInput();
    return keeper;
  }

  PrivateXServer server_;
  std::unique_ptr<ClipboardClient> owner_;
  std::unique_ptr<ClipboardClient> reader_;
  Window ownerWindow_ = None;
};

// The keeper on its own: it holds the text it is given while the owner it is
// given holds the clipboard, takes the clipboard once that owner's client has
// gone (STRING where the text has no character beyond Latin-1), and ends with
// the display.
TEST_F(ClipboardKeeper, HoldsTheTextUntilTheDisplayEnds) {
  std::unique_ptr<kttest::ChildProcess> keeper = startKeeper(kCopied, ownerWindow_);
  EXPECT_EQ(keeper->nextOutputLine(kWaitMs), kHeldLine);
  EXPECT_TRUE(keeper->running());
  owner_.reset();
  Window held = reader_->waitForOwnerOtherThan(ownerWindow_);
  ASSERT_NE(held, Window(None)) << "the keeper did not take the clipboard";
  std::string text, type;
  EXPECT_TRUE(reader_->read("UTF8_STRING", &text, &type));
  EXPECT_EQ(text, kCopied);
  EXPECT_TRUE(reader_->read("STRING", &text, &type));
  EXPECT_EQ(text, kCopiedLatin1);
  EXPECT_EQ(reader_->pidOf(held), keeper->pid());
  reader_->close();
  server_.stop();
  EXPECT_TRUE(keeper->waitForExit(kWaitMs)) << "the keeper outlived its display";
  EXPECT_EQ(keeper->status(), 0);
}

// What the keeper says of the text it is given: held while its owner holds the
// clipboard, not the program's once another window does; STRING only for a
// text that Latin-1 gives whole.
TEST_F(ClipboardKeeper, SaysWhetherTheClipboardIsStillTheCopy) {
  const std::string kNotOurs(ui::kKeeperNotOursLine, sizeof ui::kKeeperNotOursLine - sizeof "\n");
  struct Case {
    const char* name;
    std::string copy;
    bool ownerHolds;  // the owner it is given still holds the clipboard
    const std::string* line;
    bool latin1;  // STRING gives it (the same bytes: no character beyond ASCII)
  } cases[] = {
      {"ASCII", "root:f", true, &kHeldLine, true},
      {"beyond Latin-1", "\xc4\x80:f", true, &kHeldLine, false},
      {"a NUL within", std::string("a\0b", 3), true, &kHeldLine, true},
      {"another owner", kCopied, false, &kNotOurs, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClipboardClient owner(server_.display());
    ASSERT_TRUE(owner.takeClipboard());
    Window given = reader_->waitForOwnerOtherThan(None);
    if (!c.ownerHolds) {
      ASSERT_TRUE(owner_->takeClipboard());
      reader_->waitForOwnerOtherThan(given);
    }
    std::unique_ptr<kttest::ChildProcess> keeper = startKeeper(c.copy, given);
    EXPECT_EQ(keeper->nextOutputLine(kWaitMs), *c.line);
    if (!c.ownerHolds) {
      EXPECT_TRUE(keeper->waitForExit(kWaitMs)) << "a keeper with nothing to keep should end";
      continue;
    }
    owner.close();
    ASSERT_NE(reader_->waitForOwnerOtherThan(given), Window(None));
    std::string text, type;
    EXPECT_TRUE(reader_->read("UTF8_STRING", &text, &type));
    EXPECT_EQ(text, c.copy);
    EXPECT_EQ(reader_->read("STRING", &text, &type), c.latin1);
    if (c.latin1) {
      EXPECT_EQ(text, c.copy);
    }
    EXPECT_TRUE(reader_->takeClipboard());
    EXPECT_TRUE(keeper->waitForExit(kWaitMs)) << "the keeper should end when another client copies";
  }
}

// A text beyond what one request of the X server carries (16 MiB on Xvfb) is
// served in parts (INCR), whole, to each reader.
TEST_F(ClipboardKeeper, ServesATextBeyondOneRequestInParts) {
#ifdef __SANITIZE_ADDRESS__
  const size_t kTextBytes = (16 << 20) + 1;
#else
  const size_t kTextBytes = 24 << 20;
#endif
  const std::string large = partedText(kTextBytes);
  std::unique_ptr<kttest::ChildProcess> keeper = startKeeper(large, ownerWindow_);
  EXPECT_EQ(keeper->nextOutputLine(kWaitMs), kHeldLine);
  owner_.reset();
  ASSERT_NE(reader_->waitForOwnerOtherThan(ownerWindow_), Window(None));
  ClipboardClient second(server_.display());
  ASSERT_TRUE(second.ok());
  for (ClipboardClient* reader : {reader_.get(), &second}) {
    std::string text, type;
    ASSERT_TRUE(reader->read("UTF8_STRING", &text, &type));
    EXPECT_EQ(type, "UTF8_STRING");
    EXPECT_EQ(text.size(), large.size());
    EXPECT_TRUE(text == large) << "the text read differs from the one kept";
  }
  EXPECT_TRUE(reader_->takeClipboard());
  EXPECT_TRUE(keeper->waitForExit(kWaitMs)) << "the keeper should end when another client copies";
}

// A second keeper for the same owner_, whose text has changed meanwhile (as a
// pasteboard server's does when another of its programs copies), replaces the
// first at once; the second serves its text once the owner has gone.
TEST_F(ClipboardKeeper, ANewerKeeperReplacesTheOneThere) {
  const char kNewer[] = "bob:v";
  std::unique_ptr<kttest::ChildProcess> first = startKeeper(kCopied, ownerWindow_);
  EXPECT_EQ(first->nextOutputLine(kWaitMs), kHeldLine);
  std::unique_ptr<kttest::ChildProcess> second = startKeeper(kNewer, ownerWindow_);
  EXPECT_EQ(second->nextOutputLine(kWaitMs), kHeldLine);
  EXPECT_TRUE(first->waitForExit(kWaitMs)) << "the replaced keeper should end";
  EXPECT_TRUE(second->running());
  owner_.reset();
  Window held = reader_->waitForOwnerOtherThan(ownerWindow_);
  ASSERT_NE(held, Window(None)) << "no keeper took the clipboard";
  EXPECT_EQ(reader_->pidOf(held), second->pid());
  std::string text, type;
  EXPECT_TRUE(reader_->read("UTF8_STRING", &text, &type));
  EXPECT_EQ(text, kNewer);
  EXPECT_TRUE(reader_->takeClipboard());
  EXPECT_TRUE(second->waitForExit(kWaitMs)) << "the keeper should end when another client copies";
  reader_->releaseClipboard();
}

}  // namespace
}  // namespace wyxtest
