#include "io/IoRunLoopManager.h"

#include <algorithm>
#include <utility>

#include "plat/Assert.h"

#include "platform/ScopedPool.h"

namespace io {

namespace {

// The run-loop timer's interval: after it fires it waits this long unless
// the timer manager asks for an earlier date.
const CFTimeInterval kHundredYears = 3153600000.0;
const double kMsPerSecond = 1000.0;

}  // namespace

IoRunLoopManager::IoRunLoopManager()
    : FdManager(false), runLoop(nullptr), timer(nullptr), timeoutSet(false) {
  timerManager.notify = this;
  runLoop = CFRunLoopGetCurrent();
  PLAT_ASSERT(runLoop);
  CFRunLoopTimerContext ctx = {0, this, nullptr, nullptr, nullptr};
  timer = CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent(), kHundredYears, 0, 0,
                               timerCallout, &ctx);
  setMode(kCFRunLoopCommonModes, true);
}

IoRunLoopManager::~IoRunLoopManager() {
  timerManager.notify = nullptr;
  while (!socks.empty()) removeEntry(socks.begin());
  while (!modes.empty()) setMode(modes.front(), false);
  CFRunLoopTimerInvalidate(timer);
  CFRelease(timer);
}

void IoRunLoopManager::attach(CFStringRef mode) {
  CFRunLoopAddTimer(runLoop, timer, mode);
  for (auto& s : socks) CFRunLoopAddSource(runLoop, s.second->source, mode);
}

void IoRunLoopManager::setMode(CFStringRef mode, bool add) {
  if (add) {
    modes.push_back(mode);
    attach(mode);
    return;
  }
  auto i =
      std::find_if(modes.begin(), modes.end(), [mode](CFStringRef m) { return CFEqual(m, mode); });
  if (i == modes.end()) return;
  modes.erase(i);
  CFRunLoopRemoveTimer(runLoop, timer, mode);
  for (auto& s : socks) CFRunLoopRemoveSource(runLoop, s.second->source, mode);
  // The run loop holds an item once per mode however often it was added, and
  // the common modes include single ones: whatever is still listed goes back.
  for (CFStringRef m : modes) attach(m);
}

void IoRunLoopManager::setTimeout(int ms) {
  timeoutSet = true;
  if (ms >= 0) CFRunLoopTimerSetNextFireDate(timer, CFAbsoluteTimeGetCurrent() + ms / kMsPerSecond);
}

const IoRunLoopManager::SocketEntry* IoRunLoopManager::findEntry(FdHandler* handler) const {
  auto i = socks.find(handler);
  return i == socks.end() ? nullptr : i->second.get();
}

bool IoRunLoopManager::updateInterest(FdHandler* handler, bool read, bool write, bool,
                                      bool readAlso, bool) {
  auto i = socks.find(handler);
  auto j = std::lower_bound(handlers.begin(), handlers.end(), handler);
  if (j != handlers.end() && *j != handler) j = handlers.end();
  PLAT_ASSERT(j != handlers.end() || i != socks.end());

  CFOptionFlags mask = 0;
  if (read || readAlso) mask |= kCFSocketReadCallBack;
  if (write) {
    mask |= kCFSocketWriteCallBack;
    if (handler->connecting) mask |= kCFSocketConnectCallBack;
  }
  if (mask == 0) {
    if (i != socks.end()) removeEntry(i);
    return false;
  }
  SocketEntry* entry = i == socks.end() ? addSocket(handler) : i->second.get();
  if (mask != entry->mask) {
    CFOptionFlags dropped = entry->mask & ~mask;
    if (dropped) CFSocketDisableCallBacks(entry->socket, dropped);
    CFSocketEnableCallBacks(entry->socket, mask);
    entry->mask = mask;
  }
  return false;
}

// A handler that is no longer registered must not be called from its socket.
void IoRunLoopManager::handlerRemoved(FdHandler* handler) {
  auto i = socks.find(handler);
  if (i != socks.end()) removeEntry(i);
}

IoRunLoopManager::SocketEntry* IoRunLoopManager::addSocket(FdHandler* handler) {
  std::unique_ptr<SocketEntry>& slot = socks[handler];
  slot.reset(new SocketEntry{handler->fd, handler, 0, nullptr, nullptr, this});
  SocketEntry* entry = slot.get();
  CFOptionFlags create = kCFSocketReadCallBack | kCFSocketWriteCallBack;
  if (entry->handler->connecting) create |= kCFSocketConnectCallBack;
  entry->mask = create;
  CFSocketContext ctx = {0, entry, nullptr, nullptr, nullptr};
  entry->socket =
      CFSocketCreateWithNative(kCFAllocatorDefault, entry->fd, create, socketEvent, &ctx);
  if (!entry->handler->connecting) {
    entry->mask &= ~CFOptionFlags(kCFSocketWriteCallBack);
    CFSocketDisableCallBacks(entry->socket, kCFSocketWriteCallBack);
  }
  // Read re-arms itself; write and connect fire once; the handler owns the descriptor.
  CFSocketSetSocketFlags(entry->socket, kCFSocketAutomaticallyReenableReadCallBack);
  entry->source = CFSocketCreateRunLoopSource(kCFAllocatorDefault, entry->socket, 0);
  for (CFStringRef m : modes) CFRunLoopAddSource(runLoop, entry->source, m);
  return entry;
}

void IoRunLoopManager::removeEntry(SocketMap::iterator i) {
  std::unique_ptr<SocketEntry> entry = std::move(i->second);
  socks.erase(i);
  for (CFStringRef m : modes) CFRunLoopRemoveSource(runLoop, entry->source, m);
  CFRunLoopSourceInvalidate(entry->source);
  CFSocketInvalidate(entry->socket);
  CFRelease(entry->source);
  CFRelease(entry->socket);
}

void IoRunLoopManager::dispatchInPool() {
  ScopedPool pool;
  dispatch();
}

void IoRunLoopManager::dispatchNow() { dispatchInPool(); }

void IoRunLoopManager::timerCallout(CFRunLoopTimerRef, void* info) {
  IoRunLoopManager* m = static_cast<IoRunLoopManager*>(info);
  if (!m) return;
  m->timeoutSet = false;
  try {
    m->dispatchInPool();
  } catch (...) {
    // Whatever the pass left undone must not wait a hundred years.
    if (!m->timeoutSet) m->setTimeout(m->timerManager.msUntilNext());
    throw;
  }
  if (!m->timeoutSet) m->setTimeout(m->timerManager.msUntilNext());
}

void IoRunLoopManager::socketEvent(CFSocketRef, CFSocketCallBackType type, CFDataRef,
                                   const void* data, void* info) {
  SocketEntry* entry = static_cast<SocketEntry*>(info);
  if (!entry) return;
  IoRunLoopManager* m = entry->manager;
  FdHandler* h = entry->handler;
  switch (type) {
    case kCFSocketReadCallBack:
      insertSorted(m->readReady, h);
      break;
    case kCFSocketWriteCallBack:
      if (entry->mask & kCFSocketWriteCallBack) insertSorted(m->writeReady, h);
      break;
    case kCFSocketConnectCallBack:
      if (data) h->connectFailed(*static_cast<const SInt32*>(data));
      // connectFailed may have dropped the handler's interest (and the entry).
      if (m->socks.count(h)) insertSorted(m->writeReady, h);
      break;
    default:
      break;
  }
  m->dispatchInPool();
}

}  // namespace io
