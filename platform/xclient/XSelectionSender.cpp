/*
 * Writes selection values into the requestors' properties: whole when one request can carry them,
 * otherwise as an ICCCM INCR transfer. put records such a transfer and announces it; each deletion
 * of the property by the requestor then reaches handle, which sends the next part, until an empty
 * part ends it. The owner of the connection must pass its events to handle and call expire again
 * by the time it returns, or transfers stall or outlive an idle requestor.
 */
#include "xclient/XSelectionSender.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "xclient/Clock.h"

namespace xclient {

namespace {

const int kFormat8 = 8, kFormat32 = 32;
// Room for the request's own header within the server's largest request.
const long kRequestHeaderBytes = 64;
const long kBytesPerUnit = 4;
// A part of a transfer in parts: large enough that a transfer of megabytes
// takes few round trips, and never more than one request carries.
const size_t kPartBytes = 256 << 10;

}  // namespace

XSelectionSender::XSelectionSender(Display* display)
    : display_(display), incremental_(XInternAtom(display, "INCR", False)) {
  long largest = XExtendedMaxRequestSize(display);
  // The extended size is 0 when the server lacks big requests; the core limit holds then.
  if (largest == 0) largest = XMaxRequestSize(display);
  // Sizes come in 4-byte units: 65535 units give 65535 * 4 - 64 = 262076 bytes, which is below
  // kPartBytes and so becomes the part size too.
  whole_ = size_t(largest * kBytesPerUnit - kRequestHeaderBytes);
  partBytes_ = std::min(kPartBytes, whole_);
}

void XSelectionSender::forget(unsigned long requestor, unsigned long property) {
  // Events are given up only when a transfer was dropped, so other windows cost no request.
  if (drop([&](const Transfer& t) { return t.requestor == requestor && t.property == property; }))
    unwatch(requestor);
}

void XSelectionSender::put(unsigned long requestor, unsigned long property, unsigned long type,
                           const std::string& bytes) {
  // Only a transfer in parts needs a copy of its own.
  if (bytes.size() <= whole_) {
    forget(requestor, property);
    return putWhole(requestor, property, type, bytes);
  }
  Value value;
  value.bytes = std::make_shared<const std::string>(bytes);
  value.size = bytes.size();
  put(requestor, property, type, value);
}

void XSelectionSender::put(unsigned long requestor, unsigned long property, unsigned long type,
                           const Value& value) {
  forget(requestor, property);
  if (value.size <= whole_) {
    if (!value.convert) return putWhole(requestor, property, type, *value.bytes);
    std::string converted;
    size_t at = 0;
    value.convert(*value.bytes, &at, value.size, &converted);
    return putWhole(requestor, property, type, converted);
  }
  if (transfers_.size() >= kMaxTransfers) {
    // The transfer that has gone longest without taking a part makes room for the new one.
    auto longest = std::min_element(
        transfers_.begin(), transfers_.end(),
        [](const Transfer& a, const Transfer& b) { return a.lastTaken < b.lastTaken; });
    // Copied before the erase, which ends the iterator. unwatch must come after it, or it would
    // find this very transfer and keep the events.
    unsigned long waiting = longest->requestor;
    transfers_.erase(longest);
    unwatch(waiting);
  }
  // The requestor's deletion of the property asks for each part; its end
  // drops the transfer.
  XSelectInput(display_, requestor, PropertyChangeMask | StructureNotifyMask);
  // A long, because Xlib reads format 32 data as longs.
  long size = long(value.size);
  XChangeProperty(display_, requestor, property, incremental_, kFormat32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&size), 1);
  // The idle time runs from the announcement, so a requestor that never deletes the property
  // expires as well.
  transfers_.push_back({requestor, property, type, value, 0, nowMs()});
}

bool XSelectionSender::handle(const XEvent& event) {
  if (event.type == DestroyNotify) {
    Window gone = event.xdestroywindow.window;
    // No unwatch here: the window is gone, and selecting its events would be an X error.
    return drop([&](const Transfer& t) { return t.requestor == gone; });
  }
  // The parts written here cause PropertyNotify too, but with the state PropertyNewValue; only a
  // deletion asks for more.
  if (event.type != PropertyNotify || event.xproperty.state != PropertyDelete) return false;
  for (size_t i = 0; i < transfers_.size(); ++i) {
    Transfer& t = transfers_[i];
    if (t.requestor != event.xproperty.window || t.property != event.xproperty.atom) continue;
    // Read before sendPart moves t.at on, so the empty part gets a deletion of its own. With parts
    // of 262076, 600000 unconverted bytes go as 262076, 262076, 75848 and, at the fourth deletion,
    // 0.
    bool last = t.at == t.value.bytes->size();
    sendPart(t);
    if (last) {
      // Copied, since t refers into the vector that the erase changes.
      unsigned long requestor = t.requestor;
      transfers_.erase(transfers_.begin() + long(i));
      unwatch(requestor);
    }
    XFlush(display_);
    return true;
  }
  return false;
}

void XSelectionSender::putWhole(unsigned long requestor, unsigned long property, unsigned long type,
                                const std::string& bytes) {
  XChangeProperty(display_, requestor, property, type, kFormat8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
}

double XSelectionSender::expire(double now) {
  // Gathered during the drop and unwatched after it, because unwatch looks at the transfers that
  // remain.
  std::vector<unsigned long> ended;
  drop([&](const Transfer& t) {
    bool over = now - t.lastTaken >= kIdleMs;
    if (over) ended.push_back(t.requestor);
    return over;
  });
  for (unsigned long requestor : ended) unwatch(requestor);
  if (!ended.empty()) XFlush(display_);
  double due = 0;
  // The earliest end among the open transfers, or 0 when there is none.
  for (const Transfer& t : transfers_)
    if (due == 0 || t.lastTaken + kIdleMs < due) due = t.lastTaken + kIdleMs;
  return due;
}

bool XSelectionSender::drop(const std::function<bool(const Transfer&)>& which) {
  size_t before = transfers_.size();
  transfers_.erase(std::remove_if(transfers_.begin(), transfers_.end(), which), transfers_.end());
  return transfers_.size() != before;
}

void XSelectionSender::unwatch(unsigned long requestor) {
  // Another transfer to the same window still needs its events.
  for (const Transfer& t : transfers_)
    if (t.requestor == requestor) return;
  XSelectInput(display_, requestor, NoEventMask);
}

// The next part; once all is sent, the empty one that ends the transfer.
void XSelectionSender::sendPart(Transfer& t) {
  const std::string& bytes = *t.value.bytes;
  const char* data = bytes.data() + t.at;
  size_t part = std::min(partBytes_, bytes.size() - t.at);
  if (t.value.convert) {
    part_.clear();
    // convert is given t.at to move on itself, so only the other branch adds to it; the size
    // written is that of the converted bytes.
    t.value.convert(bytes, &t.at, partBytes_, &part_);
    data = part_.data();
    part = part_.size();
  } else {
    t.at += part;
  }
  XChangeProperty(display_, t.requestor, t.property, t.type, kFormat8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data), int(part));
  // Each part starts the idle time again, so a long transfer lasts as long as its requestor keeps
  // taking parts.
  t.lastTaken = nowMs();
}

}  // namespace xclient
