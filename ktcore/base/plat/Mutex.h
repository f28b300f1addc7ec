// A recursive mutex and its scoped locker.
#ifndef PLAT_MUTEX_H
#define PLAT_MUTEX_H

#include <pthread.h>

namespace plat {

// Recursive mutex: the holder may take it again and releases it as often.
class Mutex {
public:
  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock();
  void unlock();

  pthread_mutex_t* native() { return &mutex_; }

  // The one attribute every platform mutex is made from; created on first use.
  static const pthread_mutexattr_t* recursiveAttr();

private:
  pthread_mutex_t mutex_;
};

// Holds a mutex for one scope, released on every exit path.
class MutexLocker {
public:
  explicit MutexLocker(Mutex& m) : mutex_(m) { mutex_.lock(); }
  ~MutexLocker() { mutex_.unlock(); }
  MutexLocker(const MutexLocker&) = delete;
  MutexLocker& operator=(const MutexLocker&) = delete;

private:
  Mutex& mutex_;
};

// Condition variable waiting on a plat::Mutex.
class Condition {
public:
  explicit Condition(Mutex& m);
  ~Condition();
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;

  // Only the untimed wait (-1) exists; the caller holds the mutex.
  bool wait(int timeoutMs = -1);
  void signal();
  void broadcast();

private:
  pthread_mutex_t* mutex_;
  pthread_cond_t cond_;
};

}  // namespace plat

#endif
