// The X display that the application object connects to: a process that has
// none, or loses it, ends with a line of its own.
#ifndef UI_MAC_DISPLAYCONNECTION_H
#define UI_MAC_DISPLAYCONNECTION_H

#import <objc/objc.h>

namespace ui {

// The shared application object, connected to the display; throws
// plat::Exception naming the display when it cannot be opened.
id connectApplication(Class appClass);
// From now on a lost connection to any X display ends the process with status 1
// after an error line that names the display.
void endWhenDisplayLost();

}  // namespace ui

#endif
