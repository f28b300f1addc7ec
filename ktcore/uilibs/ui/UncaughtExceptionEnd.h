// The end of a process in which an Objective-C exception reaches no handler:
// one error line naming it and status 1, where GNUstep would show a panel that
// waits for a click and then abort.
#ifndef UI_UNCAUGHTEXCEPTIONEND_H
#define UI_UNCAUGHTEXCEPTIONEND_H

namespace plat {
class LogSrc;
}

namespace ui {

class UncaughtExceptionEnd {
public:
  static const int kStatus = 1;

  // From now on an exception that nothing catches is logged on log as
  // "Uncaught exception NAME: REASON" (on one line), and the process ends as
  // TerminateWatchdog::endNow does, with kStatus (a signal's status once one
  // has asked for the end). sayKept, when given, runs between the two: the
  // program's way to write out what logging still keeps in memory (all of it,
  // the line among it, before logging is set up), which the end would drop.
  static void install(plat::LogSrc& log, void (*sayKept)() = nullptr);
  // Called once the application object is made, which puts GNUstep's panel in
  // place of the handler: puts it back when installed.
  static void restore();
};

}  // namespace ui

#endif
