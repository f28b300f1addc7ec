// The bounds the X keyboard holds to, and with it the records it shares with the
// other processes on the display: how long the programs that receive its keys
// take over them, how long its exit waits on them, and its share of spare keys.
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

}  // namespace keymodel
}  // namespace platform

#endif
