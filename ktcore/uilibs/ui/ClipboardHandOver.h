// At quit, keeps what was copied in the program on the X clipboard. GNUstep's
// pasteboard server owns the clipboard for its programs, and one that a copy
// started exits with its last client: a clipboard manager is asked to save the
// text (the freedesktop convention), and without one a keeper program reads it
// and serves it once that server has gone.
#ifndef UI_CLIPBOARDHANDOVER_H
#define UI_CLIPBOARDHANDOVER_H

namespace ui {

// Only when the pasteboard server this process uses owns the clipboard. Waits
// until the manager has saved the text or the keeper holds it, a few seconds at
// most. keeperPath: the keeper (given the owner's window id, its standard output
// closing once it holds the text), null when there is none.
void handOverClipboard(const char* keeperPath);

// The process id of the pasteboard server registered for this process's
// GNUstep temporary directory, 0 when none is.
int pasteboardServerPid();

}  // namespace ui

#endif
