#include "loc/TransMap.h"

#include <pthread.h>

#include <atomic>

#include "plat/Assert.h"

namespace loc {

namespace {

pthread_key_t thrInstKey;
pthread_once_t thrInstOnce = PTHREAD_ONCE_INIT;
// Set once the process map has been destroyed at exit.
std::atomic<bool> processMapGone(false);

// Created on first use, so that lookups from other modules' static
// initialisers work whatever the initialisation order. Never deleted: static
// destructors that run later may still look texts up.
void createSlot() { pthread_key_create(&thrInstKey, nullptr); }

pthread_key_t slot() {
  pthread_once(&thrInstOnce, createSlot);
  return thrInstKey;
}

TransMap* slotMap() { return static_cast<TransMap*>(pthread_getspecific(slot())); }

}  // namespace

TransMap::TransMap() : prev(nullptr), isProcessMap_(false) {
  // The process map goes into the slot first, so that it never hides a
  // thread's own map built before it.
  process();
  prev = slotMap();
  pthread_setspecific(slot(), this);
}

TransMap::TransMap(ProcessMapTag) : prev(slotMap()), isProcessMap_(true) {
  pthread_setspecific(slot(), this);
}

TransMap::~TransMap() {
  TransMap* thrInst = slotMap();
  if (isProcessMap_) {
    processMapGone = true;
    // Lookups during the rest of exit must not find a destroyed map.
    if (thrInst == this) pthread_setspecific(slot(), nullptr);
    return;
  }
  PLAT_ASSERT(thrInst == this);
  pthread_setspecific(slot(), prev);
}

TransMap* TransMap::process() {
  if (processMapGone) return nullptr;
  // Made once, whichever thread comes first; the others wait for it.
  static TransMap map{ProcessMapTag()};
  return &map;
}

TransMap* TransMap::current() {
  TransMap* m = slotMap();
  return m ? m : process();
}

Translation* TransMap::find(const char* key) {
  Entries::iterator it = entries.find(key);
  return it == entries.end() ? nullptr : it->second;
}

}  // namespace loc
