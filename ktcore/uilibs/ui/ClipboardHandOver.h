// At quit, keeps what was copied in the program on the X clipboard. GNUstep's
// pasteboard server owns the clipboard for its programs (those of one user on a
// display share one, and each display has its own: ui/DisplayTemporaryDir.h),
// and one that a copy started exits with its last client: a clipboard manager
// is asked to save the text (the freedesktop convention), and without one a
// keeper program is given it and serves it once that server has gone. Either
// only once the clipboard's owner is known to be that server's window.
//
// The keeper is started as `KEEPER OWNER-WINDOW MILLISECONDS`, in a session of
// its own, with the program's copy (UTF-8) on its standard input, which it reads
// to its end within that time; while the owner window still holds the clipboard
// it then writes the line "1" (kKeeperHeldLine) to its standard output and
// closes it. It writes kKeeperNotOursLine when another window holds the
// clipboard by then, and closes it with nothing written when it cannot keep
// the text. One keeper serves a display: a newer one takes the clipboard over
// from the one there, which ends.
#ifndef UI_CLIPBOARDHANDOVER_H
#define UI_CLIPBOARDHANDOVER_H

#include <string>

namespace ui {

// What the keeper writes once it holds the text.
const char kKeeperHeldLine[] = "1\n";
// What it writes when the clipboard is no longer the program's copy.
const char kKeeperNotOursLine[] = "0\n";

// The whole hand-over's bound: the manager's answer (within the first half, so
// that the keeper still has time when it gives none) and the keeper's reading.
const int kClipboardHandOverMs = 5000;

// Only what this process copied, while it is still on the clipboard (no copy
// since, here, in another program that shares the pasteboard server, or in any
// other client, has replaced it). Waits until the manager has saved the text or
// the keeper holds it, kClipboardHandOverMs at most in all; a keeper that has
// not answered by then is ended. A copy that is not kept gets a line (its size
// where known, why). keeperPath: null when there is none.
void handOverClipboard(const char* keeperPath);

// For the program's test build: called once the hand-over's SECONDARY offer is
// up, before the pasteboard server is asked to read it, with the hand-over's
// deadline (xclient::nowMs); null: none.
typedef void (*SecondaryOfferedHook)(double deadline);
void setSecondaryOfferedHook(SecondaryOfferedHook hook);

// What the keeper said on its standard output.
enum class KeeperAnswer {
  Held,     // kKeeperHeldLine
  NotOurs,  // kKeeperNotOursLine
  Failed,   // closed with nothing, or anything else
  Late,     // no whole line by the deadline
};
// Reads the keeper's standard output (ready) until its line is whole, it closes,
// or deadline (xclient::nowMs) passes.
KeeperAnswer keeperAnswer(int ready, double deadline);

// This process's last copy to the general pasteboard, as the hand-over finds it
// before deadline (xclient::nowMs): each answer of the pasteboard server is
// waited for until then.
struct OwnCopy {
  enum State {
    Nothing,     // nothing copied here
    Replaced,    // another copy has been written to the pasteboard since
    Gone,        // the pasteboard server has gone
    Unanswered,  // the pasteboard server did not answer
    Held,        // still on the pasteboard
  };
  State state = Nothing;
  std::string text;  // UTF-8, when known
  // False only where the text was never read back (not when Held), so its size
  // is unknown too.
  bool known = false;
};
OwnCopy pasteboardOwnCopy(double deadline);

// The pasteboard that GNUstep's pasteboard server gives the SECONDARY selection.
const char kSecondaryPasteboard[] = "Secondary";
// The text on the pasteboard of that name, which the pasteboard server reads
// from its X selection's owner; false when it gives none by deadline.
bool pasteboardText(const char* name, double deadline, std::string* text);

// The general pasteboard's change count before an action that may write it:
// the pasteboard server's, or where that server does not answer, the last one
// this process had from it.
int pasteboardChangeCount();
// After an action that may have written the general pasteboard (a copy, a cut)
// with the count it had before: what it wrote, if anything, is this process's
// to hand over. written: the text it wrote, when the caller knows it; otherwise
// it is read back now, and when the pasteboard server does not give it then,
// in the hand-over.
void notePasteboardWrite(int countBefore, const std::string* written);

// For the program's test build: called after each action that may have
// written the general pasteboard, before notePasteboardWrite looks at it;
// null: none.
typedef void (*PasteboardWriteHook)();
void setPasteboardWriteHook(PasteboardWriteHook hook);

// For the program's test build: every write is taken as one whose text is not
// known (as one from no text) and each read-back of it fails (as a pasteboard
// server too slow to give it); false: none.
void setReadBackRefused(bool refused);

}  // namespace ui

#endif
