// Reading an X selection's value from its owner, a value sent in parts (INCR)
// included: for the programs that keep, test or hand over the clipboard.
#ifndef XCLIENT_XSELECTIONVALUE_H
#define XCLIENT_XSELECTIONVALUE_H

#include <string>

struct _XDisplay;

namespace xclient {

struct XSelectionValue {
  unsigned long type = 0;  // an atom
  int format = 0;          // 8, 16 or 32
  std::string bytes;       // as Xlib gives them: format 32 items a long each
};

// Asks selection's owner for target, into property of window, and reads the
// answer before deadline (nowMs). window must select PropertyChangeMask: the
// parts of an answer in parts are told by changes of the property. time: the
// event that asked for it, as the owner checks. False when the owner refuses,
// has not answered all by the deadline, or sends another type in parts.
bool readSelection(_XDisplay* display, unsigned long window, unsigned long selection,
                   unsigned long target, unsigned long property, unsigned long time,
                   double deadline, XSelectionValue* value);

}  // namespace xclient

#endif
