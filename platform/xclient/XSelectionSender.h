// Giving a selection's value to its requestor as ICCCM asks, of any size: whole
// when one request of the server's holds it, otherwise in parts (INCR), each
// sent once the requestor has deleted the one before, for the selection owners
// of the product and its tests.
#ifndef XCLIENT_XSELECTIONSENDER_H
#define XCLIENT_XSELECTIONSENDER_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace xclient {

class XSelectionSender {
public:
  // display: the owner's connection, whose events pass through handle.
  explicit XSelectionSender(_XDisplay* display);
  XSelectionSender(const XSelectionSender&) = delete;
  XSelectionSender& operator=(const XSelectionSender&) = delete;

  // Writes bytes (format 8, of type) into property of requestor, or there the
  // start of a transfer in parts; the answer to the request is the caller's.
  void put(unsigned long requestor, unsigned long property, unsigned long type,
           const std::string& bytes);
  // An event of the owner's connection: the next part once the requestor has
  // taken the one before; a requestor gone ends its transfer. Whether the
  // event was a transfer's.
  bool handle(const _XEvent& event);

  // What one request of the server's carries at most, in bytes of value.
  size_t wholeBytes() const { return whole_; }

private:
  struct Transfer {
    unsigned long requestor, property, type;
    std::shared_ptr<const std::string> bytes;
    size_t sent;
  };
  void sendPart(Transfer& transfer);
  // Ends the transfers which names; whether there were any.
  bool drop(const std::function<bool(const Transfer&)>& which);

  _XDisplay* display_;
  unsigned long incremental_;
  size_t whole_;
  std::vector<Transfer> transfers_;
};

}  // namespace xclient

#endif
