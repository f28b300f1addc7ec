// A selection offered as text for as long as the offer lasts, answered on a
// thread of its own: for a program that must answer while it waits on another
// program that reads the selection (its pasteboard server, or one pasting).
#ifndef XCLIENT_XSELECTIONOFFER_H
#define XCLIENT_XSELECTIONOFFER_H

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "xclient/StoppableThread.h"

struct _XDisplay;
union _XEvent;

namespace xclient {

class XSelectionSender;

class XSelectionOffer {
public:
  // The text for a reader, given its window.
  typedef std::function<std::string(unsigned long requestor)> Text;

  // Takes selection on a connection of its own to display (null: $DISPLAY),
  // opened before deadline (nowMs), and answers TARGETS and UTF8_STRING (STRING
  // too for a text all ASCII), a text of any size, until the offer goes, when
  // the selection goes with it.
  XSelectionOffer(const char* display, const char* selection, const Text& text, double deadline);
  ~XSelectionOffer();
  XSelectionOffer(const XSelectionOffer&) = delete;
  XSelectionOffer& operator=(const XSelectionOffer&) = delete;

  bool offered() const { return thread_.running(); }
  // The window that owns the selection for the offer.
  unsigned long window() const { return window_; }
  // The windows answered so far, each once, in the order they first asked.
  std::vector<unsigned long> readers() const;

private:
  void serve();
  void answer(const _XEvent& request);
  // Writes the value a request of the selection asks for: the property it is
  // in, or 0 when it is refused.
  unsigned long give(const _XEvent& request);

  Text text_;
  _XDisplay* display_ = nullptr;
  std::unique_ptr<XSelectionSender> sender_;
  mutable std::mutex mutex_;  // readers_, which the serving thread adds to
  std::vector<unsigned long> readers_;
  unsigned long window_ = 0, selection_ = 0, targets_ = 0, utf8_ = 0;
  StoppableThread thread_;
};

}  // namespace xclient

#endif
