// A program started as a child process, for the whole-program tests and the
// benchmarks: started from a description (arguments, the whole environment,
// where its output goes, the user it runs as), its standard output and error
// collected while it runs (a child blocked on a full pipe would never go on),
// its end awaited on a process descriptor, its exit status.
#ifndef TESTING_PLATFORM_CHILDPROCESS_H
#define TESTING_PLATFORM_CHILDPROCESS_H

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "xclient/StoppableThread.h"

namespace kttest {

// Variables for a child: name and value.
typedef std::vector<std::pair<std::string, std::string> > Env;

// This process's environment with the variables set (replaced or added), as
// "NAME=value" entries.
std::vector<std::string> currentEnvironment(const Env& changes);

struct ChildSpec {
  enum Output {
    Collected,  // standard output and error on pipes of their own
    Terminal,   // both on one pseudo-terminal, collected as the output
    Discarded,  // both to /dev/null
  };
  std::string program;
  std::vector<std::string> args;  // after the program's own name
  std::vector<std::string> env;   // the whole environment, "NAME=value"
  Output output = Collected;
  // With Collected: standard error goes to this file instead, made by the child
  // (after switching user) as 2>path in its shell would; err() stays empty.
  std::string errorFile;
  // Standard input from a pipe that writeInput fills; otherwise it is ours.
  bool input = false;
  // Run as this user and group (only a root caller can switch); -1 keeps ours.
  uid_t uid = uid_t(-1);
  gid_t gid = gid_t(-1);
};

class ChildProcess {
public:
  // Starts it; pid() is -1 when it could not be started. A program that cannot
  // be executed ends with status 127 (126: the user could not be switched or
  // the error file not made).
  explicit ChildProcess(const ChildSpec& spec);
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
  // Asks it to end with SIGTERM, killing it when it has not within timeoutMs;
  // true when it ended by itself.
  bool end(int timeoutMs);
  // Once ended: the exit status, or minus the signal that ended it.
  int status() const;
  // Readable once the child has ended, for poll.
  int exitFd() const { return pidFd_; }
  // Waits up to timeoutMs for the end of the output (every writer gone), then
  // stops reading. Afterwards out() and err() are complete.
  void finishOutput(int timeoutMs);

  // Waits up to timeoutMs for the next whole line of standard output after those
  // taken before (a child that reports what it did); the line without its end,
  // or empty when none comes.
  std::string nextOutputLine(int timeoutMs);
  // Writes to its standard input (ChildSpec::input); false when it cannot.
  bool writeInput(const std::string& text);
  // Ends its standard input: it reads to the end of what was written.
  void closeInput();

  std::string out() const;
  std::string err() const;

private:
  void start(const ChildSpec& spec);
  void read();
  void reap(int options);

  pid_t pid_ = -1;
  int pidFd_ = -1;
  int outFd_ = -1, errFd_ = -1, inFd_ = -1;
  bool exited_ = false;
  int status_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;  // output arrived or ended
  bool outputEnded_ = false;
  std::string out_, err_;
  size_t linesTaken_ = 0;  // where the next line of out_ starts
  xclient::StoppableThread reader_;
};

}  // namespace kttest

#endif
