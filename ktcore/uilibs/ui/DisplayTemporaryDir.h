// GNUstep's temporary directory, one for each X display. GNUstep's pasteboard
// server registers under a fixed name in that directory and serves the display
// of the program that started it: one directory for the programs of two displays
// (one user's desktop and remote session) would give both displays one clipboard.
#ifndef UI_DISPLAYTEMPORARYDIR_H
#define UI_DISPLAYTEMPORARYDIR_H

#include <string>

namespace ui {

// The name of display's directory (a DISPLAY value, read as xclient::DisplayName
// reads it): "display:N" for every name of this machine's display N (the screen
// left out, since the screens of a display share its clipboard; over a Unix
// socket or over TCP by any name or address of this machine), "display-HOST:N"
// for another host's (HOST safe in a file name and of bounded length). Empty
// when display names none that Xlib reaches.
std::string displayTemporaryDirName(const char* display);

// Before Foundation reads the environment (os::initProcess): makes DISPLAY's
// directory, owner-only, in the temporary directory GNUstep would use, and points
// TEMP at it, so that this process and the pasteboard and notification servers
// it starts (which inherit TEMP) register there. An existing one is taken when it
// is a directory of this user's, no link (made owner-only again). When that
// cannot be (GNUstep's own directory is another user's, a link or a file, the
// temporary directory is not writable or full, or the message ports' socket
// paths would not fit below it), the display's directory goes below a short
// owner-only directory of the program's own (wyx-UID) in XDG_RUNTIME_DIR or in
// lastResort, and one line says which directory was passed over and why.
// Without DISPLAY the environment stays as it is; also when no directory at all
// can be made ours (logged, with why each place was passed over). False
// (logged) when GNUstep's directory has no room and no other can be had: its
// servers could not register, and the process should end.
bool useDisplayTemporaryDir(const std::string& lastResort = "/tmp");

}  // namespace ui

#endif
