// The model the X keyboard holds to, and the records it shares with the other
// processes on the display: how long the programs that receive its keys take over
// them, how long its exit waits on them, its share of spare keys, and the names of
// the root window properties and selections that every process reads and writes.
#ifndef PLATFORM_PLATFORM_XKEYMODEL_H
#define PLATFORM_PLATFORM_XKEYMODEL_H

namespace platform {
namespace keymodel {

// The exit's bound for giving the spare keys back, whatever the receivers do.
const int kGiveBackMs = 10000;
// At exit, a program that answers pings is still reading its keys while it
// answers for one within this of the last answer (or of the exit).
const int kExitReadingGapMs = 2000;
// At exit, how long the programs that cannot answer have, all together, to
// handle the last keys before the spare keys go back.
const int kExitUnansweredMs = 500;
// How long a program that answers pings may take to answer: it answers once it
// has handled what came before, which on a busy machine takes a while.
const int kAnswerMs = 30000;
// A program that cannot answer handles its keys one after another, each within
// this of the one before or of its arrival: nothing tells when it did, and one
// that reads its events at all takes a key within a few scheduler turns, even
// on a busy machine.
const int kUnansweredMs = 250;
// Such a program reads the key map for the first key it is sent, which takes
// longer: it has handled that key within this.
const int kFirstKeyMs = 1000;
// Spare keys one process holds at most, so that others on the display find some.
const int kMostKeys = 8;
// The characters of one text follow each other within this.
const int kTextGapMs = 2000;

// Modifier keys held around a key (the left-hand ones).
enum Modifier : unsigned { Shift = 1, Control = 2, Alt = 4 };

// Called repeatedly while waiting for a program's answer (XKeyboard::setWhileWaiting).
typedef void (*WhileWaiting)();

// The display-wide backlog of the programs that receive posted keys: by window,
// the time by which its program has handled every key posted to it so far, as
// the model of a program that cannot answer has it.
const char kBacklogName[] = "_KT_KEYBOARD_BACKLOG";
// Likewise the spare keys given back before the programs that received their
// last presses had handled them, by key code: no process binds one before its
// time (the character would arrive as another; given back, it arrives as none).
const char kGivenBackName[] = "_KT_KEYBOARD_GIVEN_BACK";
// The display-wide claim on a spare key, and the record of its binding: a
// selection and a root window property of this name and the key's code.
const char kKeyClaimPrefix[] = "_KT_KEYBOARD_KEY_";
// The property the clock changes on a process's claimer to read the server's time.
const char kClockName[] = "_KT_KEYBOARD_CLOCK";

}  // namespace keymodel
}  // namespace platform

#endif
