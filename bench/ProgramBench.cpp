#include "ProgramBench.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace bench {

namespace {
// The process descriptors of the programs started, the oldest overwritten: they have
// ended long since, and a descriptor closed and reused for something else refuses the
// signal.
const int kKeptChildren = 256;
int childFds[kKeptChildren];
std::atomic<int> childrenStarted{0};
volatile sig_atomic_t stopSignalSeen = 0;

void killChildren() {
  int n = std::min(childrenStarted.load(), kKeptChildren);
  for (int i = 0; i < n; i++) syscall(SYS_pidfd_send_signal, childFds[i], SIGKILL, nullptr, 0);
}

void onStopSignal(int sig) {
  stopSignalSeen = sig;
  killChildren();
}
}  // namespace

ProgramBench::ProgramBench(const char* name, int argc, char** argv, int defaultRuns)
    : name_(name), runs_(argc > 1 ? std::max(1, atoi(argv[1])) : defaultRuns), keeper_(nullptr) {
  try {
    dir_.reset(new kttest::TempDir(name));
    gnustep_.reset(new kttest::PrivateGnustep(dir_->path()));
  } catch (const std::exception&) {
  }
  struct sigaction stop = {};
  stop.sa_handler = onStopSignal;
  sigemptyset(&stop.sa_mask);
  for (int sig : {SIGTERM, SIGINT}) sigaction(sig, &stop, nullptr);
  if (!getenv("DISPLAY")) {
    fail(std::string("needs an X display (try: xvfb-run -a ") + argv[0] + ")");
  } else if (!keeper_.ok()) {
    fail("cannot open the display");
  } else if (!gnustep_ || !gnustep_->ok()) {
    fail("cannot make a private GNUstep directory");
  } else {
    ready_ = true;
  }
}

ProgramBench::~ProgramBench() {
  std::string left;
  if (gnustep_ && !gnustep_->endDaemons(&left)) fail(left);
}

std::unique_ptr<kttest::ChildProcess> ProgramBench::start(const std::string& program,
                                                          const std::vector<std::string>& args,
                                                          const kttest::Env& extra) const {
  kttest::ChildSpec spec;
  spec.program = program;
  spec.args = args;
  kttest::Env env = gnustep_->env();
  env.emplace_back("LANG", "C");
  // An extra variable replaces the private one of its name (the first of two would win).
  for (const auto& kv : extra) {
    env.erase(std::remove_if(env.begin(), env.end(),
                             [&](const std::pair<std::string, std::string>& e) {
                               return e.first == kv.first;
                             }),
              env.end());
    env.push_back(kv);
  }
  spec.env = kttest::currentEnvironment(env);
  spec.output = kttest::ChildSpec::Discarded;
  std::unique_ptr<kttest::ChildProcess> child(new kttest::ChildProcess(spec));
  if (child->exitFd() >= 0) childFds[childrenStarted++ % kKeptChildren] = child->exitFd();
  // Started as the signal came: the handler may have missed it.
  if (stopSignalSeen) killChildren();
  return child;
}

void ProgramBench::end(kttest::ChildProcess& program, const char* what, int timeoutMs) const {
  if (!program.end(timeoutMs) && !stopSignalSeen)
    fail(std::string(what) + " did not end on SIGTERM");
}

std::vector<int> ProgramBench::sizes(int argc, char** argv, const std::vector<int>& defaults) {
  std::vector<int> sizes;
  for (int i = 2; i < argc; i++) sizes.push_back(std::max(1, atoi(argv[i])));
  return sizes.empty() ? defaults : sizes;
}

int ProgramBench::run(int (*benchmark)(int, char**), int argc, char** argv) {
  int status = benchmark(argc, argv);
  endOnStopSignal();
  return status;
}

int ProgramBench::stopSignal() { return stopSignalSeen; }

void ProgramBench::endOnStopSignal() {
  int sig = stopSignalSeen;
  if (!sig) return;
  // The figures printed to a file or pipe are still in the buffer, which the signal drops.
  fflush(stdout);
  signal(sig, SIG_DFL);
  raise(sig);
}

std::string ProgramBench::stoppedText(int sig) {
  return "stopped by signal " + std::to_string(sig) + ", every program it started ended";
}

int ProgramBench::fail(const std::string& message) const {
  fprintf(stderr, "%s: %s\n", name_, message.c_str());
  return 1;
}

}  // namespace bench
