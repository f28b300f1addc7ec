// A program started as a child process: its standard output and error collected
// while it runs (a child blocked on a full pipe would never go on), its end
// awaited on a process descriptor, its exit status.
#ifndef WYXPERMISSIONSCREATOR_TESTS_CHILDPROCESS_H
#define WYXPERMISSIONSCREATOR_TESTS_CHILDPROCESS_H

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace wyxtest {

// Milliseconds on the monotonic clock, for deadlines.
long long nowMs();

class ChildProcess {
public:
  // Takes over a forked child and the read ends of its output: errFd -1 when
  // both go to outFd (a terminal's master side).
  ChildProcess(pid_t pid, int outFd, int errFd);
  // A child still running is killed.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  void signal(int sig);
  // Ends it with SIGKILL.
  void kill();
  // True once it has ended, within timeoutMs.
  bool waitForExit(int timeoutMs);
  // Once ended: the exit status, or minus the signal that ended it.
  int status() const;
  // Readable once the child has ended, for poll.
  int exitFd() const { return pidFd_; }
  // Waits up to timeoutMs for the end of the output (every writer gone), then
  // stops reading. Afterwards out() and err() are complete.
  void finishOutput(int timeoutMs);

  std::string out() const;
  std::string err() const;

private:
  void read();
  void reap(int options);

  pid_t pid_;
  int pidFd_ = -1;
  int outFd_, errFd_;
  int stopPipe_[2] = {-1, -1};
  bool exited_ = false;
  int status_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool outputEnded_ = false;
  std::string out_, err_;
  std::thread reader_;
};

// Waits up to timeoutMs for a process that is not a child of this one to end;
// false when it is still there.
bool waitForGone(pid_t pid, int timeoutMs);

}  // namespace wyxtest

#endif
