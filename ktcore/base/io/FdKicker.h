// A self-pipe on the thread's descriptor manager: any thread writes a byte
// to wake the loop, which then calls the callback on its own thread.
#ifndef IO_FDKICKER_H
#define IO_FDKICKER_H

#include <memory>

#include "io/FdHandler.h"

namespace rdr {
class FdInStream;
class InStream;
}  // namespace rdr

namespace io {

class FdKicker;
class FdManager;

class FdKickerCallback {
public:
  // Expected to drain the pipe.
  virtual void kicked(FdKicker* kicker, rdr::InStream* in) = 0;
  virtual ~FdKickerCallback();
};

class FdKicker : private FdHandler {
public:
  // Registers with the calling thread's FdManager, which must exist.
  explicit FdKicker(FdKickerCallback* callback);
  ~FdKicker() override;

  // Any thread. A full pipe means a wake-up is pending already.
  void kick(unsigned char byte = 0);
  bool hasData();
  // Discards everything that can be read now.
  void drain();

  // The read end, for waiting on it.
  int readFd() const { return fd; }

private:
  void readable() override;
  void managerDestroyed() override;

  FdKickerCallback* callback_;
  FdManager* manager_;
  int writeFd_;
  bool ownsWriteFd_;
  std::unique_ptr<rdr::FdInStream> in_;
};

}  // namespace io

#endif
