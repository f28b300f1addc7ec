// The keeper's transfers in parts against readers that misbehave or overlap:
// ones that never take a part, several at once, one that asks anew into the
// property it reads, and one whose text is replaced halfway. Its memory stays
// near one copy of the text, read from /proc, and every honest reader gets the
// whole text or sees its reading end. The readers are small X clients of the
// test's own that go one part at a time.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeeperStart.h"
#include "testing/platform/ChildProcess.h"
#include "testing/platform/PrivateXServer.h"
#include "testing/platform/ProcessStatus.h"
#include "testing/xclient/ClipboardClient.h"
#include "testing/xclient/SpareDisplay.h"
#include "xclient/Clock.h"
#include "xclient/StoppableThread.h"

// Last: their macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace wyxtest {
namespace {

using kttest::ClipboardClient;

const int kWaitMs = kttest::kClipboardWaitMs;
const long kWholeProperty = LONG_MAX / 4;
const size_t kMiB = 1 << 20;
// Beyond what one request of Xvfb carries (16 MiB): sent in parts.
const size_t kTextBytes = 24 * kMiB;
const int kNeverTaking = 20;
const int kAtOnce = 5;

// One reading of the clipboard into a property of a reader's window, one part
// at a time.
struct Reading {
  Atom target = None, property = None;
  Window requestor = None;
  bool answered = false, refused = false, incremental = false, done = false;
  // The property is never taken: the reading only sees it written.
  bool neverTakes = false;
  bool written = false;
  Atom type = None;
  std::string bytes;
  size_t parts = 0;             // parts taken, the announcement of parts not counted
  size_t stopAfter = SIZE_MAX;  // parts it takes before it waits to be resumed
  bool waiting = false;         // a part is there, not taken
  size_t strays = 0;            // values written into its property once it had ended
};

class PartReader {
public:
  explicit PartReader(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display_, window_, PropertyChangeMask);
    XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
  }
  ~PartReader() {
    if (!display_) return;
    // What it asked the root window to hold goes with it.
    for (const std::unique_ptr<Reading>& r : readings_)
      if (r->requestor == DefaultRootWindow(display_))
        XDeleteProperty(display_, r->requestor, r->property);
    XCloseDisplay(display_);
  }
  PartReader(const PartReader&) = delete;
  PartReader& operator=(const PartReader&) = delete;

  bool ok() const { return display_ != nullptr; }
  int fd() const { return ConnectionNumber(display_); }
  Atom atom(const std::string& name) { return XInternAtom(display_, name.c_str(), False); }
  Window root() const { return DefaultRootWindow(display_); }

  // Asks for target into property of the reader's window, or of requestor.
  Reading* ask(const std::string& target, const std::string& property, size_t stopAfter = SIZE_MAX,
               Window requestor = None) {
    std::unique_ptr<Reading> r(new Reading);
    r->target = atom(target);
    r->property = atom(property);
    r->requestor = requestor != None ? requestor : window_;
    r->neverTakes = requestor != None;
    r->stopAfter = stopAfter;
    XConvertSelection(display_, atom("CLIPBOARD"), r->target, r->property, r->requestor,
                      CurrentTime);
    XFlush(display_);
    readings_.push_back(std::move(r));
    return readings_.back().get();
  }
  void resume(Reading* r) {
    r->stopAfter = SIZE_MAX;
    if (r->waiting) takePart(r);
    XFlush(display_);
  }

  // Handles what the server has sent so far.
  void handleEvents() {
    do {
      while (XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == SelectionNotify) answered(e.xselection);
        if (e.type == PropertyNotify && e.xproperty.state == PropertyNewValue)
          newValue(e.xproperty.window, e.xproperty.atom);
      }
      // A round trip: Xlib may hold an event read behind a reply it still
      // waits for, where a wait on the connection would not see it.
      XSync(display_, False);
    } while (XPending(display_) > 0);
  }

private:
  // The latest reading into property of window.
  Reading* latest(Window window, Atom property) {
    for (auto r = readings_.rbegin(); r != readings_.rend(); ++r)
      if ((*r)->requestor == window && (*r)->property == property) return r->get();
    return nullptr;
  }
  void answered(const XSelectionEvent& e) {
    for (const std::unique_ptr<Reading>& r : readings_) {
      if (r->answered || r->requestor != e.requestor || r->target != e.target) continue;
      r->answered = true;
      if (e.property == None) {
        r->refused = r->done = true;
        return;
      }
      take(r.get());
      r->incremental = r->type == atom("INCR");
      if (r->incremental) r->bytes.clear();
      r->done = !r->incremental;
      return;
    }
  }
  void newValue(Window window, Atom property) {
    Reading* r = latest(window, property);
    if (!r) return;
    if (r->neverTakes) {
      r->written = true;
    } else if (r->done) {
      ++r->strays;
    } else if (r->incremental) {
      if (r->parts >= r->stopAfter) {
        r->waiting = true;
      } else {
        takePart(r);
      }
    }
  }
  void takePart(Reading* r) {
    r->waiting = false;
    size_t before = r->bytes.size();
    take(r);
    if (r->bytes.size() == before) {
      r->done = true;
    } else {
      ++r->parts;
    }
  }
  // Takes the property's value off the window (deleting it asks for the next part).
  void take(Reading* r) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, r->requestor, r->property, 0, kWholeProperty, True,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success)
      return;
    size_t itemBytes = format == 32 ? sizeof(long) : size_t(format / 8);
    if (data) r->bytes.append(reinterpret_cast<char*>(data), count * itemBytes);
    if (data) XFree(data);
    r->type = type;
  }

  Display* display_;
  Window window_ = None;
  std::vector<std::unique_ptr<Reading>> readings_;
};

// Until done holds, the readers handling what comes; false at the deadline.
bool runReaders(const std::vector<PartReader*>& readers, const std::function<bool()>& done,
                int waitMs = kWaitMs) {
  double deadline = xclient::nowMs() + waitMs;
  for (;;) {
    for (PartReader* r : readers) r->handleEvents();
    if (done()) return true;
    double left = deadline - xclient::nowMs();
    if (left <= 0) return false;
    std::vector<pollfd> fds;
    for (PartReader* r : readers) fds.push_back({r->fd(), POLLIN, 0});
    poll(fds.data(), fds.size(), int(left) + 1);
  }
}

// A field of /proc/PID/status in bytes ("VmRSS:", "VmHWM:"); 0 when unread.
size_t statusBytes(pid_t pid, const char* field) {
  long kb = kttest::statusKb(pid, field);
  return kb < 0 ? 0 : size_t(kb) << 10;
}

// A display that passes one client's connection through to a real one but
// tells it that the server lacks BIG-REQUESTS, as some servers do: its largest
// request is then 256 KiB.
class DisplayWithoutBigRequests {
public:
  explicit DisplayWithoutBigRequests(const std::string& target) : target_(target) {
    if (socket_.fd() >= 0) thread_.start([this] { serve(); });
  }
  ~DisplayWithoutBigRequests() { thread_.stop(); }
  DisplayWithoutBigRequests(const DisplayWithoutBigRequests&) = delete;
  DisplayWithoutBigRequests& operator=(const DisplayWithoutBigRequests&) = delete;

  std::string display() const { return thread_.running() ? socket_.display() : ""; }

private:
  static const size_t kSetupBytes = 12, kUnitBytes = 4, kEventBytes = 32;
  static const uint8_t kQueryExtension = 98, kError = 0, kReply = 1, kGenericEvent = 35;
  static uint16_t u16(const std::string& b, size_t at) {
    uint16_t v;
    memcpy(&v, b.data() + at, sizeof v);
    return v;
  }
  static uint32_t u32(const std::string& b, size_t at) {
    uint32_t v;
    memcpy(&v, b.data() + at, sizeof v);
    return v;
  }
  static size_t padded(size_t n) { return (n + kUnitBytes - 1) / kUnitBytes * kUnitBytes; }

  // The whole requests in fromClient_, which go on as they are; the one that
  // asks for BIG-REQUESTS is noted by its number.
  std::string requests() {
    std::string whole;
    for (;;) {
      size_t size = 0;
      if (!setUp_) {
        if (fromClient_.size() < kSetupBytes) break;
        size = kSetupBytes + padded(u16(fromClient_, 6)) + padded(u16(fromClient_, 8));
      } else {
        if (fromClient_.size() < kUnitBytes) break;
        size = u16(fromClient_, 2) * kUnitBytes;
      }
      if (size == 0 || fromClient_.size() < size) break;
      if (setUp_) {
        ++sequence_;
        if (uint8_t(fromClient_[0]) == kQueryExtension &&
            fromClient_.compare(8, u16(fromClient_, 4), "BIG-REQUESTS") == 0)
          bigRequests_ = sequence_;
      }
      setUp_ = true;
      whole += fromClient_.substr(0, size);
      fromClient_.erase(0, size);
    }
    return whole;
  }
  // The whole answers in fromServer_, the one for BIG-REQUESTS saying it is absent.
  std::string answers() {
    std::string whole;
    for (;;) {
      size_t size = kEventBytes;
      if (!answeredSetUp_) {
        if (fromServer_.size() < 8) break;
        size = 8 + u16(fromServer_, 6) * kUnitBytes;
      } else if (fromServer_.size() >= 8 &&
                 (uint8_t(fromServer_[0]) == kReply || uint8_t(fromServer_[0]) == kGenericEvent)) {
        size = kEventBytes + u32(fromServer_, 4) * kUnitBytes;
      }
      if (fromServer_.size() < size || fromServer_.size() < 8) break;
      std::string packet = fromServer_.substr(0, size);
      fromServer_.erase(0, size);
      if (answeredSetUp_ && uint8_t(packet[0]) == kReply &&
          u16(packet, 2) == uint16_t(bigRequests_))
        packet[8] = 0;  // present
      answeredSetUp_ = true;
      whole += packet;
    }
    return whole;
  }
  static bool sendAll(int fd, const std::string& data) {
    for (size_t sent = 0; sent < data.size();) {
      ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += size_t(n);
    }
    return true;
  }
  void serve() {
    int client = socket_.nextClient(thread_.stopFd(), kWaitMs);
    if (client < 0) return;
    int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    const std::string path = kttest::displaySocketPath(target_);
    strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (server >= 0 && connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      for (;;) {
        pollfd fds[] = {{thread_.stopFd(), POLLIN, 0}, {client, POLLIN, 0}, {server, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0 || fds[0].revents) break;
        char buf[1 << 16];
        ssize_t n = 0;
        if (fds[1].revents) {
          if ((n = read(client, buf, sizeof buf)) <= 0) break;
          fromClient_.append(buf, size_t(n));
          if (!sendAll(server, requests())) break;
        }
        if (fds[2].revents) {
          if ((n = read(server, buf, sizeof buf)) <= 0) break;
          fromServer_.append(buf, size_t(n));
          if (!sendAll(client, answers())) break;
        }
      }
    }
    if (server >= 0) close(server);
    close(client);
  }

  const std::string target_;
  kttest::SpareDisplaySocket socket_;
  std::string fromClient_, fromServer_;
  bool setUp_ = false, answeredSetUp_ = false;
  unsigned long sequence_ = 0, bigRequests_ = 0;
  xclient::StoppableThread thread_;
};

// A keeper that holds a large text on a private display whose owner has gone.
class ClipboardKeeperTransfers : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
    watcher_.reset(new ClipboardClient(server_.display()));
    ClipboardClient owner(server_.display());
    ASSERT_TRUE(owner.ok() && watcher_->ok());
    ASSERT_TRUE(owner.takeClipboard());
    Window given = watcher_->waitForOwnerOtherThan(None);
    keeper_.reset(new kttest::ChildProcess(keeperSpec(keeperDisplay(), given)));
    ASSERT_GT(keeper_->pid(), 0);
    ASSERT_TRUE(keeper_->writeInput(text_));
    keeper_->closeInput();
    ASSERT_EQ(keeper_->nextOutputLine(kWaitMs), kHeldLine);
    owner.close();
    ASSERT_NE(watcher_->waitForOwnerOtherThan(given), Window(None)) << "the keeper took nothing";
  }
  void TearDown() override {
    if (keeper_) keeper_->end(kWaitMs);
  }
  // The display the keeper connects to.
  virtual std::string keeperDisplay() { return server_.display(); }

  // A reader of its own connection; added to the test's readers.
  PartReader* reader() {
    readers_.emplace_back(new PartReader(server_.display()));
    EXPECT_TRUE(readers_.back()->ok());
    return readers_.back().get();
  }
  bool run(const std::function<bool()>& done, int waitMs = kWaitMs) {
    std::vector<PartReader*> all;
    for (const std::unique_ptr<PartReader>& r : readers_) all.push_back(r.get());
    return runReaders(all, done, waitMs);
  }
  void expectWhole(const Reading& r, const char* type = "UTF8_STRING") {
    EXPECT_TRUE(r.done && !r.refused);
    EXPECT_EQ(r.type, readers_[0]->atom(type));
    EXPECT_EQ(r.bytes.size(), text_.size());
    EXPECT_TRUE(r.bytes == text_) << "the text read differs from the one kept";
  }
  // Another client copies; the keeper has been told once the watcher sees it.
  void copyElsewhere() {
    Window keeper = watcher_->owner();
    ASSERT_TRUE(watcher_->takeClipboard());
    ASSERT_NE(watcher_->waitForOwnerOtherThan(keeper), Window(None));
  }

  kttest::PrivateXServer server_;
  const std::string text_ = partedText(kTextBytes);
  std::unique_ptr<ClipboardClient> watcher_;
  std::unique_ptr<kttest::ChildProcess> keeper_;
  std::vector<std::unique_ptr<PartReader>> readers_;
};

// Requests that never take a part (naming the root window, which never goes)
// and five readers at once: the keeper holds the text once, shared by its
// transfers, and the readers after the idle ones still get all of it.
TEST_F(ClipboardKeeperTransfers, MemoryStaysNearOneCopyOfTheText) {
  // At most one and a half copies, then two and a half at the peak, beside
  // what the keeper needs without a text.
  const size_t kBase = 16 * kMiB;
  const size_t kHeldAtMost = kTextBytes * 3 / 2 + kBase;
  const size_t kPeakAtMost = kTextBytes * 5 / 2 + kBase;
  PartReader* idle = reader();
  std::vector<Reading*> never;
  for (int i = 0; i < kNeverTaking; ++i)
    never.push_back(
        idle->ask("UTF8_STRING", "NEVER_TAKEN_" + std::to_string(i), SIZE_MAX, idle->root()));
  ASSERT_TRUE(run([&] {
    for (Reading* r : never)
      if (!r->written) return false;
    return true;
  })) << "the keeper did not answer every request";
#ifndef __SANITIZE_ADDRESS__
  EXPECT_LE(statusBytes(keeper_->pid(), "VmRSS:"), kHeldAtMost);
#endif
  std::vector<Reading*> honest;
  for (int i = 0; i < kAtOnce; ++i)
    honest.push_back(reader()->ask(i == 0 ? "STRING" : "UTF8_STRING", "READ"));
  ASSERT_TRUE(run([&] {
    for (Reading* r : honest)
      if (!r->done) return false;
    return true;
  })) << "the readers did not all get to the end";
  for (size_t i = 0; i < honest.size(); ++i) {
    SCOPED_TRACE(i);
    expectWhole(*honest[i], i == 0 ? "STRING" : "UTF8_STRING");
  }
#ifndef __SANITIZE_ADDRESS__
  EXPECT_LE(statusBytes(keeper_->pid(), "VmHWM:"), kPeakAtMost);
  EXPECT_LE(statusBytes(keeper_->pid(), "VmRSS:"), kHeldAtMost);
#endif
  PartReader* next = reader();
  Reading* last = next->ask("UTF8_STRING", "READ");
  ASSERT_TRUE(run([&] { return last->done; }));
  expectWhole(*last);
}

// Another client copies while readers are halfway: each gets the whole text
// it asked for, and the keeper ends after them, also when one of them never
// takes a part (that one is given up after a while).
TEST_F(ClipboardKeeperTransfers, ReadersHalfwayThroughANewCopyGetTheWholeText) {
  PartReader* announced = reader();
  PartReader* onePart = reader();
  Reading* afterAnnouncement = announced->ask("UTF8_STRING", "READ", 0);
  Reading* afterOnePart = onePart->ask("UTF8_STRING", "READ", 1);
  Reading* never = announced->ask("UTF8_STRING", "NEVER_TAKEN", SIZE_MAX, announced->root());
  ASSERT_TRUE(
      run([&] { return afterAnnouncement->waiting && afterOnePart->waiting && never->written; }));
  copyElsewhere();
  announced->resume(afterAnnouncement);
  onePart->resume(afterOnePart);
  ASSERT_TRUE(run([&] { return afterAnnouncement->done && afterOnePart->done; }))
      << "a reader was left waiting";
  expectWhole(*afterAnnouncement);
  expectWhole(*afterOnePart);
  EXPECT_TRUE(keeper_->waitForExit(kWaitMs)) << "the keeper should end after its transfers";
}

// A reader that asks anew into the property of a transfer under way gets the
// answer it asked for there, and no part of the old transfer follows it; two
// transfers to one window each run to their end.
TEST_F(ClipboardKeeperTransfers, EachAnswerIsTheOneAskedForInItsProperty) {
  struct Case {
    const char* target;
    const char* type;
  } cases[] = {{"TARGETS", "ATOM"}, {"TIMESTAMP", "INTEGER"}, {"UTF8_STRING", "UTF8_STRING"}};
  PartReader* r = reader();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Stopped with its second part there, not taken.
    Reading* old = r->ask("UTF8_STRING", "REUSED", 1);
    ASSERT_TRUE(run([&] { return old->waiting; }));
    Reading* anew = r->ask(c.target, "REUSED");
    ASSERT_TRUE(run([&] { return anew->done; }));
    EXPECT_EQ(anew->type, r->atom(c.type));
    if (std::string(c.target) == "UTF8_STRING") expectWhole(*anew);
    // An answer elsewhere, after what the old transfer would send there.
    Reading* after = r->ask("TIMESTAMP", "AFTER");
    ASSERT_TRUE(run([&] { return after->done; }));
    EXPECT_EQ(anew->strays, 0u) << "a part of the old transfer followed the answer";
  }
  Reading* first = r->ask("UTF8_STRING", "FIRST");
  Reading* second = r->ask("UTF8_STRING", "SECOND", 0);
  ASSERT_TRUE(run([&] { return first->done && second->waiting; }));
  r->resume(second);
  ASSERT_TRUE(run([&] { return second->done; })) << "the end of one transfer stopped the other";
  expectWhole(*first);
  expectWhole(*second);
}

// The same server reached as one without BIG-REQUESTS: each part of a
// transfer fits the one request it is sent with, in UTF-8 and in Latin-1.
class ClipboardKeeperWithoutBigRequests : public ClipboardKeeperTransfers {
protected:
  std::string keeperDisplay() override {
    relay_.reset(new DisplayWithoutBigRequests(server_.display()));
    return relay_->display();
  }
  std::unique_ptr<DisplayWithoutBigRequests> relay_;
};

TEST_F(ClipboardKeeperWithoutBigRequests, ServesEachPartInOneRequest) {
  for (const char* target : {"UTF8_STRING", "STRING"}) {
    SCOPED_TRACE(target);
    Reading* r = reader()->ask(target, "READ");
    ASSERT_TRUE(run([&] { return r->done; })) << "a part never came";
    expectWhole(*r, target);
  }
}

}  // namespace
}  // namespace wyxtest
