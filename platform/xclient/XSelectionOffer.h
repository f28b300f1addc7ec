// A selection offered as text for as long as the offer lasts, answered on a
// thread of its own: for a program that must answer while it waits on another
// program that reads the selection (its pasteboard server, or one pasting).
#ifndef XCLIENT_XSELECTIONOFFER_H
#define XCLIENT_XSELECTIONOFFER_H

#include <functional>
#include <string>

#include "xclient/StoppableThread.h"

struct _XDisplay;
union _XEvent;

namespace xclient {

class XSelectionOffer {
public:
  // The text for a reader, given its window.
  typedef std::function<std::string(unsigned long requestor)> Text;

  // Takes selection on a connection of its own to display (null: $DISPLAY) and
  // answers TARGETS and UTF8_STRING (STRING too for a text all ASCII) until the
  // offer goes, when the selection goes with it.
  XSelectionOffer(const char* display, const char* selection, const Text& text);
  ~XSelectionOffer();
  XSelectionOffer(const XSelectionOffer&) = delete;
  XSelectionOffer& operator=(const XSelectionOffer&) = delete;

  bool offered() const { return thread_.running(); }

private:
  void serve();
  void answer(const _XEvent& request);

  Text text_;
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0, selection_ = 0, targets_ = 0, utf8_ = 0;
  StoppableThread thread_;
};

}  // namespace xclient

#endif
