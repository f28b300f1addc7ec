#include "testSupport.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

#include "plat/LogDest.h"
#include "plat/LogParameter.h"
#include "plat/StringParameter.h"

namespace loctest {

namespace {

const int kCapturePriority = 90;

class CaptureDest : public plat::LogDest {
public:
  CaptureDest() : plat::LogDest("loctest") {}
  void write(int level, const char* source, const char* text) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (std::string(source) == "Localize") lines.push_back(LogLine{level, text});
  }
  mutable std::mutex mutex;
  std::vector<LogLine> lines;
};

CaptureDest& dest() {
  static CaptureDest* d = [] {
    CaptureDest* c = new CaptureDest();
    plat::logParameter()->setParam("Localize:loctest:1000", kCapturePriority);
    return c;
  }();
  return *d;
}

std::string scratchRoot() {
  const char* s = getenv("KT_SCRATCH");
  if (s && *s) return s;
  const char* t = getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}

}  // namespace

LogCapture& LogCapture::instance() {
  dest();
  static LogCapture capture;
  return capture;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(dest().mutex);
  dest().lines.clear();
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(dest().mutex);
  return dest().lines;
}

int LogCapture::count(const std::string& part) const {
  int n = 0;
  for (const LogLine& l : lines())
    if (l.text.find(part) != std::string::npos) n++;
  return n;
}

std::string makeTempDir() {
  std::string templ = scratchRoot() + "/loctest.XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "";
  return buf.data();
}

void writeFile(const std::string& path, const std::string& content) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(content.data(), 1, content.size(), f);
  fclose(f);
}

bool buildTestLocales() {
  static bool built = [] {
    std::string dir = makeTempDir();
    if (dir.empty()) return false;
    struct Def {
      const char* source;
      const char* charmap;
      const char* name;
    };
    const Def defs[] = {{"de_DE", "ISO-8859-1", "de_DE"},
                        {"de_DE", "UTF-8", "de_DE.UTF-8"},
                        {"fr_FR", "ISO-8859-1", "fr_FR"},
                        {"fr_FR", "UTF-8", "fr_DE.UTF-8"}};
    for (const Def& d : defs) {
      std::string cmd = std::string("localedef -i ") + d.source + " -f " + d.charmap + " " + dir +
                        "/" + d.name + " >/dev/null 2>&1";
      // localedef warns (and exits non-zero) about harmless charmap gaps.
      if (system(cmd.c_str()) == -1) return false;
      if (access((dir + "/" + d.name).c_str(), F_OK) != 0) return false;
    }
    setenv("LOCPATH", dir.c_str(), 1);
    return true;
  }();
  return built;
}

}  // namespace loctest

// Memory that the C library's locale loader and the Objective-C runtime keep
// for the life of the process is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\n"
         "leak:_nl_make_l10nflist\n"
         "leak:libobjc.so\n"
         "leak:libgnustep-base.so\n";
}
