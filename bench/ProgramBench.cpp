#include "ProgramBench.h"

#include <ftw.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "testing/platform/MarkedProcesses.h"

namespace bench {

namespace {
const char kSystemConfig[] = "/etc/GNUstep/GNUstep.conf";
// How long a program may take to end on SIGTERM, and daemons on theirs.
const int kEndTimeoutMs = 5000;

int removeEntry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

void removeTree(const std::string& path) {
  nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}
}  // namespace

PrivateGnustep::PrivateGnustep(const char* name) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + ".XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return;
  path_ = buf.data();
  tmp_ = path_ + "/tmp";
  home_ = path_ + "/home";
  config_ = path_ + "/GNUstep.conf";
  if (mkdir(tmp_.c_str(), 0700) != 0 || mkdir(home_.c_str(), 0700) != 0 || !writeConfig()) {
    removeTree(path_);
    path_.clear();
  }
}

PrivateGnustep::~PrivateGnustep() {
  if (path_.empty()) return;
  endDaemons();
  removeTree(path_);
}

kttest::Env PrivateGnustep::env() const {
  return {{"LANG", "C"}, {"TMPDIR", tmp_}, {"TEMP", tmp_},
          {"TMP", tmp_}, {"HOME", home_},  {"GNUSTEP_CONFIG_FILE", config_}};
}

void PrivateGnustep::endDaemons() const {
  std::string left;
  if (!kttest::endMarkedProcesses("TEMP", tmp_, kEndTimeoutMs, &left))
    fprintf(stderr, "%s", left.c_str());
}

void PrivateGnustep::emptyHome() const {
  removeTree(home_);
  removeTree(tmp_);
  mkdir(home_.c_str(), 0700);
  mkdir(tmp_.c_str(), 0700);
}

// The system's configuration with every user directory moved below our home
// (absolute paths are taken as they are) and no per-user configuration file.
bool PrivateGnustep::writeConfig() const {
  const char* system = getenv("GNUSTEP_CONFIG_FILE");
  std::ifstream in(system && *system ? system : kSystemConfig);
  std::ofstream out(config_);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    std::string key = eq == std::string::npos ? "" : line.substr(0, eq);
    if (key == "GNUSTEP_USER_CONFIG_FILE") continue;
    if (key.compare(0, 13, "GNUSTEP_USER_") == 0 && line[eq + 1] != '/')
      line = key + "=" + home_ + "/" + line.substr(eq + 1);
    out << line << "\n";
  }
  out << "GNUSTEP_USER_CONFIG_FILE=\n";
  return bool(out);
}

ProgramBench::ProgramBench(const char* name, int argc, char** argv, int defaultRuns)
    : name_(name),
      runs_(argc > 1 ? std::max(1, atoi(argv[1])) : defaultRuns),
      keeper_(nullptr),
      gnustep_(name) {
  if (!getenv("DISPLAY")) {
    fail(std::string("needs an X display (try: xvfb-run -a ") + argv[0] + ")");
  } else if (!keeper_.ok()) {
    fail("cannot open the display");
  } else if (!gnustep_.ok()) {
    fail("cannot make a private GNUstep directory");
  } else {
    ready_ = true;
  }
}

std::unique_ptr<kttest::ChildProcess> ProgramBench::start(const std::string& program,
                                                          const std::vector<std::string>& args,
                                                          const kttest::Env& extra) const {
  kttest::ChildSpec spec;
  spec.program = program;
  spec.args = args;
  kttest::Env env = gnustep_.env();
  env.insert(env.end(), extra.begin(), extra.end());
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
