// Holds the text of the X clipboard for a program that has quit: the text is
// read from the clipboard's owner while it still answers, and served once that
// owner's client has gone, until another client takes the clipboard or the
// display ends.
#ifndef WYXPERMISSIONSCREATOR_KEEPER_CLIPBOARDKEEPER_H
#define WYXPERMISSIONSCREATOR_KEEPER_CLIPBOARDKEEPER_H

#include <string>

struct _XDisplay;

namespace wyxclipboard {

class ClipboardKeeper {
public:
  // display: a connection of the keeper's own, closed with it.
  explicit ClipboardKeeper(_XDisplay* display);
  ~ClipboardKeeper();
  ClipboardKeeper(const ClipboardKeeper&) = delete;
  ClipboardKeeper& operator=(const ClipboardKeeper&) = delete;

  // Reads the text while owner still holds the clipboard and from then on
  // watches who holds it. False (nothing to keep) when another window holds it
  // by now, or the owner gives no text.
  bool take(unsigned long owner);
  // Until the clipboard is another client's, or the display ends (Xlib's
  // handler then ends the process).
  void serve();

private:
  bool readTarget(unsigned long target, std::string* text);
  // Until an event of type for the keeper's window is queued; false at the deadline.
  bool waitFor(int type, double deadline);
  void answer(const void* request);
  bool convert(unsigned long target, unsigned long requestor, unsigned long property);

  _XDisplay* display_;
  unsigned long window_ = 0;
  unsigned long clipboard_, targets_, timestamp_, utf8_, string_, text_, property_;
  unsigned long owner_ = 0;
  unsigned long since_ = 0;  // when the keeper took the clipboard
  bool held_ = false;
  std::string utf8Text_, latin1Text_;
  bool hasLatin1_ = false;
  int fixesEvent_ = 0;
};

}  // namespace wyxclipboard

#endif
