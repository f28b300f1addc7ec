// Ends the process itself when a terminate signal has not ended the loop in
// time: the main thread can be blocked where no loop runs (a display that never
// answers, a daemon GNUstep waits for), and the handler only asks the loop.
#ifndef UI_TERMINATEWATCHDOG_H
#define UI_TERMINATEWATCHDOG_H

#include <climits>

namespace ui {

class TerminateWatchdog {
public:
  // How long after the first signal the loop has to end.
  static const int kEndMs = 2000;
  // Once the loop has ended the quit is under way, and its clipboard hand-over
  // has a bound of its own: after a signal, whether it ended the loop or came
  // later, the process ends this long after the loop's end (with the quit's
  // steps around the hand-over) when that is later than kEndMs after the signal.
  static const int kQuitMs;
  // What a signal's end gives, as the loop's quit does.
  static const int kSignalStatus = 0;
  // For a time that has not come.
  static const long long kNever = LLONG_MIN;

  // When a signal ends the process, given when the first one came and when the
  // loop ended (kNever: not yet), in milliseconds of one clock: kEndMs after the
  // signal or, once the loop has ended, kQuitMs after its end when that is later
  // (no signal cuts the clipboard's hand-over short, and none leaves the quit
  // after it unbounded).
  static long long deadline(long long signalledAt, long long loopEndedAt);

  // Makes its pipe and catches the timer's signal, once; no thread yet (a
  // second thread costs every later allocation and file read of start-up).
  // Called from the loader's pre-initialisers: plain POSIX calls only.
  static void start();
  // Starts its thread (all signals blocked there), once: from when keys may
  // have been typed, which an end gives back, and that needs a thread. Until
  // then a signal's bound is a timer whose handler ends the process itself.
  static void startThread();
  // From a terminate signal's handler (async-signal-safe): unless the process
  // has ended by the bound kEndMs and kQuitMs give, it ends then with
  // kSignalStatus (endNow), wherever its main thread is blocked.
  static void signalled();
  // The loop has ended: the quit's bound begins.
  static void loopEnded();
  // What a process that ends for a reason of its own (an error, the display
  // lost) exits with: kSignalStatus once a signal has asked it to end, status
  // otherwise (an end that was asked for is not a failure, and which of the
  // two comes first is a race).
  static int endStatus(int status);
  // Gives the X keyboard's keys back (as the exit does, within its own bound,
  // and no longer than that when a display hangs), then ends the process with
  // status at once: nothing else of exit runs, since the main thread may be in
  // the middle of anything.
  [[noreturn]] static void endNow(int status);
};

}  // namespace ui

#endif
