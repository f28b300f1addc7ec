// Keys typed on an X display through its XTest extension, to whatever has the
// keyboard focus: the stand-in for keyboard events posted at the session event tap,
// shared by the product's character posting and the real-input test library.
#ifndef PLATFORM_PLATFORM_XKEYBOARD_H
#define PLATFORM_PLATFORM_XKEYBOARD_H

#include <memory>

#include "platform/XKeyModel.h"

namespace platform {

class XKeyboard {
public:
  // The bounds named below (kGiveBackMs and the others) and the modifiers
  // (keymodel::Modifier) are its model's, in XKeyModel.h.

  // The process's keyboard on the display (null: $DISPLAY), made on first use and
  // kept to the end of the process, which gives every spare key it bound back once
  // the programs that received the last presses on them have handled them, or
  // after at most kGiveBackMs whatever they do: a program that answers pings is
  // waited on while it keeps reading (it answers for a key within
  // kExitReadingGapMs of the last answer, or of the exit), those that cannot
  // answer until the model below has them handled, at most kExitUnansweredMs all
  // together (a key given back before it is read gives nothing, never another
  // character), and this process's own windows none (its loop no longer runs).
  // Null without such a display, without the XTest and XKB extensions, or when the
  // server does not tell its time within a few seconds.
  static XKeyboard* open(const char* display);

  // Presses and releases a key that gives keysym, with the modifiers (keymodel::Modifier)
  // held around it; returns once the server has taken the events. A character
  // arrives as itself or not at all, never as another:
  //
  // A key is pressed only while it gives keysym, plain or shifted, in the group in
  // force (locked or latched) and with the modifiers in force: what it gives is read
  // with the press while the server is grabbed. A character's keysym that no key
  // gives so is bound to a spare key (one that gives nothing, and then keysym in
  // every group); any other keysym only a key of the layout types.
  // The processes on the display share the spare keys: each
  // claims a key for as long as its binding is on it (a selection named for the
  // key, taken while the server is grabbed, so two never take one key; the server
  // ends a process's claims when its connection ends, however it ends), holds at
  // most kMostKeys, and never moves another's binding nor types on it. A binding
  // whose claim has no owner (its process was killed) is taken back by the next
  // process that types (the key gives nothing again) and bound anew only once
  // the program that received its last press has handled it, as below. When it holds its
  // share and none is free, its least recently used binding is moved once the
  // program that received that key has handled it: a program reads the key map when
  // it handles a key event, so moving a binding earlier could change what a key it
  // has yet to handle means. (Likewise no key is bound while a program may still be
  // reading the map for the first key it was sent, by this process or another.)
  //
  // A program that answers pings has handled the key when it answers one sent after
  // it (one follows each key). One that does not (its window offers no _NET_WM_PING,
  // or it let a ping go unanswered for kAnswerMs), and this process's own window
  // unless its events are read while waiting (setWhileWaiting), is taken to handle
  // its keys one after another, each within kUnansweredMs of its arrival or of the
  // one before (the first it is sent, with which it reads the key map, within
  // kFirstKeyMs): its backlog is tracked, display-wide (a root window property read and
  // written with each press while the server is grabbed, in the server's time), so
  // a key is taken as handled only once every key sent to that window before, by
  // any process, could have been. Typing new characters to such a program
  // therefore takes kUnansweredMs each once this process's keys are all bound. A
  // window of this process that is closed, and any window that was destroyed, has
  // handled its keys. What is known of a program is kept while its window lasts: a
  // later window given the same id is a stranger, to every process (the backlog
  // ends with its window, which bears a mark of it), and waits on none of the
  // keys sent to the one before.
  //
  // A key whose claim another client takes, or whose binding another client changes
  // (a layout loaded anew, a key remapped), is this process's no more: it is not
  // pressed again (nor given back, and another client's mapping on it is left as
  // that client set it), and its keysym is bound anew. A record on the
  // display (a binding's, a backlog's) that gives a time further ahead than the
  // model's bounds is none of a process's, and is not waited on.
  //
  // False when no key can give keysym (it is no character and no key of the layout
  // gives it, or every spare key is claimed, this process holding none, and none
  // comes free within kGiveBackMs; once that wait has failed, each such character
  // that follows the one refused before within kTextGapMs is refused without it, as
  // the rest of the same text), when the key map keeps changing under it, or when
  // interrupted; failure() then says why.
  bool type(unsigned long keysym, unsigned modifiers = 0);
  const char* failure() const;

  // Presses (down) or releases the modifier keys, as a click with modifiers needs;
  // returns once the server has taken them.
  void hold(unsigned modifiers, bool down);

  // Called repeatedly while waiting for a program's answer, for the case that the
  // program is this process, reading its events on the waiting thread. Returns the
  // one it replaces.
  keymodel::WhileWaiting setWhileWaiting(keymodel::WhileWaiting run);

  // For a program ending on a signal, from its handler (async-signal-safe): a wait
  // for a receiver in progress ends at once, as does every later one of the same
  // type call, and the key waiting is not typed (type fails, "interrupted"), so
  // that the program reaches its exit promptly, which gives the keys back as above.
  static void interrupt();
  // Gives every spare key bound on any display back, as the exit does (which then
  // gives nothing more): for a process that ends without running its exit. Once;
  // a later call returns when the first has.
  static void giveKeysBack();

  ~XKeyboard();
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;

  class Impl;

private:
  explicit XKeyboard(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

#endif
