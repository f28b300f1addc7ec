// What the user copies from the window stays on the X clipboard after the
// program quits: a clipboard manager is asked to save it, and without one the
// keeper serves it until another client copies or the display ends. Each case
// runs on a display of its own, where the test is the other X client.
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LiveProgram.h"
#include "ProgramFixture.h"
#include "platform/Clock.h"
#include "testing/ScopedEnvVar.h"
#include "testing/platform/PrivateXServer.h"

// Last: their macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/Xfixes.h>

namespace wyxtest {
namespace {

using kttest::PrivateXServer;
using xwindow::XInput;

const char kEdit[] = "permissionstring";
const int kInsideField = 8;
// A name outside ASCII, which STRING gives in Latin-1.
const char kCopied[] = "j\xc3\xbcrgen:f,root:v";
const char kCopiedLatin1[] = "j\xfcrgen:f,root:v";
const int kWaitMs = 20000;
// What the keeper writes once it holds the text.
const char kHeldLine[] = "1";

// The test's own X client on the private display: it reads the clipboard as
// any program does, takes it, and plays the clipboard manager.
class ClipboardClient {
public:
  explicit ClipboardClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (!display_) return;
    clipboard_ = atom("CLIPBOARD");
    manager_ = atom("CLIPBOARD_MANAGER");
    property_ = atom("CLIPBOARD_READ");
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    int error = 0;
    if (!XFixesQueryExtension(display_, &fixesEvent_, &error)) {
      close();
      return;
    }
    XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), clipboard_,
                               XFixesSetSelectionOwnerNotifyMask);
  }
  ~ClipboardClient() { close(); }

  bool ok() const { return display_ != nullptr; }
  void close() {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
  }
  Atom atom(const char* name) { return XInternAtom(display_, name, False); }
  Window owner() { return XGetSelectionOwner(display_, clipboard_); }

  // Until a window other than old (and than none) owns the clipboard.
  Window waitForOwnerOtherThan(Window old) {
    double deadline = platform::nowMs() + kWaitMs;
    for (;;) {
      Window now = owner();
      if (now != None && now != old) return now;
      XEvent event;
      if (!next(deadline, &event)) return None;
    }
  }

  // The clipboard converted to target: its type and bytes. False when refused.
  bool read(const char* target, std::string* text, std::string* type) {
    XConvertSelection(display_, clipboard_, atom(target), property_, window_, CurrentTime);
    XEvent event;
    if (!nextOfType(SelectionNotify, &event)) return false;
    if (event.xselection.property == None) return false;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, window_, property_, 0, LONG_MAX / 4, True, AnyPropertyType,
                       &actual, &format, &count, &after, &data);
    char* name = actual != None ? XGetAtomName(display_, actual) : nullptr;
    *type = name ? name : "";
    if (name) XFree(name);
    text->clear();
    if (format == 32) {
      // A list of atoms: their names, one a line.
      for (unsigned long i = 0; i < count; ++i) {
        char* n = XGetAtomName(display_, reinterpret_cast<Atom*>(data)[i]);
        *text += std::string(n) + "\n";
        XFree(n);
      }
    } else if (data) {
      text->assign(reinterpret_cast<char*>(data), count * (format / 8));
    }
    if (data) XFree(data);
    return true;
  }

  // The process that made window (the server says it), -1 when unknown.
  pid_t pidOf(Window window) {
    XResClientIdSpec spec = {window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    pid_t pid = -1;
    if (XResQueryClientIds(display_, 1, &spec, &count, &ids) == Success) {
      for (long i = 0; i < count && pid < 0; ++i) pid = XResGetClientPid(&ids[i]);
      XResClientIdsDestroy(count, ids);
    }
    return pid;
  }

  // Copies as another program does: the clipboard is the test's from now on.
  bool takeClipboard() {
    XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
    return owner() == window_;
  }
  // A pasteboard server that starts asks the clipboard's owner for its
  // contents, and waits long for an owner that is busy elsewhere.
  void releaseClipboard() {
    XSetSelectionOwner(display_, clipboard_, None, CurrentTime);
    XSync(display_, False);
  }

  // Answers requests for the clipboard with the text, as its owner, until
  // count of them are answered; false at the deadline.
  bool serve(const std::string& utf8, const std::string& latin1, int count) {
    serving_ = true;
    utf8_ = utf8;
    latin1_ = latin1;
    bool served = true;
    for (int i = 0; i < count && served; ++i) {
      XEvent event;
      served = nextOfType(SelectionRequest, &event);
    }
    serving_ = false;
    return served;
  }

  bool becomeManager() {
    XSetSelectionOwner(display_, manager_, window_, CurrentTime);
    return XGetSelectionOwner(display_, manager_) == window_;
  }
  // The next request made of the manager.
  bool waitForManagerRequest(XSelectionRequestEvent* request) {
    XEvent event;
    do {
      if (!nextOfType(SelectionRequest, &event)) return false;
    } while (event.xselectionrequest.selection != manager_);
    *request = event.xselectionrequest;
    return true;
  }
  // The answer to a request: done, or refused.
  void answer(const XSelectionRequestEvent& request, bool done) {
    XEvent reply;
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display_;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = done ? request.property : None;
    reply.xselection.time = request.time;
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    XFlush(display_);
  }
  std::string atomName(Atom a) {
    char* n = XGetAtomName(display_, a);
    std::string name = n ? n : "";
    if (n) XFree(n);
    return name;
  }

private:
  // The next event, false at the deadline. A request for the clipboard while
  // the test holds it is refused at once: the pasteboard server may ask.
  bool next(double deadline, XEvent* event) {
    for (;;) {
      if (XPending(display_)) {
        XNextEvent(display_, event);
        if (event->type != SelectionRequest || event->xselectionrequest.selection != clipboard_)
          return true;
        if (!serving_) {
          answer(event->xselectionrequest, false);
          continue;
        }
        const XSelectionRequestEvent& r = event->xselectionrequest;
        bool latin1 = r.target == XA_STRING;
        const std::string& text = latin1 ? latin1_ : utf8_;
        XChangeProperty(display_, r.requestor, r.property, latin1 ? XA_STRING : atom("UTF8_STRING"),
                        8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                        int(text.size()));
        answer(r, true);
        return true;
      }
      double left = deadline - platform::nowMs();
      if (left <= 0) return false;
      pollfd fd = {ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, int(left) + 1);
    }
  }
  bool nextOfType(int type, XEvent* event) {
    double deadline = platform::nowMs() + kWaitMs;
    do {
      if (!next(deadline, event)) return false;
    } while (event->type != type);
    return true;
  }

  Display* display_;
  bool serving_ = false;
  std::string utf8_, latin1_;
  Window window_ = None;
  Atom clipboard_ = None, manager_ = None, property_ = None;
  int fixesEvent_ = 0;
};

// True once the process has ended, within the wait.
bool ends(pid_t pid) {
  int fd = int(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return true;  // gone already
  pollfd p = {fd, POLLIN, 0};
  bool ended = poll(&p, 1, kWaitMs) == 1;
  ::close(fd);
  return ended;
}

// The display the program runs on, the same for every case: the real keys'
// keyboard keeps its connection to a display for the rest of the process (it
// gives its key bindings back at exit), so that display ends only after it.
const std::string& programDisplay() {
  static PrivateXServer server;
  static const std::string name = server.display();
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

  // Starts the program, types kCopied into the field and copies it with the keys
  // a person uses; the clipboard's owner then (GNUstep's pasteboard server).
  Window copyInProgram(std::unique_ptr<LiveProgram>* program) {
    // With the information lines that say what kept the text.
    *program = startWindow({"-Permissions=root:f", "-Log=*:stderr:30"});
    LiveProgram& p = **program;
    Element edit = p.layout().find(kEdit);
    EXPECT_TRUE(p.click(kEdit, edit.width - kInsideField, kInsideField));
    p.input().key("a", XInput::Control);
    p.input().type(kCopied);
    EXPECT_TRUE(p.waitFor([](const Layout& l) { return l.find(kEdit)["value"] == kCopied; }))
        << p.layout().find(kEdit)["value"];
    p.input().key("a", XInput::Control);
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
  p->input().key("q", XInput::Control);
  EXPECT_EQ(p->waitForExit(), 0) << p->err();
  Window keeper = client_->waitForOwnerOtherThan(copiedBy);
  ASSERT_NE(keeper, Window(None)) << "the clipboard went with the program";
  EXPECT_TRUE(ends(server)) << "the pasteboard server should have gone with its last client";
  expectServed("after quit");
  pid_t holder = client_->pidOf(keeper);
  ASSERT_GT(holder, 0);
  EXPECT_TRUE(client_->takeClipboard());
  EXPECT_TRUE(ends(holder)) << "what holds the clipboard should end when it is not the owner";
  client_->releaseClipboard();
}

// A clipboard manager is asked to save the text before the program goes, and
// the program waits for its answer; when the manager saves it, the program
// leaves the rest to it, and when it cannot, the text stays all the same.
TEST_F(Clipboard, AClipboardManagerIsAskedToSaveTheText) {
  struct Case {
    const char* name;
    bool saves;
  } cases[] = {{"the manager saves it", true}, {"the manager refuses", false}};
  ASSERT_TRUE(client_->becomeManager());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<LiveProgram> p;
    Window copiedBy = copyInProgram(&p);
    ASSERT_NE(copiedBy, Window(None));
    p->input().key("q", XInput::Control);
    XSelectionRequestEvent request;
    ASSERT_TRUE(client_->waitForManagerRequest(&request)) << "no request to save";
    EXPECT_EQ(client_->atomName(request.target), "SAVE_TARGETS");
    EXPECT_TRUE(p->running()) << "the program should wait for the manager";
    // The manager reads the text from the clipboard's owner, as a manager does.
    std::string saved, type;
    EXPECT_TRUE(client_->read("UTF8_STRING", &saved, &type));
    EXPECT_EQ(saved, kCopied);
    client_->answer(request, c.saves);
    EXPECT_EQ(p->waitForExit(), 0) << p->err();
    p->finishOutput();
    if (c.saves) {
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
      expectServed("after a refusal");
      pid_t holder = client_->pidOf(keeper);
      EXPECT_TRUE(client_->takeClipboard());
      EXPECT_TRUE(ends(holder));
      client_->releaseClipboard();
    }
  }
}

}  // namespace
}  // namespace wyxtest

namespace wyxtest {
namespace {

// The keeper on its own: it reads the text from the owner it is given, takes
// the clipboard once that owner's client has gone, and ends with the display.
TEST(ClipboardKeeper, HoldsTheTextUntilTheDisplayEnds) {
  PrivateXServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  std::unique_ptr<ClipboardClient> owner(new ClipboardClient(server.display()));
  ClipboardClient reader(server.display());
  ASSERT_TRUE(owner->ok() && reader.ok());
  ASSERT_TRUE(owner->takeClipboard());
  Window ownerWindow = reader.waitForOwnerOtherThan(None);
  kttest::ChildSpec spec;
  spec.program = KT_CLIPBOARD_KEEPER_PATH;
  spec.args = {std::to_string(ownerWindow)};
  spec.env = kttest::currentEnvironment({{"DISPLAY", server.display()}});
  kttest::ChildProcess keeper(spec);
  ASSERT_GT(keeper.pid(), 0);
  // It reads the text as UTF8_STRING and as STRING, then says it holds it.
  EXPECT_TRUE(owner->serve(kCopied, kCopiedLatin1, 2));
  EXPECT_EQ(keeper.nextOutputLine(kWaitMs), kHeldLine);
  EXPECT_TRUE(keeper.running());
  owner.reset();
  Window held = reader.waitForOwnerOtherThan(ownerWindow);
  ASSERT_NE(held, Window(None)) << "the keeper did not take the clipboard";
  std::string text, type;
  EXPECT_TRUE(reader.read("UTF8_STRING", &text, &type));
  EXPECT_EQ(text, kCopied);
  EXPECT_EQ(reader.pidOf(held), keeper.pid());
  reader.close();
  server.stop();
  EXPECT_TRUE(keeper.waitForExit(kWaitMs)) << "the keeper outlived its display";
  EXPECT_EQ(keeper.status(), 0);
}

}  // namespace
}  // namespace wyxtest
