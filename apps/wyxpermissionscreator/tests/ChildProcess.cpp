/*
 * Starts a reader thread for each live child, which appends both streams to out_ and err_ while
 * the caller's thread signals the child and reaps it. The mutex covers the collected text and
 * outputEnded_; exited_ and status_ have no lock, so calls that reap belong on one thread. Output
 * and exit are tracked apart, since a grandchild can hold the pipes open after the child has
 * ended.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace wyxtest {

namespace {

// A killed child's output ends at once, unless something it started holds it.
const int kLastOutputMs = 5000;

// glibc's declaration lacks C linkage in C++.
int pidfdOpen(pid_t pid) { return int(syscall(SYS_pidfd_open, pid, 0)); }

// Whether fd became readable within timeoutMs (a process descriptor: the process ended).
bool readable(int fd, long long timeoutMs) {
  long long end = nowMs() + timeoutMs;
  for (;;) {
    pollfd p = {fd, POLLIN, 0};
    long long left = end - nowMs();
    // The remainder is worked out anew after a signal: of 5000 ms, an interruption at 2000 leaves
    // 3000.
    int r = poll(&p, 1, int(left < 0 ? 0 : left));
    if (r > 0) return true;
    if (r == 0 || errno != EINTR) return false;
  }
}

}  // namespace

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

ChildProcess::ChildProcess(pid_t pid, int outFd, int errFd)
    : pid_(pid), outFd_(outFd), errFd_(errFd) {
  // No child to manage: exited_ set here keeps signal() and kill() from passing 0 or -1 to ::kill,
  // which would reach whole groups of processes.
  if (pid_ <= 0) {
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
    exited_ = outputEnded_ = true;
    status_ = -1;
    return;
  }
  pidFd_ = pidfdOpen(pid_);
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) stopPipe_[0] = stopPipe_[1] = -1;
  reader_ = std::thread(&ChildProcess::read, this);
}

ChildProcess::~ChildProcess() {
  kill();
  finishOutput(kLastOutputMs);
  if (pidFd_ >= 0) close(pidFd_);
}

void ChildProcess::read() {
  pollfd fds[3] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
  int open = (outFd_ >= 0 ? 1 : 0) + (errFd_ >= 0 ? 1 : 0);
  while (open > 0) {
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Checked before the output, so a stop wins even over a writer that never pauses.
    if (fds[2].revents) break;
    for (int i = 0; i < 2; i++) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = ::read(fds[i].fd, buf, sizeof(buf));
      if (n > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        (i == 0 ? out_ : err_).append(buf, size_t(n));
      } else if (n == 0 || errno != EINTR) {
        // A terminal answers EIO once no process holds it.
        close(fds[i].fd);
        // poll skips negative descriptors, so the other stream goes on alone.
        fds[i].fd = -1;
        open--;
      }
    }
  }
  for (int i = 0; i < 2; i++)
    if (fds[i].fd >= 0) close(fds[i].fd);
  std::lock_guard<std::mutex> lock(mutex_);
  outputEnded_ = true;
  ended_.notify_all();
}

void ChildProcess::finishOutput(int timeoutMs) {
  if (!reader_.joinable()) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return outputEnded_; });
  }
  if (stopPipe_[1] >= 0 && write(stopPipe_[1], "x", 1) < 0) {
    // The reader then ends with the output; nothing else to do.
  }
  reader_.join();
  // Only after the join, as the reader polls this pipe.
  for (int& fd : stopPipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void ChildProcess::reap(int options) {
  if (!exited_ && waitpid(pid_, &status_, options) == pid_) exited_ = true;
}

bool ChildProcess::running() {
  reap(WNOHANG);
  return !exited_;
}

void ChildProcess::signal(int sig) {
  // Until it is reaped, an ended child keeps its pid, so the signal cannot hit a later process
  // with the same number.
  if (running()) ::kill(pid_, sig);
}

bool ChildProcess::waitForExit(int timeoutMs) {
  long long end = nowMs() + timeoutMs;
  // Reaping first lets a timeout of 0 still notice a child that has already ended.
  for (reap(WNOHANG); !exited_ && nowMs() < end; reap(WNOHANG)) readable(pidFd_, end - nowMs());
  return exited_;
}

void ChildProcess::kill() {
  if (exited_) return;
  ::kill(pid_, SIGKILL);
  reap(0);
}

int ChildProcess::status() const {
  // Exit code 3 gives 3, SIGKILL gives -9.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
}

std::string ChildProcess::out() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return out_;
}

std::string ChildProcess::err() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return err_;
}

bool waitForGone(pid_t pid, int timeoutMs) {
  int fd = pidfdOpen(pid);
  // ESRCH means no such process, hence gone; other failures count as not gone.
  if (fd < 0) return errno == ESRCH;
  bool gone = readable(fd, timeoutMs);
  close(fd);
  return gone;
}

}  // namespace wyxtest
