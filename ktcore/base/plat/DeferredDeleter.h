// Deletes an object from a zero-delay timer, that is after the event that is
// being handled now. The caller must have ended every other use of it first.
#ifndef PLAT_DEFERREDDELETER_H
#define PLAT_DEFERREDDELETER_H

#include "plat/Timer.h"

namespace plat {

template <class T>
class DeferredDeleter : Timer::Callback {
public:
  explicit DeferredDeleter(T* obj) : object(obj), timer(this) { timer.start(0); }
  ~DeferredDeleter() override {
    delete object;
    timer.stop();
  }
  DeferredDeleter(const DeferredDeleter&) = delete;
  DeferredDeleter& operator=(const DeferredDeleter&) = delete;

private:
  bool timerFired(Timer*) override {
    delete this;
    return false;
  }

  T* object;
  Timer timer;
};

// Hands obj to a DeferredDeleter and nulls the caller's pointer. Never
// throws: a failure to make or start the deleter ends the process.
template <class T>
void deleteLater(T*& obj) noexcept {
  if (obj) new DeferredDeleter<T>(obj);
  obj = nullptr;
}

}  // namespace plat

#endif
