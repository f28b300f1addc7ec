// The FdManager of a thread with a CoreFoundation run loop: one run-loop
// timer follows the earliest plat::Timer, and one CFSocket with its source
// per interested handler carries readiness, all in the listed modes (the
// common modes from the start).
#ifndef IO_IORUNLOOPMANAGER_H
#define IO_IORUNLOOPMANAGER_H

#include <CoreFoundation/CoreFoundation.h>

#include <map>
#include <memory>
#include <vector>

#include "io/FdManager.h"

namespace io {

class IoRunLoopManager : public FdManager, private plat::TimerManager::Callback {
public:
  struct SocketEntry {
    int fd;
    FdHandler* handler;
    CFOptionFlags mask;  // callback types enabled
    CFSocketRef socket;
    CFRunLoopSourceRef source;
    IoRunLoopManager* manager;
  };

  IoRunLoopManager();
  ~IoRunLoopManager() override;

  // Adds or removes a run-loop mode. A mode added twice is listed twice and
  // stays in the run loop until it has been removed as often; removing a
  // mode keeps what the remaining listed modes cover (the common modes
  // include the default mode).
  void setMode(CFStringRef mode, bool add);
  // One dispatch pass now, inside its own autorelease pool.
  void dispatchNow();

  const std::vector<CFStringRef>& getModes() const { return modes; }
  CFRunLoopTimerRef getRunLoopTimer() const { return timer; }
  const SocketEntry* findEntry(FdHandler* handler) const;

private:
  bool updateInterest(FdHandler* handler, bool read, bool write, bool holdRead, bool readAlso,
                      bool other) override;
  void handlerRemoved(FdHandler* handler) override;
  void setTimeout(int ms) override;

  typedef std::map<FdHandler*, std::unique_ptr<SocketEntry> > SocketMap;

  SocketEntry* addSocket(FdHandler* handler);
  void removeEntry(SocketMap::iterator i);
  void dispatchInPool();
  // Puts the run-loop timer and every socket source into mode.
  void attach(CFStringRef mode);

  static void timerCallout(CFRunLoopTimerRef timer, void* info);
  static void socketEvent(CFSocketRef s, CFSocketCallBackType type, CFDataRef address,
                          const void* data, void* info);

  SocketMap socks;
  CFRunLoopRef runLoop;
  CFRunLoopTimerRef timer;
  std::vector<CFStringRef> modes;
  bool timeoutSet;
};

}  // namespace io

#endif
