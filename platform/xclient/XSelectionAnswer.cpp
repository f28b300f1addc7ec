/*
 * Builds the SelectionNotify from the request's own fields, so that the requestor can match the
 * answer to what it asked.
 */
#include "xclient/XSelectionAnswer.h"

#include <X11/Xlib.h>

namespace xclient {

void answerSelectionRequest(Display* display, const XSelectionRequestEvent& request,
                            unsigned long property) {
  XEvent reply = {};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  // With no event mask, the server sends the event to the client that created the window.
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
}

}  // namespace xclient
