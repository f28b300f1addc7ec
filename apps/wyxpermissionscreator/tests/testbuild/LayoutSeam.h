// What the program's test build publishes for the tests that drive its window
// with real input, and how a test asks for it: the variable naming the file, the
// file's keys (written by LayoutSeam.mm, read by LiveProgram.cpp) and the marker.
#ifndef WYXPERMISSIONSCREATOR_TESTS_LAYOUTSEAM_H
#define WYXPERMISSIONSCREATOR_TESTS_LAYOUTSEAM_H

namespace wyxtest {

// A file path: rewritten atomically (a new file renamed over it) when the window
// is first shown and whenever a marker is handled. A marker is answered once what
// the windows show has been drawn and the X server has it on the screen.
const char kLayoutFileEnv[] = "WYX_TEST_LAYOUT_FILE";

// One line each: a key, a space, the value. Before the first "path":
namespace key {
const char kPermissions[] = "permissions";  // the value in force, escaped as in a file
const char kHandled[] = "handled";          // the number of the last marker handled
const char kXWindow[] = "xwindow";          // the window's X id, where markers go
const char kDialog[] = "dialog";            // the name of each open dialog
// The dialog whose window is the key window, to which the program sends the keys
// it reads ("" for none): the X server's focus alone does not say.
const char kKeyDialog[] = "key";
// Each open menu: "highlighted items x,y,width,height", the item the menu has taken
// as the one under the pointer (-1 none), its item count and its window on the screen.
const char kMenu[] = "menu";
// An element's own lines, each element starting with its path; after these come
// the lines of the toolkit's own description of it.
const char kPath[] = "path";        // dialog name, then the names (or "#index") below
const char kType[] = "type";        // the toolkit's type name
const char kAbs[] = "abs";          // "x,y" on the screen, X's top-left origin
const char kSize[] = "size";        // "width,height" (from the description)
const char kFocused[] = "focused";  // "1" or "0"
const char kRows[] = "rows";        // a list's row count
const char kRow[] = "row";          // "index x,y,width,height selected" per shown row
const char kEnd[] = "end";          // the last line: the file is whole
}  // namespace key

// The marker: an XdndStatus client message sent to the window, whose first data
// word is kMarkerTag plus a number. X delivers it to the program after the input
// sent before it, GNUstep queues it as an AppKit-defined event behind that input's
// events, and the program's main or modal loop takes it once everything before it
// is handled (a mouse tracking loop leaves it queued until it ends). GNUstep looks
// at such an event only during a drag it started itself; the test build takes it.
const char kMarkerMessage[] = "XdndStatus";
const long kMarkerTag = 0x40000000;  // above every X resource id
const long kMarkerNumberMask = kMarkerTag - 1;

}  // namespace wyxtest

#endif
