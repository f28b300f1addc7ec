// The application object's connection to the X display: a process that has
// none ends with a line of its own.
#ifndef UI_MAC_DISPLAYCONNECTION_H
#define UI_MAC_DISPLAYCONNECTION_H

#import <objc/objc.h>

namespace ui {

// The shared application object, connected to the display; throws
// plat::Exception naming the display when it cannot be opened.
id connectApplication(Class appClass);

}  // namespace ui

#endif
