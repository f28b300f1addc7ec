// Named threads running a Runnable.
#ifndef PLAT_THREAD_H
#define PLAT_THREAD_H

#include <pthread.h>

#include "plat/Mutex.h"

namespace plat {

class Thread;

class Runnable {
public:
  virtual ~Runnable() {}
  virtual void run(Thread* thread) = 0;
};

// A named thread running a Runnable; its life cycle is logged on "Threading".
class Thread {
public:
  enum State { Created = 0, Running = 1, Stopped = 2, Joined = 3, Native = 4 };

  Thread(const char* name, Runnable* runnable);
  // Wraps a thread that was not started through a Thread object.
  explicit Thread(pthread_t handle);
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  void start();
  // Null for a native or self-deleting thread; otherwise this, once ended.
  Thread* join();
  virtual void run();

  // The object stops and deletes itself on its own thread once run returns;
  // nobody may join or delete it afterwards.
  void setDeleteWhenStopped(bool del);

  const char* getName() const { return name_; }
  State getState();

  // The calling thread's object; a "Native" wrapper made on first call.
  static Thread* current();

private:
  static void* entry(void* self);
  void logEvent(const char* event, const char* failure = nullptr);

  char* name_;
  pthread_t handle_;
  Runnable* runnable_;
  Mutex mutex_;
  State state_;
  bool deleteWhenStopped_;
};

}  // namespace plat

#endif
