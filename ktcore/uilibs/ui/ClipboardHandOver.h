// At quit, keeps what was copied in the program on the X clipboard. GNUstep's
// pasteboard server owns the clipboard for its programs (those of one user on a
// display share one, and each display has its own: ui/DisplayTemporaryDir.h),
// and one that a copy started exits with its last client: a clipboard manager
// is asked to save the text (the freedesktop convention), and without one a
// keeper program reads it and serves it once that server has gone.
//
// The keeper is started as `KEEPER OWNER-WINDOW MILLISECONDS`, in a session of
// its own: it reads the text from the clipboard's owner window within that time,
// then writes the line "1" (kKeeperHeldLine) to its standard output and closes
// it; it closes it with nothing written when there is nothing to keep. One
// keeper serves a display: a newer one takes the clipboard over from the one
// there, which ends.
#ifndef UI_CLIPBOARDHANDOVER_H
#define UI_CLIPBOARDHANDOVER_H

namespace ui {

// What the keeper writes once it holds the text.
const char kKeeperHeldLine[] = "1\n";

// The whole hand-over's bound: the manager's answer (within the first half, so
// that the keeper still has time when it gives none) and the keeper's reading.
const int kClipboardHandOverMs = 5000;

// Only what this process copied, while it is still on the clipboard (no copy
// since, here, in another program that shares the pasteboard server, or in any
// other client, has replaced it). Waits until the manager has saved the text or
// the keeper holds it, kClipboardHandOverMs at most in all; a keeper that has
// not answered by then is ended. keeperPath: null when there is none.
void handOverClipboard(const char* keeperPath);

// Reads the keeper's standard output (ready) until its line is whole, it closes,
// or deadline (xclient::nowMs) passes; whether the keeper said it holds the
// text: kKeeperHeldLine, nothing else.
bool keeperSaysHeld(int ready, double deadline);

// The general pasteboard's change count.
int pasteboardChangeCount();
// After an action that may have written the general pasteboard (a copy, a cut)
// with the count it had before: what it wrote, if anything, is this process's
// to hand over.
void notePasteboardWrite(int countBefore);
// Whether the general pasteboard still holds what this process wrote last.
bool pasteboardHoldsOwnWrite();

// The process id of the pasteboard server registered for this process's
// GNUstep temporary directory, 0 when none is.
int pasteboardServerPid();

}  // namespace ui

#endif
