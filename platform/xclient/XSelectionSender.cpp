#include "xclient/XSelectionSender.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace xclient {

namespace {

const int kFormat8 = 8, kFormat32 = 32;
// Room for the request's own header within the server's largest request.
const long kRequestHeaderBytes = 64;
const long kBytesPerUnit = 4;
// A part of a transfer in parts: far below any server's largest request, and
// large enough that a transfer of megabytes takes few round trips.
const size_t kPartBytes = 256 << 10;

}  // namespace

XSelectionSender::XSelectionSender(Display* display)
    : display_(display), incremental_(XInternAtom(display, "INCR", False)) {
  long largest = XExtendedMaxRequestSize(display);
  if (largest == 0) largest = XMaxRequestSize(display);
  whole_ = size_t(largest * kBytesPerUnit - kRequestHeaderBytes);
}

void XSelectionSender::put(unsigned long requestor, unsigned long property, unsigned long type,
                           const std::string& bytes) {
  if (bytes.size() <= whole_) {
    XChangeProperty(display_, requestor, property, type, kFormat8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    return;
  }
  drop([&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
  // The requestor's deletion of the property asks for each part; its end
  // drops the transfer.
  XSelectInput(display_, requestor, PropertyChangeMask | StructureNotifyMask);
  long size = long(bytes.size());
  XChangeProperty(display_, requestor, property, incremental_, kFormat32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&size), 1);
  transfers_.push_back({requestor, property, type, std::make_shared<const std::string>(bytes), 0});
}

bool XSelectionSender::handle(const XEvent& event) {
  if (event.type == DestroyNotify) {
    Window gone = event.xdestroywindow.window;
    return drop([&](const Transfer& t) { return t.requestor == gone; });
  }
  if (event.type != PropertyNotify || event.xproperty.state != PropertyDelete) return false;
  for (size_t i = 0; i < transfers_.size(); ++i) {
    Transfer& t = transfers_[i];
    if (t.requestor != event.xproperty.window || t.property != event.xproperty.atom) continue;
    bool last = t.sent == t.bytes->size();
    sendPart(t);
    if (last) {
      XSelectInput(display_, t.requestor, NoEventMask);
      transfers_.erase(transfers_.begin() + long(i));
    }
    XFlush(display_);
    return true;
  }
  return false;
}

bool XSelectionSender::drop(const std::function<bool(const Transfer&)>& which) {
  size_t before = transfers_.size();
  transfers_.erase(std::remove_if(transfers_.begin(), transfers_.end(), which), transfers_.end());
  return transfers_.size() != before;
}

// The next part; once all is sent, the empty one that ends the transfer.
void XSelectionSender::sendPart(Transfer& t) {
  size_t part = std::min(kPartBytes, t.bytes->size() - t.sent);
  XChangeProperty(display_, t.requestor, t.property, t.type, kFormat8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(t.bytes->data() + t.sent), int(part));
  t.sent += part;
}

}  // namespace xclient
