#include "ProgramBench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace bench {

namespace {
// How long a program may take to end on SIGTERM.
const int kEndTimeoutMs = 5000;
}  // namespace

ProgramBench::ProgramBench(const char* name, int argc, char** argv, int defaultRuns)
    : name_(name), runs_(argc > 1 ? std::max(1, atoi(argv[1])) : defaultRuns), keeper_(nullptr) {
  try {
    dir_.reset(new kttest::TempDir(name));
    gnustep_.reset(new kttest::PrivateGnustep(dir_->path()));
  } catch (const std::exception&) {
  }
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
  return std::unique_ptr<kttest::ChildProcess>(new kttest::ChildProcess(spec));
}

void ProgramBench::end(kttest::ChildProcess& program, const char* what) const {
  if (!program.end(kEndTimeoutMs)) fail(std::string(what) + " did not end on SIGTERM");
}

int ProgramBench::fail(const std::string& message) const {
  fprintf(stderr, "%s: %s\n", name_, message.c_str());
  return 1;
}

}  // namespace bench
