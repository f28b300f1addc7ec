// The running timers of one thread, in order of due time. The manager waits
// for nothing: its owner calls processTimers and hears through notify how
// long it may wait before the earliest timer is due.
#ifndef PLAT_TIMERMANAGER_H
#define PLAT_TIMERMANAGER_H

#include "plat/CircularVector.h"
#include "plat/Timer.h"

namespace plat {

class TimerManager {
public:
  class Callback {
  public:
    // Milliseconds until the earliest timer is due (0 when due already), or
    // -1 when no timer is listed.
    virtual void setTimeout(int ms) = 0;
    virtual ~Callback() {}
  };

  static constexpr Ticks kTicksPerMs = 10000;

  // Becomes the thread's current manager; a second one needs nested.
  explicit TimerManager(bool nested = false);
  virtual ~TimerManager();
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;

  static TimerManager& current();
  static TimerManager* currentOrNull();

  void add(Timer* timer, int ms);
  void remove(Timer* timer);

  // Fires the due timers. -1 when none is listed, the delay in ms when the
  // earliest is not due yet (nothing fires), 0 after a firing pass.
  int processTimers();
  // -1 when no timer is listed, else the head's delay; now (if given) gets the time read.
  int msUntilNext(Ticks* now = nullptr);
  // False when a clock jump was reported and the timers were restarted.
  bool getNow(Ticks* now);

  // Delay in ms of due time d at time now, rounded up, at least 0.
  static int delayMs(Ticks d, Ticks now);

  Callback* notify;  // set and cleared by the owner; not owned

private:
  void insert(Timer* timer);
  void unlink(Timer* timer);
  void restartAll(Ticks now);
  void tellNotify();
  void relistExpired();
  void rearm(Timer* timer);

  TimerManager* previous;
  Timer* head;
  Timer* tail;
  CircularVector<Timer*> expired;
};

}  // namespace plat

#endif
