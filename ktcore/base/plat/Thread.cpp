/*
 * Runs a Runnable on a POSIX thread and tracks its life cycle. start creates the thread, entry
 * records the object in thread-specific storage, calls run and sets Stopped, and join waits for
 * the end and sets Joined. mutex_ guards the state changes and the self-delete flag between the
 * starting and the new thread.
 */
#include "plat/Thread.h"

#include <cstring>

#include "plat/Exception.h"
#include "plat/LogSrc.h"
#include "plat/String.h"

namespace plat {

namespace {

LogSrc threadLog("Threading");

const char kNativeName[] = "Native";

// The calling thread's Thread object.
class CurrentKey {
public:
  CurrentKey() { pthread_key_create(&key_, nullptr); }
  ~CurrentKey() { pthread_key_delete(key_); }
  Thread* get() const { return static_cast<Thread*>(pthread_getspecific(key_)); }
  void set(Thread* t) { pthread_setspecific(key_, t); }

private:
  pthread_key_t key_;
};

CurrentKey& currentKey() {
  static CurrentKey key;
  // The function-local static is built on first use, so static constructors in other files can
  // already call Thread::current.
  return key;
}

// Made at static initialisation even when no thread is ever started.
struct CurrentKeyInit {
  CurrentKeyInit() { currentKey(); }
} currentKeyInit;

}  // namespace

Thread::Thread(const char* name, Runnable* runnable)
    : name_(strDup(name)),
      handle_(0),
      runnable_(runnable),
      state_(Created),
      deleteWhenStopped_(false) {
  logEvent("created");
}

Thread::Thread(pthread_t handle)
    : name_(strDup(kNativeName)),
      handle_(handle),
      runnable_(nullptr),
      state_(Native),
      deleteWhenStopped_(false) {
  logEvent("native");
}

Thread::~Thread() {
  logEvent("destroy");
  join();
  logEvent("destroyed");
  delete[] name_;
}

void Thread::logEvent(const char* event, const char* failure) {
  if (!threadLog.isEnabled(LogSrc::Debug)) return;
  threadLog.debug("%-9s %s %lx%s%s", event, name_, (unsigned long)handle_, failure ? ": " : "",
                  failure ? failure : "");
}

Thread::State Thread::getState() {
  MutexLocker lock(mutex_);
  return state_;
}

void Thread::setDeleteWhenStopped(bool del) {
  MutexLocker lock(mutex_);
  deleteWhenStopped_ = del;
}

void Thread::start() {
  int err;
  {
    MutexLocker lock(mutex_);
    // A second call, or one after join, finds another state and does nothing.
    if (state_ != Created) return;
    state_ = Running;
    err = pthread_create(&handle_, nullptr, &Thread::entry, this);
    if (err == 0) return;
    // Nothing runs: join must not wait on a handle that was never made.
    handle_ = 0;
    state_ = Stopped;
  }
  logEvent("failed", std::strerror(err));
}

void* Thread::entry(void* self) {
  Thread* t = static_cast<Thread*>(self);
  currentKey().set(t);
  // start() holds the mutex until the handle is stored.
  { MutexLocker lock(t->mutex_); }
  t->logEvent("started");
  try {
    t->run();
    t->logEvent("stopped");
  } catch (Exception& e) {
    t->logEvent("failed", e.str());
  }
  bool del;
  {
    MutexLocker lock(t->mutex_);
    t->state_ = Stopped;
    // Copied under the lock; the flag counts as it stands once run has returned.
    del = t->deleteWhenStopped_;
  }
  if (del) {
    // Nobody joins a self-deleting thread, so detaching lets the system reclaim it; the
    // destructor's join returns early because of the same flag.
    pthread_detach(t->handle_);
    delete t;
  }
  return nullptr;
}

Thread* Thread::join() {
  pthread_t handle;
  {
    MutexLocker lock(mutex_);
    if (deleteWhenStopped_ || state_ == Native) return nullptr;
    if (state_ == Joined) return this;
    handle = handle_;
  }
  logEvent("join");
  // The wait happens outside the lock because the ending thread needs mutex_ to set Stopped. A
  // handle of 0 means no thread was made, so there is nothing to wait for.
  if (handle != 0) pthread_join(handle, nullptr);
  {
    MutexLocker lock(mutex_);
    state_ = Joined;
  }
  logEvent("joined");
  return this;
}

void Thread::run() {
  if (runnable_) runnable_->run(this);
}

Thread* Thread::current() {
  Thread* t = currentKey().get();
  if (!t) {
    t = new Thread(pthread_self());
    currentKey().set(t);
  }
  return t;
}

}  // namespace plat
