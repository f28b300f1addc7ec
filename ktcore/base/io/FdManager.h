// The descriptors and timers served on one thread. The manager waits for
// nothing itself: a platform class (IoRunLoopManager) connects it to the
// thread's event loop and calls dispatch.
#ifndef IO_FDMANAGER_H
#define IO_FDMANAGER_H

#include <vector>

#include "io/FdHandler.h"
#include "plat/Timer.h"
#include "plat/TimerManager.h"

namespace io {

class FdManager : private plat::Timer::Callback {
public:
  // Becomes the thread's current manager; its timer manager gets nested.
  explicit FdManager(bool nested = false);
  ~FdManager() override;
  FdManager(const FdManager&) = delete;
  FdManager& operator=(const FdManager&) = delete;

  static FdManager* current();

  // Registers (add) or unregisters a handler; unregistering also drops any
  // event waiting for it and its interest.
  void addHandler(FdHandler* handler, bool add = true);
  bool setInterest(FdHandler* handler, bool read, bool write, bool holdRead = false,
                   bool readAlso = false, bool other = false);
  // One pass: due timers, then other, read and write events.
  void dispatch();
  // Closes every registered handler's descriptor but fd (for a child process).
  void closeAllExcept(int fd);

  plat::TimerManager& getTimerManager() { return timerManager; }
  bool isRegistered(FdHandler* handler) const;

protected:
  typedef std::vector<FdHandler*> HandlerList;

  // Platform hook of setInterest.
  virtual bool updateInterest(FdHandler* handler, bool read, bool write, bool holdRead,
                              bool readAlso, bool other);
  // The handler was unregistered; the platform lets go of its descriptor.
  virtual void handlerRemoved(FdHandler*) {}

  static void insertSorted(HandlerList& list, FdHandler* handler);
  static void removeSorted(HandlerList& list, FdHandler* handler);

  HandlerList handlers;
  HandlerList readReady, writeReady, otherReady;
  HandlerList readServing, writeServing, otherServing;
  plat::TimerManager timerManager;
  plat::Timer timer;
  FdManager* previous;

private:
  bool timerFired(plat::Timer*) override { return false; }
  static void serve(HandlerList& ready, HandlerList& serving, void (FdHandler::*event)());
};

}  // namespace io

#endif
