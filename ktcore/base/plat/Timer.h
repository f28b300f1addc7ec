// A timer embedded in the object that owns it. It fires on the thread that
// started it, from that thread's TimerManager pass, and needs no allocation.
#ifndef PLAT_TIMER_H
#define PLAT_TIMER_H

#include <cstdint>

namespace plat {

typedef int64_t Ticks;  // 100 ns units of the monotonic clock
class TimerManager;

class Timer {
public:
  class Callback {
  public:
    virtual ~Callback() {}
    // True asks for the timer to run again after its period. A callback that
    // returns false may delete the timer (or its owner); one that returns
    // true must leave it alive.
    virtual bool timerFired(Timer* timer) = 0;
  };

  explicit Timer(Callback* cb)
      : next(nullptr), prev(nullptr), due(0), periodMs(0), callback(cb), manager(nullptr) {}
  ~Timer() { stop(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // (Re)starts on the calling thread's current manager; ms is also the period.
  // A negative ms fires at the next pass.
  void start(int ms);
  void stop();
  // Due time minus now, in ticks (negative when overdue).
  Ticks remaining() const;

  bool isRunning() const { return manager != nullptr; }
  int getPeriodMs() const { return periodMs; }
  Ticks getDue() const { return due; }
  Callback* getCallback() const { return callback; }

private:
  friend class TimerManager;

  Timer* next;
  Timer* prev;
  Ticks due;
  int periodMs;
  Callback* callback;
  TimerManager* manager;  // null while idle and while its own callback runs
};

}  // namespace plat

#endif
