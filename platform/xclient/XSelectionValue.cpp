#include "xclient/XSelectionValue.h"

#include <X11/Xlib.h>

#include <climits>

#include "xclient/XWait.h"

namespace xclient {

namespace {

const long kWholeProperty = LONG_MAX / 4;
const int kBitsPerByte = 8;

// Takes the property's value off window (deleting it, which asks an owner
// sending in parts for the next one).
bool takeProperty(Display* display, Window window, Atom property, XSelectionValue* value,
                  bool append) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, kWholeProperty, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) != Success)
    return false;
  // Xlib hands each item of format 32 over as a long.
  size_t itemBytes = format == 32 ? sizeof(long) : size_t(format / kBitsPerByte);
  std::string bytes = data ? std::string(reinterpret_cast<char*>(data), count * itemBytes) : "";
  if (data) XFree(data);
  if (append) {
    value->bytes += bytes;
  } else {
    value->bytes = bytes;
  }
  value->type = type;
  value->format = format;
  return true;
}

}  // namespace

bool readSelection(Display* display, unsigned long window, unsigned long selection,
                   unsigned long target, unsigned long property, unsigned long time,
                   double deadline, XSelectionValue* value) {
  XConvertSelection(display, selection, target, property, window, time);
  XEvent event;
  do {
    if (!waitForWindowEvent(display, window, SelectionNotify, deadline, &event)) return false;
  } while (event.xselection.selection != selection || event.xselection.target != target);
  if (event.xselection.property == None) return false;
  // Changes of the property from here on tell of the parts of an answer in parts.
  XEvent earlier;
  while (XCheckTypedWindowEvent(display, window, PropertyNotify, &earlier)) {
  }
  if (!takeProperty(display, window, property, value, false)) return false;
  Atom incremental = XInternAtom(display, "INCR", False);
  if (value->type != incremental) return true;
  // Each part is a new value of the property, the last one empty.
  value->bytes.clear();
  value->type = None;
  for (;;) {
    bool part = false;
    while (!part) {
      if (!waitForWindowEvent(display, window, PropertyNotify, deadline, &event)) return false;
      part = event.xproperty.atom == property && event.xproperty.state == PropertyNewValue;
    }
    size_t before = value->bytes.size();
    if (!takeProperty(display, window, property, value, true)) return false;
    if (value->bytes.size() == before) return value->type != None;
  }
}

}  // namespace xclient
