/*
 * Wraps pthread mutexes and condition variables. Each Mutex is initialised from one shared
 * attribute that makes it recursive, and a Condition keeps a pointer to the native mutex, so the
 * Mutex must outlive it.
 */
#include "plat/Mutex.h"

#include <cstdio>

#include "plat/Assert.h"

namespace plat {

namespace {

const char kNoRecursiveWarning[] =
    "WARNING: system libpthread has no recursive mutexes; deadlock may result.";

struct RecursiveAttr {
  pthread_mutexattr_t attr;
  RecursiveAttr() {
    pthread_mutexattr_init(&attr);
    if (pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) != 0)
      fputs(kNoRecursiveWarning, stderr);
  }
  ~RecursiveAttr() { pthread_mutexattr_destroy(&attr); }
};

}  // namespace

const pthread_mutexattr_t* Mutex::recursiveAttr() {
  static RecursiveAttr shared;
  return &shared.attr;
}

Mutex::Mutex() { pthread_mutex_init(&mutex_, recursiveAttr()); }

Mutex::~Mutex() { pthread_mutex_destroy(&mutex_); }

void Mutex::lock() { pthread_mutex_lock(&mutex_); }

void Mutex::unlock() { pthread_mutex_unlock(&mutex_); }

Condition::Condition(Mutex& m) : mutex_(m.native()) { pthread_cond_init(&cond_, nullptr); }

Condition::~Condition() { pthread_cond_destroy(&cond_); }

bool Condition::wait(int timeoutMs) {
  PLAT_ASSERT_MSG(timeoutMs == -1, "Condition timed wait not implemented yet");
  // Releases a single hold, so a caller that locked the mutex twice would sleep while still owning
  // it. Wakeups can be spurious; callers must recheck their condition in a loop.
  pthread_cond_wait(&cond_, mutex_);
  return true;
}

void Condition::signal() { pthread_cond_signal(&cond_); }

void Condition::broadcast() { pthread_cond_broadcast(&cond_); }

}  // namespace plat
