/*
 * Starts a program with fork and execve and follows it along two independent paths. A reader
 * thread gathers its output into strings under a mutex and wakes waiters through a condition
 * variable, while the caller's thread learns of the exit through a process descriptor and waitpid.
 * The exit and the end of the output can come in either order, so complete output needs
 * finishOutput as well as waitForExit.
 */
#include "testing/platform/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "xclient/Clock.h"
#include "xclient/WaitReady.h"

extern char** environ;

namespace kttest {

namespace {

using xclient::nowMs;

// A killed child's output ends at once, unless something it started holds it.
const int kLastOutputMs = 5000;
const int kCannotSwitchUser = 126;
const int kCannotExecute = 127;
const mode_t kErrorFileMode = 0600;

// glibc's declaration lacks C linkage in C++.
int pidfdOpen(pid_t pid) { return int(syscall(SYS_pidfd_open, pid, 0)); }

// The result borrows the strings' storage, so they must outlive it unchanged. The closing null is
// what execve requires.
std::vector<char*> pointers(const std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (const std::string& s : strings) p.push_back(const_cast<char*>(s.c_str()));
  p.push_back(nullptr);
  return p;
}

void closeAll(std::initializer_list<int> fds) {
  for (int fd : fds)
    if (fd >= 0) close(fd);
}

}  // namespace

std::vector<std::string> currentEnvironment(const Env& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    bool replaced = false;
    // The comparison includes the equals sign: a change of TMP compares four characters, so it
    // replaces TMP=/a but leaves TMPDIR=/a alone.
    for (const auto& kv : changes)
      replaced = replaced || entry.compare(0, kv.first.size() + 1, kv.first + "=") == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& kv : changes) env.push_back(kv.first + "=" + kv.second);
  return env;
}

ChildProcess::ChildProcess(const ChildSpec& spec) {
  start(spec);
  if (pid_ <= 0) {
    closeAll({outFd_, errFd_});
    outFd_ = errFd_ = -1;
    // Marking a failed start as ended makes later waits return at once and keeps signal and kill
    // from passing pid -1 to the system, which would address every process this one may signal.
    exited_ = outputEnded_ = true;
    status_ = -1;
    return;
  }
  pidFd_ = pidfdOpen(pid_);
  reader_.start([this] { read(); });
}

void ChildProcess::start(const ChildSpec& spec) {
  // Made before the fork: the child only redirects, switches user and executes.
  std::vector<std::string> argStrings(1, spec.program);
  argStrings.insert(argStrings.end(), spec.args.begin(), spec.args.end());
  std::vector<char*> argv = pointers(argStrings), envp = pointers(spec.env);
  bool switchUser = spec.uid != uid_t(-1) && geteuid() == 0;
  // Close-on-exec, so that children started side by side hold no end of each
  // other's output.
  int out[2] = {-1, -1}, err[2] = {-1, -1}, in[2] = {-1, -1};
  int null = -1;
  if (spec.input && pipe2(in, O_CLOEXEC) != 0) return;
  if (spec.output == ChildSpec::Terminal) {
    // The terminal carries both outputs through outFd_, and errFd_ stays -1.
    pid_ = forkpty(&outFd_, nullptr, nullptr, nullptr);
    if (outFd_ >= 0) fcntl(outFd_, F_SETFD, FD_CLOEXEC);
  } else {
    if (spec.output == ChildSpec::Collected
            ? pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0
            : (null = open("/dev/null", O_WRONLY | O_CLOEXEC)) < 0) {
      // Some pipes may exist already, for instance out when making err failed. Those never opened
      // are still -1 and are skipped.
      closeAll({out[0], out[1], err[0], err[1], in[0], in[1]});
      return;
    }
    pid_ = fork();
  }
  if (pid_ == 0) {
    // Copies made by dup2 are not close-on-exec, so they survive execve while the originals close.
    if (in[0] >= 0) dup2(in[0], STDIN_FILENO);
    if (spec.output != ChildSpec::Terminal) {
      dup2(null >= 0 ? null : out[1], STDOUT_FILENO);
      dup2(null >= 0 ? null : err[1], STDERR_FILENO);
    }
    // The groups go first: once setuid has given up root, the process may no longer change them.
    if (switchUser &&
        (setgroups(0, nullptr) != 0 || setgid(spec.gid) != 0 || setuid(spec.uid) != 0))
      _exit(kCannotSwitchUser);
    if (spec.output == ChildSpec::Collected && !spec.errorFile.empty()) {
      int fd = open(spec.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kErrorFileMode);
      if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(kCannotSwitchUser);
      close(fd);
    }
    execve(spec.program.c_str(), argv.data(), envp.data());
    // Reached only when execve failed. _exit leaves out the exit handlers and buffered output
    // copied from the parent.
    _exit(kCannotExecute);
  }
  // The parent must drop its copies of the child's ends, or the reader would never see the end of
  // the output.
  closeAll({out[1], err[1], null, in[0]});
  inFd_ = in[1];
  if (spec.output == ChildSpec::Collected) {
    outFd_ = out[0];
    errFd_ = err[0];
  }
}

ChildProcess::~ChildProcess() {
  // The child is killed first so that its output can end. The reader has been stopped before the
  // members it uses are destroyed.
  kill();
  finishOutput(kLastOutputMs);
  closeAll({pidFd_, inFd_});
}

void ChildProcess::read() {
  // poll ignores negative descriptors, so an absent or finished stream can keep its slot.
  pollfd fds[3] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}, {reader_.stopFd(), POLLIN, 0}};
  int open = (outFd_ >= 0 ? 1 : 0) + (errFd_ >= 0 ? 1 : 0);
  while (open > 0) {
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].revents) break;
    for (int i = 0; i < 2; i++) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = ::read(fds[i].fd, buf, sizeof(buf));
      if (n > 0) {
        // The lock covers only the append, so out() and err() never wait for the child to write.
        std::lock_guard<std::mutex> lock(mutex_);
        (i == 0 ? out_ : err_).append(buf, size_t(n));
        changed_.notify_all();
      } else if (n == 0 || errno != EINTR) {
        // A terminal answers EIO once no process holds it.
        close(fds[i].fd);
        fds[i].fd = -1;
        open--;
      }
    }
  }
  for (int i = 0; i < 2; i++)
    if (fds[i].fd >= 0) close(fds[i].fd);
  std::lock_guard<std::mutex> lock(mutex_);
  // Set after a stop or a poll failure too, so that no waiter sleeps on for output that will not
  // be read.
  outputEnded_ = true;
  changed_.notify_all();
}

void ChildProcess::finishOutput(int timeoutMs) {
  if (!reader_.running()) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return outputEnded_; });
  }
  // The lock is released by now: read() takes the same mutex on its way out and could not finish
  // while it was held here.
  reader_.stop();
}

void ChildProcess::reap(int options) {
  // waitpid may succeed only once. After that the system can reuse the pid, so exited_ bars
  // further waits and signals.
  if (!exited_ && waitpid(pid_, &status_, options) == pid_) exited_ = true;
}

bool ChildProcess::running() {
  reap(WNOHANG);
  return !exited_;
}

void ChildProcess::signal(int sig) {
  if (running()) ::kill(pid_, sig);
}

bool ChildProcess::waitForExit(int timeoutMs) {
  // The deadline is fixed once, so repeated waits do not extend it. Even a timeout of 0 checks for
  // an exit once.
  const double end = nowMs() + timeoutMs;
  // The process descriptor becomes readable when the process has ended.
  for (reap(WNOHANG); !exited_; reap(WNOHANG))
    if (!xclient::waitReady(pidFd_, POLLIN, end)) break;
  return exited_;
}

bool ChildProcess::end(int timeoutMs) {
  signal(SIGTERM);
  if (waitForExit(timeoutMs)) return true;
  kill();
  return false;
}

void ChildProcess::kill() {
  if (exited_) return;
  ::kill(pid_, SIGKILL);
  // Blocks until the killed child is reaped, which leaves status() valid on return.
  reap(0);
}

int ChildProcess::status() const {
  // An exit with code 3 gives 3, and an end by SIGKILL gives -9. Before the end status_ is still 0
  // and would read as success.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -WTERMSIG(status_);
}

std::string ChildProcess::nextOutputLine(int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
    return outputEnded_ || out_.find('\n', linesTaken_) != std::string::npos;
  });
  size_t end = out_.find('\n', linesTaken_);
  if (end == std::string::npos) return std::string();
  // With "a\nbc\nd" collected, successive calls return "a" and "bc", moving linesTaken_ to 2 and
  // then 5. The unfinished "d" is not returned, though out() still holds everything.
  std::string line = out_.substr(linesTaken_, end - linesTaken_);
  linesTaken_ = end + 1;
  return line;
}

bool ChildProcess::writeInput(const std::string& text) {
  size_t done = 0;
  while (inFd_ >= 0 && done < text.size()) {
    // A pipe may take only part of the text, so the loop goes on from what was written. It blocks
    // while the pipe is full.
    ssize_t n = write(inFd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return inFd_ >= 0;
}

void ChildProcess::closeInput() {
  if (inFd_ >= 0) close(inFd_);
  // Makes a second call harmless and lets later writeInput calls return false.
  inFd_ = -1;
}

std::string ChildProcess::out() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return out_;
}

std::string ChildProcess::err() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return err_;
}

}  // namespace kttest
