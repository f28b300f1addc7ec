// The process behind an X window, as the server knows its clients (the
// X-Resource extension's client ids, from its version 1.2 on).
#ifndef XCLIENT_XWINDOWPROCESS_H
#define XCLIENT_XWINDOWPROCESS_H

struct _XDisplay;

namespace xclient {

class XWindowProcess {
public:
  // Asks once whether the display's server tells.
  explicit XWindowProcess(_XDisplay* display);

  bool known() const { return known_; }
  // The process that made window's client; 0 when the server does not tell, the
  // window is gone, or its client is on another machine.
  int of(unsigned long window) const;

private:
  _XDisplay* display_;
  bool known_ = false;
};

}  // namespace xclient

#endif
