// A connection over one end of a socket pair for the message-layer tests:
// input from the socket, output into memory, and a record that outlives the
// connection object (closing disposes of it).
#ifndef IO_TESTS_IPCTESTSUPPORT_H
#define IO_TESTS_IPCTESTSUPPORT_H

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "io/IoConnection.h"
#include "rdr/FdInStream.h"
#include "rdr/MemOutStream.h"

namespace iotest {

inline std::string frame(const std::string& payload, bool last = true) {
  std::string h(2, '\0');
  h[0] = char((last ? 0x80 : 0) | (payload.size() >> 8));
  h[1] = char(payload.size() & 0xff);
  return h + payload;
}

inline std::string named(const std::string& name, const std::string& body = "") {
  return frame(std::string(1, char(name.size())) + name + body);
}

// Counts the reads that reach the descriptor.
class CountingFdInStream : public rdr::FdInStream {
public:
  explicit CountingFdInStream(int fd) : rdr::FdInStream(fd), reads(0) {}
  std::atomic<int> reads;

protected:
  int readData(unsigned char* buf, int len) override {
    ++reads;
    return rdr::FdInStream::readData(buf, len);
  }
};

struct ConnectionRecord {
  bool closed = false;
  std::string written;
  io::IoHandler* handler = nullptr;
};

class TestConnection : public io::IoConnection {
public:
  // The peer's end of the pair is peerFd; reads of this end may be non-blocking.
  TestConnection(ConnectionRecord* record, bool nonBlocking)
      : record_(record), pair_(nonBlocking), fds_(pair_.fds), fdIn_(fds_[0]) {
    if (nonBlocking) fdIn_.setNonBlocking(true);
    in = &fdIn_;
    out = &out_;
  }
  void setHandler(io::IoHandler* handler, bool) override { record_->handler = handler; }
  void close(bool, bool) override {
    record_->closed = true;
    record_->written = written();
    delete this;
  }

  void send(const std::string& bytes) {
    ssize_t n = write(fds_[1], bytes.data(), bytes.size());
    (void)n;
  }
  void endInput() { shutdown(fds_[1], SHUT_WR); }
  std::string written() {
    return std::string(reinterpret_cast<const char*>(out_.data()), size_t(out_.length()));
  }
  int reads() const { return fdIn_.reads; }

protected:
  ~TestConnection() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }

private:
  struct Pair {
    explicit Pair(bool nonBlocking) {
      socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
      if (nonBlocking) fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    int fds[2];
  };

  ConnectionRecord* record_;
  Pair pair_;
  int* fds_;
  CountingFdInStream fdIn_;
  rdr::MemOutStream out_;
};

}  // namespace iotest

#endif
