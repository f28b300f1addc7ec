// A selection offered for one question: each client that asks for its text is
// answered with its own window's id behind a token of this offer's, so that a
// program learns which window another program of its own (its pasteboard
// server) reads selections through, whatever the transport and host of either.
#ifndef XCLIENT_XSELECTIONECHO_H
#define XCLIENT_XSELECTIONECHO_H

#include <string>
#include <thread>

struct _XDisplay;
union _XEvent;

namespace xclient {

class XSelectionEcho {
public:
  // Takes selection on a connection of its own to the display ($DISPLAY) and
  // answers on a thread of its own until it goes, when the selection is given up.
  explicit XSelectionEcho(const char* selection);
  ~XSelectionEcho();
  XSelectionEcho(const XSelectionEcho&) = delete;
  XSelectionEcho& operator=(const XSelectionEcho&) = delete;

  bool offered() const { return thread_.joinable(); }
  // The window that was answered text by this offer; 0 when text is no answer of it.
  unsigned long requestor(const std::string& text) const;

private:
  void serve();
  void answer(const _XEvent& request);

  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0, selection_ = 0, targets_ = 0, utf8_ = 0;
  std::string token_;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace xclient

#endif
