// Start-up of the application against two bare GNUstep applications that open
// one empty window: one with GNUstep's defaults, one that, like the
// application, leaves out ImageMagick's image representation (the like-for-like
// anchor). Measured: the time from starting the process to its window being
// mapped on the X display, and the peak resident memory at that moment, for
// three kinds of start:
//   warm   GNUstep's notification daemon (gdnc) is running already;
//   cold   no daemon runs: the program starts it and waits for it;
//   first  no daemon and an empty GNUstep user directory (defaults, services
//          cache), as on a user's very first start.
// The programs run in turns within each kind; medians and ratios are printed
// at the end. GNUstep's temporary directory (TEMP/TMP, where its daemons
// register) and its user directories are the benchmark's own, so the daemons
// the programs start are the benchmark's and end with it, and those of other
// programs on the machine change nothing. Each program is ended with SIGTERM
// once its window is up, so it leaves no name-server lock behind.
//
//   startup_bench [runs [application]]     needs DISPLAY (e.g. under xvfb-run -a)
// application: another build of the program to measure (an older one, say)
// against the same anchors.
#include <dirent.h>
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ProcessStats.h"
#include "testing/xwindow/XWindowWatch.h"

using bench::cpuMs;
using bench::median;
using bench::nowMs;
using bench::statusKb;

namespace {
const int kDefaultRuns = 7;
const int kTimeoutMs = 60000;
// How long a program may take to end on SIGTERM, and daemons on theirs.
const int kEndTimeoutMs = 5000;
const int kPollMs = 10;
// Larger than the small helper windows GNUstep maps first.
const int kMinWindowSize = 300;
const char kSystemConfig[] = "/etc/GNUstep/GNUstep.conf";
const double kTimeGoal = 1.3;
const double kMemoryGoal = 1.15;

enum Kind { Warm, Cold, First, kKinds };
const char* const kKindNames[kKinds] = {"warm (gdnc running)", "cold (no gdnc)",
                                        "first start (empty GNUstep home)"};

struct Program {
  const char* name;
  const char* path;
  const char* argument;  // or null
  const char* title;     // of its window (the application's in English)
};
Program kPrograms[] = {
    {"application", KT_APP_PATH, nullptr, "Wyx Ruzudevuvad Uzederu"},
    {"bare, like app", KT_BARE_PATH, "-like-application", "bare"},
    {"bare, defaults", KT_BARE_PATH, nullptr, "bare"},
};
const int kApp = 0, kLike = 1, kDefaults = 2;
const int kProgramCount = 3;

struct Sample {
  double ms;
  double cpuMs;  // time on a CPU until the window, steadier than ms on a busy machine
  long peakKb;
};

void sleepMs(int ms) {
  timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

// The processes whose environment holds exactly that entry.
std::vector<pid_t> processesWith(const std::string& entry) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* e = readdir(proc)) {
    pid_t pid = atoi(e->d_name);
    if (pid <= 0 || pid == getpid()) continue;
    std::ifstream env("/proc/" + std::to_string(pid) + "/environ");
    std::string var;
    while (std::getline(env, var, '\0'))
      if (var == entry) {
        found.push_back(pid);
        break;
      }
  }
  closedir(proc);
  return found;
}

int removeEntry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

void removeTree(const std::string& path) {
  nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The measured programs' GNUstep temporary directory, user directories and
// configuration file; at the end the daemons started there are ended and it
// is removed.
class PrivateGnustep {
public:
  PrivateGnustep() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/startup-bench.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return;
    path_ = buf.data();
    tmp_ = path_ + "/tmp";
    home_ = path_ + "/home";
    config_ = path_ + "/GNUstep.conf";
    if (mkdir(tmp_.c_str(), 0700) != 0 || mkdir(home_.c_str(), 0700) != 0 || !writeConfig())
      path_.clear();
  }
  ~PrivateGnustep() {
    if (path_.empty()) return;
    endDaemons();
    removeTree(path_);
  }
  PrivateGnustep(const PrivateGnustep&) = delete;
  PrivateGnustep& operator=(const PrivateGnustep&) = delete;

  bool ok() const { return !path_.empty(); }

  // The environment a measured program runs with.
  void apply() const {
    setenv("LANG", "C", 1);
    setenv("TMPDIR", tmp_.c_str(), 1);
    setenv("TEMP", tmp_.c_str(), 1);
    setenv("TMP", tmp_.c_str(), 1);
    setenv("HOME", home_.c_str(), 1);
    setenv("GNUSTEP_CONFIG_FILE", config_.c_str(), 1);
  }

  // Ends the daemons (gdnc, gpbs) that the programs started, and waits for them.
  void endDaemons() const {
    std::string mark = "TEMP=" + tmp_;
    for (pid_t pid : processesWith(mark)) kill(pid, SIGTERM);
    for (double end = nowMs() + kEndTimeoutMs; nowMs() < end; sleepMs(kPollMs))
      if (processesWith(mark).empty()) return;
    for (pid_t pid : processesWith(mark)) kill(pid, SIGKILL);
  }

  // An empty GNUstep user directory, and temporary directory.
  void emptyHome() const {
    removeTree(home_);
    removeTree(tmp_);
    mkdir(home_.c_str(), 0700);
    mkdir(tmp_.c_str(), 0700);
  }

private:
  // The system's configuration with every user directory moved below our home
  // (absolute paths are taken as they are) and no per-user configuration file.
  bool writeConfig() const {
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

  std::string path_, tmp_, home_, config_;
};

// Ends the program with SIGTERM and waits for it; false when it had to be killed.
bool endProgram(pid_t pid) {
  kill(pid, SIGTERM);
  int status;
  for (double end = nowMs() + kEndTimeoutMs; nowMs() < end; sleepMs(kPollMs))
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

bool runOnce(const Program& program, const PrivateGnustep& gnustep, Sample& out) {
  xwindow::XWindowWatch watch(nullptr);
  if (!watch.ok()) return false;
  double start = nowMs();
  pid_t pid = fork();
  if (pid == 0) {
    gnustep.apply();
    execl(program.path, program.path, program.argument, (char*)nullptr);
    _exit(127);
  }
  if (pid < 0) return false;
  xwindow::MappedWindow w;
  bool shown = watch.waitForMap(kTimeoutMs, kMinWindowSize, w, program.title);
  out.ms = nowMs() - start;
  out.cpuMs = cpuMs(pid);
  out.peakKb = bench::statusKb(pid, "VmHWM:");
  if (!endProgram(pid)) fprintf(stderr, "startup_bench: %s did not end on SIGTERM\n", program.name);
  return shown && out.peakKb > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("DISPLAY")) {
    fprintf(stderr, "startup_bench: needs an X display (try: xvfb-run -a %s)\n", argv[0]);
    return 2;
  }
  int runs = argc > 1 ? std::max(1, atoi(argv[1])) : kDefaultRuns;
  if (argc > 2) kPrograms[kApp].path = argv[2];
  // Held open for the whole run: an X server started without -noreset (as
  // xvfb-run starts it) resets when its last client goes, and refuses the next
  // run's connection while it does.
  xwindow::XWindowWatch keeper(nullptr);
  if (!keeper.ok()) {
    fprintf(stderr, "startup_bench: cannot open the display\n");
    return 2;
  }
  PrivateGnustep gnustep;
  if (!gnustep.ok()) {
    fprintf(stderr, "startup_bench: cannot make a private GNUstep directory\n");
    return 2;
  }
  printf("application: %s\n", kPrograms[kApp].path);
  std::vector<double> ms[kKinds][kProgramCount], cpu[kKinds][kProgramCount],
      kb[kKinds][kProgramCount];
  for (int kind = 0; kind < kKinds; kind++) {
    // A warm start finds the daemon and a used home: one unmeasured start of
    // the application, which waits for the daemon, leaves both.
    if (kind == Warm) {
      Sample s;
      if (!runOnce(kPrograms[kApp], gnustep, s)) {
        fprintf(stderr, "startup_bench: %s showed no window\n", kPrograms[kApp].path);
        return 1;
      }
    }
    // Alternating, so that a change of machine load hits all alike.
    for (int r = 0; r < runs; r++) {
      for (int p = 0; p < kProgramCount; p++) {
        if (kind != Warm) gnustep.endDaemons();
        if (kind == First) gnustep.emptyHome();
        Sample s;
        if (!runOnce(kPrograms[p], gnustep, s)) {
          fprintf(stderr, "startup_bench: %s showed no window\n", kPrograms[p].path);
          return 1;
        }
        ms[kind][p].push_back(s.ms);
        cpu[kind][p].push_back(s.cpuMs);
        kb[kind][p].push_back(double(s.peakKb));
        const char* kindName = kind == Warm ? "warm" : kind == Cold ? "cold" : "first";
        printf("%-6s %-15s run %d: %7.1f ms to the window (%5.1f ms on a CPU), peak RSS %ld KiB\n",
               kindName, kPrograms[p].name, r + 1, s.ms, s.cpuMs, s.peakKb);
        fflush(stdout);
      }
    }
  }
  printf(
      "\nmedians of %d runs; ratios application / anchor (goal vs like for like: time %.2fx, "
      "memory %.2fx)\n",
      runs, kTimeGoal, kMemoryGoal);
  for (int kind = 0; kind < kKinds; kind++) {
    double t[kProgramCount], c[kProgramCount], m[kProgramCount];
    for (int p = 0; p < kProgramCount; p++) {
      t[p] = median(ms[kind][p]);
      c[p] = median(cpu[kind][p]);
      m[p] = median(kb[kind][p]);
    }
    printf("%s:\n", kKindNames[kind]);
    for (int p = 0; p < kProgramCount; p++)
      printf("  %-15s %7.1f ms (%5.1f ms on a CPU), %8.0f KiB\n", kPrograms[p].name, t[p], c[p],
             m[p]);
    for (int anchor : {kLike, kDefaults}) {
      bool like = anchor == kLike;
      bool met = t[kApp] / t[anchor] <= kTimeGoal && m[kApp] / m[anchor] <= kMemoryGoal;
      printf("  vs %-15s time %.2fx (CPU %.2fx), memory %.2fx%s\n",
             like ? "like for like:" : "defaults:", t[kApp] / t[anchor], c[kApp] / c[anchor],
             m[kApp] / m[anchor],
             !like ? ""
             : met ? "  (goal met)"
                   : "  (over goal)");
    }
  }
  return 0;
}
