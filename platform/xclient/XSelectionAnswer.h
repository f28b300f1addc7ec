// Answering a request for a selection this client owns, as ICCCM asks: one
// SelectionNotify to the requestor, naming the property written or none.
#ifndef XCLIENT_XSELECTIONANSWER_H
#define XCLIENT_XSELECTIONANSWER_H

#include <X11/Xlib.h>

namespace xclient {

// Tells request's requestor that its value is in property (0: refused). Not
// flushed: the caller sends it with what else it has to say.
void answerSelectionRequest(Display* display, const XSelectionRequestEvent& request,
                            unsigned long property);

}  // namespace xclient

#endif
