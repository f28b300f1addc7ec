// The interface of an object told when its file descriptor is ready.
#ifndef IO_FDHANDLER_H
#define IO_FDHANDLER_H

namespace io {

// An object that owns one descriptor and is told by its FdManager when the
// descriptor is ready.
class FdHandler {
public:
  explicit FdHandler(int fd = -1, bool ownsFd = true) : fd(fd), ownsFd(ownsFd), connecting(false) {}
  // Closes an owned descriptor.
  virtual ~FdHandler();
  FdHandler(const FdHandler&) = delete;
  FdHandler& operator=(const FdHandler&) = delete;

  virtual void readable() = 0;
  virtual void writable() {}
  // A non-blocking connect on the descriptor failed with the system error.
  virtual void connectFailed(int) {}
  virtual void otherReady() {}
  // The manager holding the handler is going away; do not call it any more.
  virtual void managerDestroyed() {}

  int fd;
  bool ownsFd;
  bool connecting;  // write interest also asks for the end of the connect
};

}  // namespace io

#endif
