#include "io/FdManager.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>

namespace io {

namespace {

class ManagerSlot {
public:
  ManagerSlot() { pthread_key_create(&key, nullptr); }
  ~ManagerSlot() { pthread_key_delete(key); }
  FdManager* get() const { return static_cast<FdManager*>(pthread_getspecific(key)); }
  void set(FdManager* m) { pthread_setspecific(key, m); }

private:
  pthread_key_t key;
};

ManagerSlot thrSlot;

}  // namespace

FdManager::FdManager(bool nested) : timerManager(nested), timer(this), previous(thrSlot.get()) {
  thrSlot.set(this);
}

FdManager::~FdManager() {
  while (!handlers.empty()) {
    FdHandler* h = handlers.back();
    handlers.pop_back();
    h->managerDestroyed();
  }
  thrSlot.set(previous);
  timer.stop();
}

FdManager* FdManager::current() { return thrSlot.get(); }

void FdManager::insertSorted(HandlerList& list, FdHandler* handler) {
  auto i = std::lower_bound(list.begin(), list.end(), handler);
  if (i == list.end() || *i != handler) list.insert(i, handler);
}

void FdManager::removeSorted(HandlerList& list, FdHandler* handler) {
  auto i = std::lower_bound(list.begin(), list.end(), handler);
  if (i != list.end() && *i == handler) list.erase(i);
}

bool FdManager::isRegistered(FdHandler* handler) const {
  return std::binary_search(handlers.begin(), handlers.end(), handler);
}

void FdManager::addHandler(FdHandler* handler, bool add) {
  if (add) {
    insertSorted(handlers, handler);
    return;
  }
  removeSorted(handlers, handler);
  HandlerList* lists[] = {&readReady,   &writeReady,   &otherReady,
                          &readServing, &writeServing, &otherServing};
  for (HandlerList* l : lists) removeSorted(*l, handler);
  handlerRemoved(handler);
}

bool FdManager::setInterest(FdHandler* handler, bool read, bool write, bool holdRead, bool readAlso,
                            bool other) {
  if (!read && !holdRead && !readAlso) {
    removeSorted(readReady, handler);
    removeSorted(readServing, handler);
  }
  if (!write) {
    removeSorted(writeReady, handler);
    removeSorted(writeServing, handler);
  }
  if (!other) {
    removeSorted(otherReady, handler);
    removeSorted(otherServing, handler);
  }
  return updateInterest(handler, read, write, holdRead, readAlso, other);
}

bool FdManager::updateInterest(FdHandler*, bool, bool, bool, bool, bool other) { return !other; }

// Serves one list from the highest address down. A pass begun from inside a
// callback (a nested loop) merges new events into the list still being
// served instead of dropping the outer pass's remainder.
void FdManager::serve(HandlerList& ready, HandlerList& serving, void (FdHandler::*event)()) {
  if (serving.empty()) {
    serving.swap(ready);
  } else {
    for (FdHandler* h : ready) insertSorted(serving, h);
  }
  ready.clear();
  while (!serving.empty()) {
    FdHandler* h = serving.back();
    serving.pop_back();
    (h->*event)();
  }
}

void FdManager::dispatch() {
  timerManager.processTimers();
  serve(otherReady, otherServing, &FdHandler::otherReady);
  serve(readReady, readServing, &FdHandler::readable);
  serve(writeReady, writeServing, &FdHandler::writable);
}

void FdManager::closeAllExcept(int fd) {
  for (FdHandler* h : handlers)
    if (h->fd != fd && h->fd >= 0) close(h->fd);
}

}  // namespace io
