// The X display under the application object, seen through Xlib where GNUstep
// says too little: a process that loses it ends with a line of its own.
#ifndef UI_XDISPLAY_H
#define UI_XDISPLAY_H

namespace ui {

// From now on a lost connection to any X display ends the process with status 1
// (a terminate signal's status once one came) after an error line that names
// the display.
void endWhenXDisplayLost();

}  // namespace ui

#endif
