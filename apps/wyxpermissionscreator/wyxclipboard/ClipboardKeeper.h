// Holds the text of the X clipboard for a program that has quit: the program
// gives it the text while the clipboard's owner (its pasteboard server) holds
// it, and the keeper serves it once that owner's client has gone, until another
// client takes the clipboard or the display ends. One keeper serves a display: a
// newer one replaces it.
#ifndef WYXPERMISSIONSCREATOR_WYXCLIPBOARD_CLIPBOARDKEEPER_H
#define WYXPERMISSIONSCREATOR_WYXCLIPBOARD_CLIPBOARDKEEPER_H

#include <string>

#include "xclient/XSelectionSender.h"

struct _XDisplay;
union _XEvent;

namespace wyxclipboard {

class ClipboardKeeper {
public:
  // display: a connection of the keeper's own, closed with it.
  explicit ClipboardKeeper(_XDisplay* display);
  ~ClipboardKeeper();
  ClipboardKeeper(const ClipboardKeeper&) = delete;
  ClipboardKeeper& operator=(const ClipboardKeeper&) = delete;

  enum Taken {
    Held,     // the keeper holds copy
    NotOurs,  // another window holds the clipboard by now
    Failed,   // the display refused
  };
  // Holds copy (UTF-8, the text of owner, the program's pasteboard server) while
  // owner still holds the clipboard, and from then on watches who holds it; then
  // becomes the display's keeper, which tells a keeper there before that it is
  // replaced.
  Taken take(unsigned long owner, std::string copy);
  // Until the clipboard is another client's and the transfers under way then
  // have ended, or the display ends (Xlib's handler then ends the process); at
  // once when a newer keeper replaces this one before it holds the clipboard.
  void serve();

private:
  // Handles an event while the keeper serves; false once its time is over.
  bool served(const _XEvent& event);
  // A request for the clipboard, or an event of a transfer under way.
  void request(const _XEvent& event);
  // The clipboard's owner has changed or gone (an XFixes selection event).
  bool ownerChanged(const _XEvent& event);
  // Takes the clipboard at time; whether it is the keeper's then.
  bool takeClipboard(unsigned long time);
  // Takes the clipboard while no client holds it; whether it is the keeper's.
  bool takeUnowned();
  bool isKeeper(unsigned long window);
  void answer(const _XEvent& request);
  bool convert(unsigned long target, unsigned long requestor, unsigned long property);

  _XDisplay* display_;
  unsigned long window_ = 0;
  unsigned long clipboard_, keeperSelection_, targets_, timestamp_, utf8_, string_, text_;
  unsigned long since_ = 0;  // when the keeper took the clipboard
  bool held_ = false;
  bool replaced_ = false;  // a newer keeper serves the display
  // The text, held once: STRING's Latin-1 is made part by part as it is sent.
  xclient::XSelectionSender::Value utf8Text_, latin1Text_;
  bool hasLatin1_ = false;
  int fixesEvent_ = 0;
  xclient::XSelectionSender sender_;  // a text of any size
};

}  // namespace wyxclipboard

#endif
