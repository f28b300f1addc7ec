// Giving a selection's value to its requestor as ICCCM asks, of any size: whole
// when one request of the server's holds it, otherwise in parts (INCR), each
// sent once the requestor has deleted the one before, for the selection owners
// of the product and its tests. The transfers share the value they send.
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
  // Converts bytes from *at on into part, of at most limit bytes, and moves *at
  // past what it took: for a value given in another encoding than it is held.
  typedef std::function<void(const std::string& bytes, size_t* at, size_t limit, std::string* part)>
      Convert;
  // What one transfer sends: bytes (shared, never changed), as they are or through
  // convert, size bytes in all.
  struct Value {
    std::shared_ptr<const std::string> bytes;
    size_t size = 0;
    Convert convert;
  };

  // At most this many transfers in parts at once: a new one ends the one whose
  // requestor has waited longest.
  static const size_t kMaxTransfers = 16;
  // A transfer whose requestor takes no part for so long is ended.
  static const int kIdleMs = 10000;

  // display: the owner's connection, whose events pass through handle.
  explicit XSelectionSender(_XDisplay* display);
  XSelectionSender(const XSelectionSender&) = delete;
  XSelectionSender& operator=(const XSelectionSender&) = delete;

  // Ends the transfer into property of requestor, if any: before any other
  // answer is written there, so that no part of it lands in a later value.
  void forget(unsigned long requestor, unsigned long property);
  // Writes value (format 8, of type) into property of requestor, or there the
  // start of a transfer in parts; the answer to the request is the caller's.
  void put(unsigned long requestor, unsigned long property, unsigned long type, const Value& value);
  void put(unsigned long requestor, unsigned long property, unsigned long type,
           const std::string& bytes);
  // An event of the owner's connection: the next part once the requestor has
  // taken the one before; a requestor gone ends its transfer. Whether the
  // event was a transfer's.
  bool handle(const _XEvent& event);
  // Ends the transfers idle since kIdleMs before now (nowMs); when the next
  // one will be due then (a nowMs), or 0 with none under way.
  double expire(double now);
  bool idle() const { return transfers_.empty(); }

  // What one request of the server's carries at most, in bytes of value.
  size_t wholeBytes() const { return whole_; }

private:
  struct Transfer {
    unsigned long requestor, property, type;
    Value value;
    size_t at;         // in value.bytes
    double lastTaken;  // when the requestor last took a part (nowMs)
  };
  void putWhole(unsigned long requestor, unsigned long property, unsigned long type,
                const std::string& bytes);
  void sendPart(Transfer& transfer);
  // Ends the transfers which names; whether there were any.
  bool drop(const std::function<bool(const Transfer&)>& which);
  // Stops watching a requestor that no transfer serves any more.
  void unwatch(unsigned long requestor);

  _XDisplay* display_;
  unsigned long incremental_;
  size_t whole_, partBytes_;
  std::vector<Transfer> transfers_;
  std::string part_;  // a converted part, reused
};

}  // namespace xclient

#endif
