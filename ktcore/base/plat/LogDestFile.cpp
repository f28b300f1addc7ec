#include "plat/LogDestFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os/DirEnum.h"
#include "os/hostName.h"
#include "plat/BoolParameter.h"
#include "plat/IntParameter.h"
#include "plat/ParameterChangedCallback.h"
#include "plat/StringParameter.h"
#include "plat/exceptionText.h"
#include "plat/fileOps.h"
#include "plat/logFileParams.h"
#include "plat/paths.h"
#include "plat/platTranslations.h"
#include "plat/terminal.h"
#include "plat/time.h"

namespace plat {

namespace {

TranslationsInit platTranslationsInit;

const int kBannerWidth = 79;
const int kMaxUniqueTries = 99;
const int kStampDigits = 14;  // YYYYMMDDhhmmss
const char kOpenErrorSource[] = "LogDestFile: Error opening log file";
const char kResetColour[] = "0";
// Owner-only, like the private directories the log lives in.
const int kLogPerm = 0600;
// Where the system lists this process's descriptors by number.
const char* const kDescriptorDirs[] = {"/dev/fd/", "/proc/self/fd/"};

struct LevelStyle {
  int minLevel;  // the style holds from this level up
  int priority;
  const char* colour;
};
// Highest first; the syslog priorities of the user facility.
const LevelStyle kLevelStyles[] = {
    {31, 15, "0"},
    {11, 14, "36"},
    {6, 13, "31"},
    {1, 12, "31;1"},
};
const LevelStyle kErrorStyle = {0, 11, "31;1"};

const LevelStyle& styleOf(int level) {
  for (const LevelStyle& s : kLevelStyles) {
    if (level >= s.minLevel) return s;
  }
  return kErrorStyle;
}

String& bannerText() {
  static String text;
  return text;
}

bool redirectStderr = false;

// "<base>.<stamp>" or, made unique, "<base>(<n>).<stamp>": only these are
// rotated logs of base; other files of the directory are never touched.
bool isRotatedName(const char* entry, const char* base) {
  size_t baseLen = std::strlen(base);
  if (std::strncmp(entry, base, baseLen) != 0) return false;
  const char* p = entry + baseLen;
  if (*p == '(') {
    const char* digits = ++p;
    while (isdigit((unsigned char)*p)) ++p;
    if (p == digits || *p != ')') return false;
    ++p;
  }
  if (*p++ != '.') return false;
  for (int i = 0; i < kStampDigits; ++i, ++p) {
    if (!isdigit((unsigned char)*p)) return false;
  }
  return *p == '\0';
}

// A regular file with no other name: at the default path only such a file is
// written to or moved aside, since anything else there (a link or a second
// name of a file elsewhere, a pipe nobody reads, a device) may have been put
// there by anyone who can write into the log folder.
bool isOwnLog(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink == 1; }

// What stands at a default path in place of a log, as standard error names it.
struct Foreign {
  mode_t type;
  const char* what;
  const char* how;  // the log is not written <how> it
};
const Foreign kForeignKinds[] = {
    {S_IFLNK, "a symbolic link", "through"},
    {S_IFIFO, "a named pipe", "to"},
    {S_IFSOCK, "a socket", "to"},
    {S_IFCHR, "a device", "to"},
    {S_IFBLK, "a device", "to"},
    {S_IFDIR, "a directory", "to"},
};
const Foreign kHardLink = {S_IFREG, "a file with more than one name", "through"};
const Foreign kOtherKind = {0, "not a regular file", "to"};

// Null when path is free or a log of its own.
const Foreign* foreignAt(const char* path) {
  struct stat st;
  if (lstat(path, &st) != 0 || isOwnLog(st)) return nullptr;
  if (S_ISREG(st.st_mode)) return &kHardLink;
  for (const Foreign& f : kForeignKinds) {
    if ((st.st_mode & S_IFMT) == f.type) return &f;
  }
  return &kOtherKind;
}

// Free, or a log of an earlier run.
bool freeOrOwnLog(const char* path) {
  struct stat st;
  return lstat(path, &st) != 0 ? errno == ENOENT : isOwnLog(st);
}

// The default path: a new file is made exclusively, an existing one is
// appended to; neither open can block (a pipe without a reader) or follow a
// link, and what was opened is kept only when it is a log of its own, which a
// file swapped in since it was looked at may not be.
FILE* openLog(const char* path) {
  const int oflags = O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
  FILE* fp = fopenCloexec(path, oflags | O_CREAT | O_EXCL, "w", kLogPerm);
  if (!fp && errno == EEXIST) fp = fopenCloexec(path, oflags | O_APPEND, "a", kLogPerm);
  if (!fp) {
    int err = errno;
    if (const Foreign* f = foreignAt(path))
      throw Exception(0, "\"%s\" is %s; the log is not written %s it", path, f->what, f->how);
    throw SystemExceptionFmt("Error opening \"%s\"", err, path);
  }
  int fd = fileno(fp);
  struct stat st;
  if (fstat(fd, &st) != 0 || !isOwnLog(st)) {
    fclose(fp);
    throw Exception(0, "\"%s\" is not a regular file of its own; the log is not written to it",
                    path);
  }
  int status = fcntl(fd, F_GETFL);
  if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fp;
}

// A path the user named gives nobody new power: links are followed.
FILE* openNamedLog(const char* path) {
  FILE* fp = fopenCloexec(path, O_WRONLY | O_NOCTTY | O_CREAT | O_APPEND, "a", kLogPerm);
  if (!fp) throw SystemExceptionFmt("Error opening \"%s\"", errno, path);
  return fp;
}

// The descriptor of this process that path names, or -1. Written through a
// copy of the descriptor, which shares its offset: a file opened anew there
// would have one of its own, and the two writers would overwrite each other.
int descriptorNamed(const char* path) {
  if (std::strcmp(path, "/dev/stdout") == 0) return STDOUT_FILENO;
  if (std::strcmp(path, "/dev/stderr") == 0) return STDERR_FILENO;
  for (const char* dir : kDescriptorDirs) {
    size_t len = std::strlen(dir);
    if (std::strncmp(path, dir, len) != 0) continue;
    const char* digits = path + len;
    char* end = nullptr;
    errno = 0;
    long fd = std::strtol(digits, &end, 10);
    if (isdigit((unsigned char)*digits) && *end == '\0' && errno == 0 && fd <= INT_MAX)
      return int(fd);
  }
  return -1;
}

FILE* openDescriptor(int fd, const char* path) {
  int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) throw SystemExceptionFmt("Error opening \"%s\"", errno, path);
  // "w" leaves the shared status flags alone, where "a" would add O_APPEND.
  FILE* fp = fdopen(copy, "w");
  if (!fp) {
    int err = errno;
    close(copy);
    throw SystemExceptionFmt("Error opening \"%s\"", err, path);
  }
  return fp;
}

// dir/stem(n).ext, as a made-unique rotated name is formed.
String numberedName(const char* path, int n) {
  String dir = dirName(path);
  std::string base = baseName(path).c_str();
  size_t dot = base.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : base.substr(dot);
  base.resize(base.size() - ext.size());
  DString name("%s(%d)%s", base.c_str(), n, ext.c_str());
  return String(joinPath(dir.c_str(), name.c_str(), false).c_str());
}

// The log of a run that finds something foreign at its default path: the
// first numbered name beside it that is free or a log of an earlier run.
String besideForeign(const char* path, const Foreign& foreign) {
  for (int n = 1; n <= kMaxUniqueTries; ++n) {
    String candidate = numberedName(path, n);
    if (freeOrOwnLog(candidate.c_str())) return candidate;
  }
  throw Exception(0, "\"%s\" is %s, and no name beside it is free", path, foreign.what);
}

// Moves path to target or to the first numbered name beside target that is
// free, never over anything (a link there stays). The name keeps the bytes
// of the log's own, so that expiry finds it again.
void moveAside(const char* path, const char* target) {
  String to(target);
  bool moved = tryFileRenameNoReplace(path, to.c_str());
  for (int n = 1; !moved && errno == EEXIST && n <= kMaxUniqueTries; ++n) {
    to = numberedName(target, n);
    moved = tryFileRenameNoReplace(path, to.c_str());
  }
  if (moved) return;
  if (errno == EEXIST) throw Exception("Too many files with same name");
  throw SystemExceptionFmt("fileRename(%s,%s)", errno, path, to.c_str());
}

// LogKeepDays days before now; a span beyond 64 bits keeps everything.
Ticks expiryCutoff(Ticks current, int keepDays) {
  if (keepDays < 0) keepDays = 0;
  if (Ticks(keepDays) > INT64_MAX / kTicksPerDay) return INT64_MIN;
  Ticks span = Ticks(keepDays) * kTicksPerDay;
  if (current < INT64_MIN + span) return INT64_MIN;
  return current - span;
}

// LogDir and LogFile expanded over the environment and joined; an unset
// variable throws.
DString logPath(const char* dir, const char* file) {
  DString d(dir ? dir : "", nullptr, true, true);
  DString f(file ? file : "", nullptr, true, true);
  return joinPath(d.c_str(), f.c_str(), true);
}

// LogDir or LogFile holds a value above the built-in default.
bool pathNamedByUser() { return logFile.getPriority() > 0 || logDir.getPriority() > 0; }

bool sameText(const char* text, const String& stored) {
  if (!text || stored.isNull()) return !text && stored.isNull();
  return std::strcmp(text, stored.c_str()) == 0;
}

class LogDestFileMgr : public ParameterChangedCallback {
public:
  LogDestFileMgr(LogDestFile* dest, bool enable) : dest(dest), enabled(false) {
    logDir.addCallback(this);
    logFile.addCallback(this);
    if (enable) {
      enabled = true;
      parameterChanged(nullptr, 0);
    }
  }
  ~LogDestFileMgr() override;

  // Both paths are expanded as the parameters stand now; the built-in one is
  // where a path the user named falls back to.
  void parameterChanged(ConfigParameter*, int) override {
    if (!enabled) return;
    DString path = logPath(logDir.getValue(), logFile.getValue());
    if (!pathNamedByUser()) {
      dest->setFileName(path.c_str());
      return;
    }
    DString builtIn = logPath(logDir.getValueStrAt(0).c_str(), logFile.getValueStrAt(0).c_str());
    dest->setFileName(path.c_str(), true, builtIn.c_str());
  }

  LogDestFile* dest;
  bool enabled;
};

LogDestFileMgr* fileMgr = nullptr;

LogDestFileMgr::~LogDestFileMgr() {
  if (fileMgr == this) fileMgr = nullptr;
}

}  // namespace

LogDestFile::LogDestFile(const char* name, const char* programName, FILE* stream)
    : LogDest(name),
      programName_(programName ? programName : ""),
      hostName_(os::getLocalHostName()),
      stream_(stream, false),
      namedByUser_(false),
      stopped_(false),
      givenUp_(false),
      hasOwnFile_(false),
      ownDev_(0),
      ownIno_(0),
      held_(nullptr),
      heldText_(nullptr),
      heldSize_(0),
      sizeLimit_(0),
      limitCallback_(nullptr),
      bannerWritten_(false),
      colour_(stream && terminalSupportsColour(fileno(stream))) {
  stream_.logCloseErrors = false;
}

LogDestFile::~LogDestFile() {
  MutexLocker lock(mutex_);
  dropHeld();
  closeStream("Error closing log file: %s\n");
}

int LogDestFile::priorityOf(int level) { return styleOf(level).priority; }

const char* LogDestFile::colourOf(int level) { return styleOf(level).colour; }

bool LogDestFile::isReady() {
  MutexLocker lock(mutex_);
  return !fileName_.isNull() || stream_.isOpen();
}

void LogDestFile::write(int level, const char* source, const char* text) {
  MutexLocker lock(mutex_);
  if (stopped_ || givenUp_) return;
  if (!held_ && !stream_.isOpen() && !open()) return;
  writeLine(level, source, text);
}

// The first failure of a line's writes, with its errno as it was then.
struct LogDestFile::WriteCheck {
  const char* failed = nullptr;
  int err = 0;
  void operator()(bool ok, const char* operation) {
    if (ok || failed) return;
    failed = operation;
    err = errno;
  }
};

void LogDestFile::holdLines() {
  MutexLocker lock(mutex_);
  // Without memory for them, lines go to the file at once.
  if (!held_) held_ = open_memstream(&heldText_, &heldSize_);
}

void LogDestFile::releaseLines() {
  MutexLocker lock(mutex_);
  if (!held_) return;
  bool ok = fclose(held_) == 0;
  held_ = nullptr;
  if (ok && heldSize_ > 0 && !stopped_ && !givenUp_ && (stream_.isOpen() || open())) {
    FILE* fp = stream_.get();
    WriteCheck check;
    writeBanner(check);
    check(fwrite(heldText_, 1, heldSize_, fp) == heldSize_, "fwrite");
    check(fflush(fp) == 0, "fflush");
    if (check.failed) giveUpWriting(check.failed, check.err);
  }
  dropHeld();
}

void LogDestFile::dropHeld() {
  if (held_) fclose(held_);
  held_ = nullptr;
  free(heldText_);
  heldText_ = nullptr;
  heldSize_ = 0;
}

void LogDestFile::writeBanner(WriteCheck& check) {
  const String& banner = bannerText();
  if (banner.isNull() || bannerWritten_) return;
  DString copy;
  copy.append(banner.c_str());
  copy.wrap(kBannerWidth, 0);
  check(fputs(copy.c_str(), stream_.get()) >= 0, "fputs");
  check(fputs("\n", stream_.get()) >= 0, "fputs");
  bannerWritten_ = true;
}

void LogDestFile::writeLine(int level, const char* source, const char* text) {
  FILE* fp = held_ ? held_ : stream_.get();
  WriteCheck check;
  // Held lines get the banner of the file they go to.
  if (!held_) writeBanner(check);
  if (colour_) setTerminalColour(fp, colourOf(level), false);
  Ticks t = now();
  if (compactLog.getValue()) {
    struct tm local;
    toLocalTm(local, t);
    int ms = int((t / kTicksPerMs) % 1000);
    check(fprintf(fp, "%02d:%02d:%02d.%03d %s: %s\n", local.tm_hour, local.tm_min, local.tm_sec, ms,
                  source, text) >= 0,
          "fprintf");
  } else {
    formatIsoTime(timestamp_, t, true);
    check(fprintf(fp, "<%d> %s %s %s[%lld]: %s: %s\n", priorityOf(level), timestamp_.c_str(),
                  hostName_.isNull() ? "" : hostName_.c_str(), programName_.c_str(),
                  (long long)getpid(), source, text) >= 0,
          "fprintf");
  }
  if (colour_) setTerminalColour(fp, kResetColour, false);
  check(fflush(fp) == 0, "fflush");
  check(!ferror(fp), "fflush");
  if (check.failed) {
    giveUpWriting(check.failed, check.err);
    return;
  }
  if (sizeLimit_ <= 0 || held_) return;
  int64_t size = 0;
  try {
    size = fileStreamSize(fp);
  } catch (const Exception&) {
    return;
  }
  if (size < sizeLimit_) return;
  stopped_ = true;
  closeStream("Error closing log file: %s\n");
  if (limitCallback_) limitCallback_->limitReached();
}

// Said once: the lines that follow would fail alike, and the other
// destinations go on. The stream's pending bytes cannot be delivered, so its
// close fails too and is not reported again.
void LogDestFile::giveUpWriting(const char* operation, int err) {
  char why[Exception::kTextSize];
  if (!getErrorText(err, why, sizeof(why))) snprintf(why, sizeof(why), "error %d", err);
  const char* what = fileName_.isNull() ? getName() : fileName_.c_str();
  fprintf(stderr, "Error writing log file %s (%s): %s; logging there stops\n", what, operation,
          why);
  fflush(stderr);
  givenUp_ = true;
  try {
    stream_.reset(nullptr, false);
  } catch (const Exception&) {
  }
}

void LogDestFile::closeStream(const char* what) {
  try {
    stream_.reset(nullptr, false);
  } catch (const Exception& e) {
    char buf[Exception::kTextSize];
    fprintf(stderr, what, formatExceptionText(buf, e));
  }
}

bool LogDestFile::open() {
  if (fileName_.isNull() || fileName_.empty()) return false;
  bool refusedAtPath = false;
  try {
    openFile(fileName_.c_str(), namedByUser_);
  } catch (const Exception& first) {
    char buf[Exception::kTextSize];
    formatExceptionText(buf, first);
    fprintf(stderr, "Error opening log file: %s\n", buf);
    fflush(stderr);
    // Retrying would refuse what stands there again with every line.
    refusedAtPath = !namedByUser_ && foreignAt(fileName_.c_str());
    if (namedByUser_ && !defaultPath_.isNull()) {
      fprintf(stderr, "Reverting to default log file %s\n", defaultPath_.c_str());
      fflush(stderr);
      try {
        openFile(defaultPath_.c_str(), false);
        writeLine(0, kOpenErrorSource, buf);
      } catch (const Exception& second) {
        char buf2[Exception::kTextSize];
        fprintf(stderr, "Error opening default log file: %s\n", formatExceptionText(buf2, second));
        fflush(stderr);
      }
    }
  }
  if (!stream_.isOpen() && refusedAtPath) givenUp_ = true;
  if (stream_.isOpen() && redirectStderr) dup2(fileno(stream_.get()), STDERR_FILENO);
  return stream_.isOpen();
}

void LogDestFile::openFile(const char* path, bool namedByUser) {
  int fd = namedByUser ? descriptorNamed(path) : -1;
  FILE* fp = nullptr;
  if (fd >= 0) {
    fp = openDescriptor(fd, path);
  } else {
    mkDirRecursive(dirName(path).c_str(), true, false);
    String target(path);
    if (const Foreign* foreign = namedByUser ? nullptr : foreignAt(path)) {
      target = besideForeign(path, *foreign);
      fprintf(stderr, "Log file \"%s\" is %s; the log is not written %s it but to %s\n", path,
              foreign->what, foreign->how, target.c_str());
      fflush(stderr);
    }
    rotateLogs(target.c_str());
    fp = namedByUser ? openNamedLog(target.c_str()) : openLog(target.c_str());
  }
  stopped_ = false;
  stream_.reset(fp, true);
  struct stat st;
  hasOwnFile_ = fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode);
  ownDev_ = hasOwnFile_ ? st.st_dev : 0;
  ownIno_ = hasOwnFile_ ? st.st_ino : 0;
  bannerWritten_ = false;
}

// Only a log the program keeps is rotated and expired, never a link, device or
// pipe the user pointed it at, nor a link named like a rotated log; and only
// what earlier runs left is moved aside: a run's log is one file, however
// often it is reopened. Every name is looked at without following links.
void LogDestFile::rotateLogs(const char* path) {
  struct stat st;
  bool exists = lstat(path, &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return;
  String dir = dirName(path);
  String base = baseName(path);
  try {
    Ticks cutoff = expiryCutoff(now(), logKeepDays.getValue());
    os::DirEnum entries(dir.c_str());
    while (const char* name = entries.next()) {
      struct stat entry;
      if (!isRotatedName(name, base.c_str()) || lstat(entries.path(), &entry) != 0 ||
          !S_ISREG(entry.st_mode))
        continue;
      if (secondsToTicks(entry.st_mtime) < cutoff) tryFileRemove(entries.path());
    }
  } catch (const Exception&) {
    // Expiry is housekeeping; the log itself still has to be opened.
  }
  if (!exists || (hasOwnFile_ && st.st_dev == ownDev_ && st.st_ino == ownIno_)) return;
  try {
    struct tm local;
    toLocalTm(local, secondsToTicks(st.st_mtime));
    DString name("%s.%04d%02d%02d%02d%02d%02d", base.c_str(), local.tm_year + 1900,
                 local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    moveAside(path, joinPath(dir.c_str(), name.c_str(), false).c_str());
  } catch (const Exception& e) {
    char buf[Exception::kTextSize];
    fprintf(stderr, "Could not move log file %s aside, appending to it: %s\n", path,
            formatExceptionText(buf, e));
    fflush(stderr);
  }
}

void LogDestFile::setFileName(const char* path, bool namedByUser, const char* defaultPath) {
  MutexLocker lock(mutex_);
  if (!namedByUser) defaultPath = nullptr;
  if (sameText(path, fileName_) && namedByUser == namedByUser_ &&
      sameText(defaultPath, defaultPath_))
    return;
  closeStream("Error closing log file: %s\n");
  fileName_ = String(path);
  namedByUser_ = namedByUser;
  defaultPath_ = String(defaultPath);
  givenUp_ = false;
  bannerWritten_ = false;
  colour_ = false;
}

String LogDestFile::getFileName() {
  MutexLocker lock(mutex_);
  return fileName_;
}

void LogDestFile::setSizeLimit(int64_t bytes) {
  MutexLocker lock(mutex_);
  sizeLimit_ = bytes;
  stopped_ = false;
}

void LogDestFile::setLimitCallback(LimitCallback* cb) {
  MutexLocker lock(mutex_);
  limitCallback_ = cb;
}

void LogDestFile::checkFile() {
  MutexLocker lock(mutex_);
  if (fileName_.isNull() || !stream_.isOpen()) return;
  bool same = true;
  try {
    same = fileIsSameAsFd(fileno(stream_.get()), fileName_.c_str());
  } catch (const Exception&) {
    return;
  }
  if (same) return;
  closeStream("Error closing log file: %s\n");
  open();
  bannerWritten_ = false;
}

void LogDestFile::setBanner(const char* text) {
  String& banner = bannerText();
  if (!sameText(text, banner)) banner = String(text);
}

void LogDestFile::setRedirectStderr(bool redirect) { redirectStderr = redirect; }

void LogDestFile::createStderrDest(const char* programName) {
  static LogDestFile dest("stderr", programName, stderr);
}

void LogDestFile::createFileDest(const char* programName, bool enable) {
  static LogDestFile dest("file", programName, nullptr);
  static LogDestFileMgr mgr(&dest, enable);
  fileMgr = &mgr;
}

void LogDestFile::enableFileDest(bool enable) {
  if (!fileMgr || fileMgr->enabled == enable) return;
  fileMgr->enabled = enable;
  if (enable)
    fileMgr->parameterChanged(nullptr, 0);
  else
    fileMgr->dest->setFileName(nullptr);
}

LogDestFile* LogDestFile::getFileDest() { return fileMgr ? fileMgr->dest : nullptr; }

}  // namespace plat
