#include "XPendingList.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/XKeyModel.h"
#include "xclient/Clock.h"

namespace platform {

namespace {

// An entry's items: its id, its time and its first key's time.
const int kEntryItems = 3;
// How far two processes' readings of the server's clock may differ. A process
// writes no time further ahead than the model's bounds (a program handles what it
// was sent within kAnswerMs, and reads the key map for its first key
// within kFirstKeyMs): an entry further ahead than that and this is none of
// theirs, and no wait is made on it.
const double kClockSkewMs = 1000;

}  // namespace

XPendingList::XPendingList(Display* display, Atom property, const XServerClock& clock, Ids ids)
    : display_(display),
      root_(DefaultRootWindow(display)),
      property_(property),
      clock_(clock),
      ids_(ids) {}

XPendingList::Entries XPendingList::read() const {
  Entries entries;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const double now = xclient::nowMs();
  const double slack = clock_.slack();
  if (XGetWindowProperty(display_, root_, property_, 0, LONG_MAX, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const long* items = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i + kEntryItems <= count; i += kEntryItems) {
      Entry e;
      e.until = clock_.localTime(uint32_t(items[i + 1])) + slack;
      if (items[i + 2]) e.firstUntil = clock_.localTime(uint32_t(items[i + 2])) + slack;
      if (e.until > now + keymodel::kAnswerMs + kClockSkewMs ||
          e.firstUntil > now + keymodel::kFirstKeyMs + kClockSkewMs)
        continue;
      if (e.firstUntil <= now) e.firstUntil = 0;
      if (!(e.until > now || e.firstUntil)) continue;
      // A window that went, or another that X gave its id since, has no backlog.
      if (ids_ == Ids::Windows && !marked(Window(items[i]))) continue;
      entries[items[i]] = e;
    }
  }
  if (data) XFree(data);
  return entries;
}

void XPendingList::write(const Entries& entries) const {
  const double slack = clock_.slack();
  std::vector<long> items;
  for (const auto& e : entries) {
    items.push_back(e.first);
    items.push_back(long(clock_.serverTime(e.second.until + slack)));
    // 0 means none: a time that rounds to it is taken as the next.
    items.push_back(e.second.firstUntil ? long(std::max<uint32_t>(
                                              1, clock_.serverTime(e.second.firstUntil + slack)))
                                        : 0);
  }
  XChangeProperty(display_, root_, property_, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()), int(items.size()));
}

void XPendingList::mark(Window window) const {
  XChangeProperty(display_, window, property_, XA_CARDINAL, 32, PropModeReplace, nullptr, 0);
}

bool XPendingList::marked(Window window) const {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display_, window, property_, 0, 0, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data) == Success &&
                     type != None;
  if (data) XFree(data);
  return found;
}

}  // namespace platform
