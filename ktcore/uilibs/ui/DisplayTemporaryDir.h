// GNUstep's temporary directory, one for each X display. GNUstep's pasteboard
// server registers under a fixed name in that directory and serves the display
// of the program that started it: one directory for the programs of two displays
// (one user's desktop and remote session) would give both displays one clipboard.
#ifndef UI_DISPLAYTEMPORARYDIR_H
#define UI_DISPLAYTEMPORARYDIR_H

#include <string>

namespace ui {

// The name of display's directory (a DISPLAY value): the screen left out, since
// the screens of a display share its clipboard, and ":N" for "unix:N". Empty
// when display names none.
std::string displayTemporaryDirName(const char* display);

// Before Foundation reads the environment (os::initProcess): makes DISPLAY's
// directory, owner-only, in the temporary directory GNUstep would use, and points
// TEMP at it, so that this process and the pasteboard and notification servers
// it starts (which inherit TEMP) register there. An existing one is taken when it
// is a directory of this user's, no link (made owner-only again). Without
// DISPLAY, or when the directory cannot be made ours or its message ports'
// socket paths would not fit, the environment stays as it is (logged).
void useDisplayTemporaryDir();

}  // namespace ui

#endif
