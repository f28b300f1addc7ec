#include "plat/TimerManager.h"

#include <pthread.h>

#include <climits>

#include "plat/Assert.h"
#include "plat/LogSrc.h"
#include "plat/time.h"

namespace plat {

namespace {

// Beyond this after the earliest due time the clock may report a jump.
const Ticks kJumpSlack = 2400000000LL;

LogSrc logSrc("TimerManager");

// The current manager of each thread.
class ManagerSlot {
public:
  ManagerSlot() { pthread_key_create(&key, nullptr); }
  ~ManagerSlot() { pthread_key_delete(key); }
  TimerManager* get() const { return static_cast<TimerManager*>(pthread_getspecific(key)); }
  void set(TimerManager* m) { pthread_setspecific(key, m); }

private:
  pthread_key_t key;
};

ManagerSlot thrSlot;

}  // namespace

void Timer::start(int ms) {
  stop();
  TimerManager::current().add(this, ms);
}

void Timer::stop() {
  if (manager) manager->remove(this);
}

Ticks Timer::remaining() const { return due - monotonicTicks(-1, nullptr); }

TimerManager::TimerManager(bool nested)
    : notify(nullptr), previous(nullptr), head(nullptr), tail(nullptr) {
  TimerManager* thrInst = thrSlot.get();
  PLAT_ASSERT(nested || !thrInst);
  previous = thrInst;
  thrSlot.set(this);
}

TimerManager::~TimerManager() {
  while (head) remove(head);
  while (!expired.empty()) remove(expired.front());
  TimerManager* thrInst = thrSlot.get();
  PLAT_ASSERT(thrInst == this);
  thrSlot.set(previous);
}

TimerManager& TimerManager::current() {
  TimerManager* thrInst = thrSlot.get();
  PLAT_ASSERT(thrInst);
  return *thrInst;
}

TimerManager* TimerManager::currentOrNull() { return thrSlot.get(); }

int TimerManager::delayMs(Ticks d, Ticks now) {
  Ticks ms = (d - now + (kTicksPerMs - 1)) / kTicksPerMs;
  if (ms > INT_MAX) return INT_MAX;
  if (ms < 0) return 0;
  return int(ms);
}

void TimerManager::insert(Timer* timer) {
  Timer* after = tail;
  // Walking from the head keeps start order among equal due times; the tail
  // test makes the common "latest so far" case constant time.
  if (after && after->due > timer->due) {
    after = nullptr;
    for (Timer* t = head; t && t->due <= timer->due; t = t->next) after = t;
  }
  timer->prev = after;
  timer->next = after ? after->next : head;
  if (timer->next)
    timer->next->prev = timer;
  else
    tail = timer;
  if (after)
    after->next = timer;
  else
    head = timer;
}

void TimerManager::unlink(Timer* timer) {
  if (timer->prev)
    timer->prev->next = timer->next;
  else
    head = timer->next;
  if (timer->next)
    timer->next->prev = timer->prev;
  else
    tail = timer->prev;
  timer->next = nullptr;
  timer->prev = nullptr;
}

void TimerManager::tellNotify() {
  if (!notify) return;
  if (!head) {
    notify->setTimeout(-1);
    return;
  }
  Ticks now;
  getNow(&now);
  notify->setTimeout(head ? delayMs(head->due, now) : -1);
}

void TimerManager::add(Timer* timer, int ms) {
  Ticks now;
  getNow(&now);
  timer->periodMs = ms;
  timer->due = now + Ticks(ms) * kTicksPerMs;
  timer->manager = this;
  insert(timer);
  if (head == timer) tellNotify();
}

void TimerManager::remove(Timer* timer) {
  bool wasHead = head == timer;
  if (timer->prev || wasHead) {
    unlink(timer);
  } else {
    int64_t i = expired.indexOf(timer);
    if (i >= 0) expired.removeAt(uint64_t(i));
  }
  timer->manager = nullptr;
  if (wasHead) tellNotify();
}

bool TimerManager::getNow(Ticks* now) {
  Ticks limit = head ? head->due + kJumpSlack : -1;
  bool jumped = false;
  *now = monotonicTicks(limit, &jumped);
  if (!jumped) return true;
  if (limit >= 0 && *now > limit)
    logSrc.info("Time has jumped forwards - restarting timers");
  else
    logSrc.info("Time has moved backwards - restarting timers");
  restartAll(*now);
  return false;
}

void TimerManager::restartAll(Ticks now) {
  Timer* t = head;
  head = tail = nullptr;
  while (t) {
    Timer* next = t->next;
    t->next = t->prev = nullptr;
    t->due = now + Ticks(t->periodMs) * kTicksPerMs;
    t->manager = this;
    insert(t);
    t = next;
  }
  for (uint64_t i = 0; i < expired.size(); i++) expired[i]->due = now;
}

int TimerManager::msUntilNext(Ticks* now) {
  if (!head) return -1;
  Ticks t;
  getNow(&t);
  if (now) *now = t;
  // The clock read may have restarted the list.
  return head ? delayMs(head->due, t) : -1;
}

void TimerManager::rearm(Timer* timer) {
  Ticks now;
  Ticks period = Ticks(timer->periodMs) * kTicksPerMs;
  if (!getNow(&now)) {
    timer->due = now + period;
  } else {
    timer->due += period;
    if (timer->due <= now) timer->due = now + period;
  }
  timer->manager = this;
  insert(timer);
}

// Timers still waiting when a callback throws go back into the list: they
// are due, so they fire at the next pass instead of being lost.
void TimerManager::relistExpired() {
  while (!expired.empty()) {
    Timer* t = expired.popFront();
    insert(t);
  }
}

int TimerManager::processTimers() {
  if (!head) return -1;
  Ticks now;
  getNow(&now);
  if (!head) return -1;
  Ticks wait = (head->due - now + (kTicksPerMs - 1)) / kTicksPerMs;
  if (wait > 0) return wait > INT_MAX ? INT_MAX : int(wait);

  // The queue is not cleared first: a pass started from inside a callback
  // (a nested run loop) serves the timers the outer pass has not reached.
  while (head && head->due <= now) {
    Timer* t = head;
    unlink(t);
    expired.pushBack(t);
  }
  try {
    while (!expired.empty()) {
      Timer* t = expired.popFront();
      t->manager = nullptr;
      if (t->callback->timerFired(t) && !t->manager) rearm(t);
    }
  } catch (...) {
    relistExpired();
    tellNotify();
    throw;
  }
  tellNotify();
  return 0;
}

}  // namespace plat
