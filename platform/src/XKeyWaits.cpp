/*
 * Waits for programs to handle their key presses, all through one loop that reads the display's
 * events and tests a condition until a deadline. Pings go out before the loop starts, and their
 * answers count only once events are read. A signal handler raises a shared count; a call notes it
 * at its start, and a later difference ends its interruptible waits.
 */
#include "XKeyWaits.h"

#include <algorithm>
#include <csignal>

#include "xclient/Clock.h"
#include "xclient/XWait.h"

namespace platform {

using xclient::nowMs;

namespace {

const int kPollMs = 10;

// Counted by a signal handler: the program is ending, and a wait in progress ends.
volatile std::sig_atomic_t interruptions = 0;

}  // namespace

XKeyWaits::XKeyWaits(Display* display, XKeyReceivers& receivers, const XPendingList& backlog)
    : display_(display), receivers_(receivers), backlog_(backlog) {}

void XKeyWaits::interrupt() { interruptions = interruptions + 1; }

void XKeyWaits::beginCall() { callBegan_ = interruptions; }

bool XKeyWaits::interrupted() const { return interruptions != callBegan_; }

// Returns the function set before, so that a caller can put it back.
keymodel::WhileWaiting XKeyWaits::setWhileWaiting(keymodel::WhileWaiting run) {
  std::swap(run, whileWaiting_);
  return run;
}

void XKeyWaits::readEvents() {
  receivers_.readEvents();
  // With no function set, the changes stay with the receivers for a later take.
  if (!onMapChange_) return;
  const std::vector<XKeyReceivers::MapChange> changes = receivers_.takeMapChanges();
  if (!changes.empty()) onMapChange_(changes);
}

bool XKeyWaits::until(double deadline, const std::function<bool()>& done, bool interruptible) {
  const keymodel::WhileWaiting run = whileWaiting_;
  bool held = false;
  xclient::waitOnDisplay(
      display_, deadline,
      [&] {
        readEvents();
        // Tested before the interruption, so a condition that already holds is reported as held
        // even when a signal came.
        if ((held = done())) return true;
        if (interruptible && interrupted()) return true;
        if (run && nowMs() < deadline) run();
        return false;
      },
      kPollMs);
  return held;
}

void XKeyWaits::handled(const ReceiverPtr& r, unsigned long press, double handledBy,
                        unsigned long upTo) {
  receivers_.readEvents();
  if (receivers_.settled(*r, press)) return;
  // This process answers only while it reads its events as it waits.
  bool answers = r->kind == Kind::Own ? whileWaiting_ != nullptr : r->kind == Kind::Pings;
  // The record as it stands: it may say sooner than when it was read.
  if (!answers) {
    // The backlog can only shorten the wait: with handledBy at 500 and an entry until 300, it ends
    // at 300.
    const XPendingList::Entries backlog = backlog_.read();
    auto known = backlog.find(long(r->window));
    if (known != backlog.end()) handledBy = std::min(handledBy, known->second.until);
  }
  double deadline = answers ? nowMs() + keymodel::kAnswerMs : handledBy;
  if (deadline <= nowMs()) return;
  // Sent even when no answer is counted on: one that comes settles the press before the deadline.
  receivers_.pingBehind(r, upTo);
  bool held = until(deadline, [&] { return receivers_.settled(*r, press); });
  // Later waits on a silent program go by handledBy instead of kAnswerMs. An interrupted wait
  // proves nothing, so the kind stays.
  if (!held && !interrupted() && r->kind == Kind::Pings) r->kind = Kind::Silent;
}

void XKeyWaits::lastPresses(const std::vector<XKeyClaims::Binding>& bindings, unsigned long upTo) {
  whileWaiting_ = nullptr;
  receivers_.readEvents();
  const double start = nowMs();
  struct Awaited {
    ReceiverPtr receiver;
    unsigned long press;
    double handledBy;
  };
  std::vector<Awaited> awaited;
  std::vector<ReceiverPtr> pinged;
  for (const XKeyClaims::Binding& b : bindings) {
    const ReceiverPtr& r = b.receiver;
    if (!r || r->kind == Kind::Own || receivers_.settled(*r, b.lastPress)) continue;
    awaited.push_back({r, b.lastPress, b.handledBy});
    // One ping up to upTo covers the program's presses on all its bindings.
    if (std::find(pinged.begin(), pinged.end(), r) != pinged.end()) continue;
    receivers_.pingBehind(r, upTo);
    pinged.push_back(r);
  }
  until(
      start + keymodel::kGiveBackMs,
      [&] {
        const double now = nowMs();
        for (const Awaited& a : awaited) {
          const Receiver& r = *a.receiver;
          if (receivers_.settled(r, a.press)) continue;
          // Each answer moves the limit on: with start 1000 and an answer at 1200, it is 1200 plus
          // the gap.
          double readUntil = r.kind == Kind::Pings
                                 ? std::max(start, r.answeredAt) + keymodel::kExitReadingGapMs
                                 : std::min(start + keymodel::kExitUnansweredMs, a.handledBy);
          if (now < readUntil) return false;
        }
        return true;
      },
      false);
}

}  // namespace platform
