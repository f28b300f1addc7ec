// Display numbers of a test's own, for fake X servers that programs connect to:
// a spare number held by its lock, and a socket that listens on it, at the
// display's socket file or on loopback TCP.
#ifndef TESTING_XCLIENT_SPAREDISPLAY_H
#define TESTING_XCLIENT_SPAREDISPLAY_H

#include <memory>
#include <string>

namespace kttest {

// Where the display numbers that no server holds are looked for.
const int kFirstSpareDisplay = 900, kLastSpareDisplay = 999;

// A display number no X server answers on from first on: no socket and no lock
// for it; -1 when there is none.
int spareDisplay(int first = kFirstSpareDisplay);

// A spare display number held for the object's life by its lock, as X servers
// write it: another server, or another test's display, sees a live owner and
// passes by, so that no server comes to answer on it meanwhile.
class SpareDisplay {
public:
  // The first spare number from first on.
  explicit SpareDisplay(int first = kFirstSpareDisplay);
  ~SpareDisplay();
  SpareDisplay(const SpareDisplay&) = delete;
  SpareDisplay& operator=(const SpareDisplay&) = delete;

  // -1 when every spare number is in use.
  int number() const { return number_; }

private:
  int number_ = -1;
  std::string lock_;
};

// A listening socket that clients of a display connect to: its socket file
// (not in the abstract namespace, so clients come to the file), or loopback
// TCP on the display's port.
class SpareDisplaySocket {
public:
  enum Transport { Local, Tcp };

  // At a spare display number, held while the object lives (over TCP, the
  // first whose port is free too).
  explicit SpareDisplaySocket(Transport transport = Local);
  ~SpareDisplaySocket();
  SpareDisplaySocket(const SpareDisplaySocket&) = delete;
  SpareDisplaySocket& operator=(const SpareDisplaySocket&) = delete;

  static const int kEnded = -2;

  // ":N" or "localhost:N", or empty when it does not listen.
  std::string display() const;
  // The socket file, empty over TCP.
  const std::string& path() const { return path_; }
  int fd() const { return listen_; }

  // An accepted client, kEnded when exitFd became readable first, -1 on timeout.
  int nextClient(int exitFd, int timeoutMs);

private:
  bool listenTcp(int number);

  // Its lock goes last, with this member.
  std::unique_ptr<SpareDisplay> spare_;
  int tcpNumber_ = -1;
  int listen_ = -1;
  std::string path_;
};

// The socket file of local display ":N" (or "N").
std::string displaySocketPath(const std::string& display);

}  // namespace kttest

#endif
