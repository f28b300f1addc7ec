// Start-up of the application against a bare GNUstep application that opens
// one empty window: the time from starting the process to its window being
// mapped on the X display, and the peak resident memory at that moment. Both
// programs run in turns in the same run; the ratios are printed at the end.
// They run with a temporary directory of the benchmark's own, so the GNUstep
// daemons they start (gdnc) are the benchmark's and end with it, and daemons of
// other programs on the machine do not change the figures.
//
//   startup_bench [runs]     needs DISPLAY (e.g. under xvfb-run -a)
#include <dirent.h>
#include <ftw.h>
#include <signal.h>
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

#include "XWindowWatch.h"

namespace {
const int kDefaultRuns = 7;
const int kTimeoutMs = 60000;
// Larger than the small helper windows GNUstep maps first.
const int kMinWindowSize = 300;

struct Sample {
  double ms;
  long peakKb;
};

double nowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

long peakRssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmHWM:") == 0) return atol(line.c_str() + 6);
  return -1;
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

// The measured programs' temporary directory; at the end the daemons started
// there are ended and it is removed.
class PrivateTmp {
public:
  PrivateTmp() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/startup-bench.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
  }
  ~PrivateTmp() {
    if (path_.empty()) return;
    for (pid_t pid : processesWith("TMPDIR=" + path_)) kill(pid, SIGTERM);
    nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  PrivateTmp(const PrivateTmp&) = delete;
  PrivateTmp& operator=(const PrivateTmp&) = delete;

  bool ok() const { return !path_.empty(); }
  const char* path() const { return path_.c_str(); }

private:
  std::string path_;
};

bool runOnce(const char* program, const char* title, const char* tmp, Sample& out) {
  xwindow::XWindowWatch watch(nullptr);
  if (!watch.ok()) return false;
  double start = nowMs();
  pid_t pid = fork();
  if (pid == 0) {
    setenv("LANG", "C", 1);
    setenv("TMPDIR", tmp, 1);
    execl(program, program, (char*)nullptr);
    _exit(127);
  }
  if (pid < 0) return false;
  xwindow::MappedWindow w;
  bool shown = watch.waitForMap(kTimeoutMs, kMinWindowSize, w, title);
  out.ms = nowMs() - start;
  out.peakKb = peakRssKb(pid);
  // Measured: the program is of no further use, and GNUstep may not end on SIGTERM.
  kill(pid, SIGKILL);
  int status;
  waitpid(pid, &status, 0);
  return shown && out.peakKb > 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
  if (!getenv("DISPLAY")) {
    fprintf(stderr, "startup_bench: needs an X display (try: xvfb-run -a %s)\n", argv[0]);
    return 2;
  }
  int runs = argc > 1 ? std::max(1, atoi(argv[1])) : kDefaultRuns;
  // Held open for the whole run: an X server started without -noreset (as
  // xvfb-run starts it) resets when its last client goes, and refuses the next
  // run's connection while it does.
  xwindow::XWindowWatch keeper(nullptr);
  if (!keeper.ok()) {
    fprintf(stderr, "startup_bench: cannot open the display\n");
    return 2;
  }
  PrivateTmp tmp;
  if (!tmp.ok()) {
    fprintf(stderr, "startup_bench: cannot make a temporary directory\n");
    return 2;
  }
  const char* programs[2] = {KT_APP_PATH, KT_BARE_PATH};
  const char* names[2] = {"application", "bare window"};
  // Their windows' titles (the application's in English).
  const char* titles[2] = {"Wyx Ruzudevuvad Uzederu", "bare"};
  std::vector<double> ms[2], kb[2];
  // Alternating, so that a change of machine load hits both alike.
  for (int r = 0; r < runs; r++) {
    for (int p = 0; p < 2; p++) {
      Sample s;
      if (!runOnce(programs[p], titles[p], tmp.path(), s)) {
        fprintf(stderr, "startup_bench: %s showed no window\n", programs[p]);
        return 1;
      }
      ms[p].push_back(s.ms);
      kb[p].push_back(double(s.peakKb));
      printf("%-12s run %d: %7.1f ms to the window, peak RSS %ld KiB\n", names[p], r + 1, s.ms,
             s.peakKb);
    }
  }
  double t[2] = {median(ms[0]), median(ms[1])};
  double m[2] = {median(kb[0]), median(kb[1])};
  printf("\nmedian of %d runs:\n", runs);
  for (int p = 0; p < 2; p++) printf("  %-12s %7.1f ms, %8.0f KiB\n", names[p], t[p], m[p]);
  printf("ratios (application / bare window): time %.2fx (goal 1.15x), memory %.2fx (goal 1.2x)\n",
         t[0] / t[1], m[0] / m[1]);
  return 0;
}
