#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <regex.h>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "plat/fileOps.h"
#include "testing/files.h"
#include "os/DirEnum.h"
#include "plat/BoolParameter.h"
#include "plat/Exception.h"
#include "plat/IntParameter.h"
#include "plat/LogDestFile.h"
#include "plat/StringParameter.h"
#include "plat/logFileParams.h"
#include "plat/terminal.h"
#include "plat/time.h"
#include "NoReplaceFallback.h"

namespace {

using kttest::readFile;
using kttest::TempDir;
using kttest::writeFile;
using plat::LogDestFile;

const int kTestPriority = 50;

// Extended POSIX expression; group 1 into group when asked.
bool matches(const std::string& text, const std::string& pattern, std::string* group = nullptr) {
  regex_t re;
  if (regcomp(&re, pattern.c_str(), REG_EXTENDED) != 0) return false;
  regmatch_t m[2];
  bool found = regexec(&re, text.c_str(), 2, m, 0) == 0;
  if (found && group && m[1].rm_so >= 0)
    *group = text.substr(size_t(m[1].rm_so), size_t(m[1].rm_eo - m[1].rm_so));
  regfree(&re);
  return found;
}

// Standard error into a file for one scope.
class StderrCapture {
public:
  explicit StderrCapture(const std::string& path) : path_(path) {
    fflush(stderr);
    saved_ = dup(2);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~StderrCapture() { restore(); }
  std::string text() {
    restore();
    return readFile(path_);
  }

private:
  void restore() {
    if (saved_ < 0) return;
    fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_;
};

// Log files are named and dated in UTC here.
class LogFiles : public ::testing::Test {
protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    savedTz_ = tz ? tz : "";
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", savedTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    LogDestFile::setBanner(nullptr);
  }

  std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> names;
    os::DirEnum e(dir.c_str());
    while (const char* n = e.next()) names.insert(n);
    return names;
  }

  static plat::Ticks at(int y, int mo, int d, int h, int mi, int s) {
    return plat::makeTicksOrThrow(y, mo, d, h, mi, s);
  }

  TempDir tmp;

private:
  std::string savedTz_;
  bool hadTz_ = false;
};

TEST(LogDestFileStyle, PriorityAndColourByLevel) {
  struct Case {
    int level;
    int priority;
    const char* colour;
  } cases[] = {
      {-7, 11, "31;1"}, {0, 11, "31;1"}, {1, 12, "31;1"}, {5, 12, "31;1"}, {6, 13, "31"},
      {10, 13, "31"},   {11, 14, "36"},  {30, 14, "36"},  {31, 15, "0"},   {1000, 15, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogDestFile::priorityOf(c.level), c.priority) << c.level;
    EXPECT_STREQ(LogDestFile::colourOf(c.level), c.colour) << c.level;
  }
}

TEST_F(LogFiles, FullAndCompactLines) {
  LogDestFile dest("lines", "prog", nullptr);
  std::string path = tmp / "a.log";
  dest.setFileName(path.c_str());
  dest.write(10, "Src", "full line");
  plat::compactLog.setParam("1", kTestPriority);
  dest.write(10, "Src", "compact line");
  plat::compactLog.unsetParam(kTestPriority, false);

  std::string log = readFile(path);
  std::string full =
      "^<13> [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z "
      "[^ ]* prog\\[" +
      std::to_string(getpid()) + "\\]: Src: full line\n";
  EXPECT_TRUE(matches(log, full)) << log;
  std::string hourText;
  ASSERT_TRUE(
      matches(log, "\n([0-9]{2}):[0-9]{2}:[0-9]{2}\\.[0-9]{3} Src: compact line\n$", &hourText))
      << log;
  time_t t = time(nullptr);
  struct tm utc;
  gmtime_r(&t, &utc);
  int hour = std::stoi(hourText);
  EXPECT_TRUE(hour == utc.tm_hour || (hour + 1) % 24 == utc.tm_hour) << log;
}

TEST_F(LogFiles, ReadinessFollowsTheName) {
  LogDestFile dest("ready", "prog", nullptr);
  EXPECT_FALSE(dest.isReady());
  dest.setFileName("");
  EXPECT_TRUE(dest.isReady());
  dest.write(0, "Src", "goes nowhere");
  dest.setFileName(nullptr);
  EXPECT_FALSE(dest.isReady());
  FILE* f = tmpfile();
  {
    LogDestFile onStream("stream", "prog", f);
    EXPECT_TRUE(onStream.isReady());
    EXPECT_FALSE(onStream.usesColour());
    onStream.write(30, "Src", "on the stream");
  }
  // The stream given at construction is never closed by the destination.
  EXPECT_EQ(fputs("still open\n", f) >= 0, true);
  fclose(f);
}

TEST_F(LogFiles, BannerHeadsEveryNewFileOnce) {
  LogDestFile::setBanner("The banner");
  LogDestFile dest("banner", "prog", nullptr);
  std::string first = tmp / "one.log";
  std::string second = tmp / "two.log";
  dest.setFileName(first.c_str());
  dest.write(0, "S", "x");
  dest.write(0, "S", "y");
  dest.setFileName(second.c_str());
  dest.write(0, "S", "z");
  std::string one = readFile(first);
  EXPECT_EQ(one.rfind("The banner\n<11> ", 0), 0u) << one;
  EXPECT_EQ(one.find("The banner", 1), std::string::npos);
  EXPECT_EQ(readFile(second).rfind("The banner\n<11> ", 0), 0u);
}

// Held lines wait for the file named when they are released, which gets
// them after its banner, in order, and nothing is made before.
TEST_F(LogFiles, HeldLinesGoToTheFileNamedWhenReleased) {
  LogDestFile::setBanner("The banner");
  LogDestFile dest("held", "prog", nullptr);
  dest.setFileName((tmp / "first.log").c_str());
  dest.holdLines();
  dest.write(0, "S", "early");
  dest.setFileName((tmp / "second.log").c_str());
  dest.write(0, "S", "later");
  EXPECT_EQ(entries(tmp.path()), std::set<std::string>{});
  dest.releaseLines();
  dest.write(0, "S", "after");
  EXPECT_EQ(entries(tmp.path()), std::set<std::string>{"second.log"});
  std::string log = readFile(tmp / "second.log");
  EXPECT_TRUE(matches(log,
                      "^The banner\n<11> [^\n]*S: early\n<11> [^\n]*S: later\n<11> [^\n]*S: "
                      "after\n$"))
      << log;
}

TEST_F(LogFiles, ColoursOnAColourTerminalOnly) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  struct Case {
    const char* term;
    bool colour;
  } cases[] = {{"xterm-256color", true}, {"screen-color", true}, {"ansi", true},
               {"vt100", false},         {"XTERM", false},       {nullptr, false}};
  const char* saved = getenv("TERM");
  std::string savedTerm = saved ? saved : "";
  for (const Case& c : cases) {
    if (c.term)
      setenv("TERM", c.term, 1);
    else
      unsetenv("TERM");
    EXPECT_EQ(plat::terminalSupportsColour(slave), c.colour) << (c.term ? c.term : "unset");
  }
  setenv("TERM", "xterm", 1);
  int fileFd = open((tmp / "plain").c_str(), O_WRONLY | O_CREAT, 0600);
  EXPECT_FALSE(plat::terminalSupportsColour(fileFd));
  close(fileFd);

  FILE* term = fdopen(dup(slave), "w");
  {
    LogDestFile dest("tty", "prog", term);
    EXPECT_TRUE(dest.usesColour());
    dest.write(11, "S", "cyan");
  }
  fclose(term);
  if (saved)
    setenv("TERM", savedTerm.c_str(), 1);
  else
    unsetenv("TERM");
  // The terminal may hand the line over in pieces: read up to the colour reset
  // (the end of what was written), or until nothing more comes.
  const int kQuietMs = 5000;
  std::string out;
  while (out.find("\033[0m") == std::string::npos) {
    struct pollfd ready = {master, POLLIN, 0};
    char buf[512];
    ssize_t n = poll(&ready, 1, kQuietMs) == 1 ? read(master, buf, sizeof buf) : 0;
    if (n <= 0) break;
    out.append(buf, size_t(n));
  }
  close(slave);
  close(master);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.rfind("\033[36m<14> ", 0), 0u) << out;
  EXPECT_NE(out.find("S: cyan\r\n\033[0m"), std::string::npos) << out;
}

TEST_F(LogFiles, RotationMovesTheOldFileAsideWithItsTime) {
  // Rotated logs of 2024 are kept however old they are.
  plat::logKeepDays.setParam("2147483647", kTestPriority);
  std::string path = tmp / "app.log";
  writeFile(path, "first\n");
  plat::fileSetTime(path.c_str(), at(2024, 1, 2, 3, 4, 5));
  LogDestFile dest("rotate", "prog", nullptr);
  dest.setFileName(path.c_str());
  dest.write(0, "S", "new");
  EXPECT_EQ(readFile(tmp / "app.log.20240102030405"), "first\n");

  // The same second again, as an earlier run left it: made unique before the
  // last dot.
  dest.setFileName(nullptr);
  writeFile(tmp / "earlier", readFile(path));
  ASSERT_EQ(rename((tmp / "earlier").c_str(), path.c_str()), 0);
  plat::fileSetTime(path.c_str(), at(2024, 1, 2, 3, 4, 5));
  dest.setFileName(path.c_str());
  dest.write(0, "S", "newer");
  EXPECT_NE(readFile(tmp / "app.log(1).20240102030405").find("S: new\n"), std::string::npos);
  std::string current = readFile(path);
  EXPECT_NE(current.find("S: newer\n"), std::string::npos);
  EXPECT_EQ(current.find("S: new\n"), std::string::npos);
  plat::logKeepDays.unsetParam(kTestPriority, false);
}

TEST_F(LogFiles, ExpiryRemovesOnlyOldRotatedLogsOfThatName) {
  plat::Ticks old = at(2001, 1, 1, 0, 0, 0);
  struct Entry {
    const char* name;
    bool removed;
  } cases[] = {
      {"app.log.20010101000000", true},
      {"app.log(7).20010101000000", true},
      {"app.log.notes", false},
      {"app.log.2001", false},
      {"app.log.20010101000000.gz", false},
      {"app.log(x).20010101000000", false},
      {"other.log.20010101000000", false},
      {"app.logs.20010101000000", false},
  };
  for (const Entry& e : cases) {
    writeFile(tmp / e.name, "kept?\n");
    plat::fileSetTime((tmp / e.name).c_str(), old);
  }
  writeFile(tmp / "app.log.20990101000000", "recent\n");

  LogDestFile dest("expire", "prog", nullptr);
  dest.setFileName((tmp / "app.log").c_str());
  dest.write(0, "S", "opened");
  std::set<std::string> left = entries(tmp.path());
  for (const Entry& e : cases) EXPECT_EQ(left.count(e.name) == 0, e.removed) << e.name;
  EXPECT_EQ(left.count("app.log.20990101000000"), 1u);
}

// A log path the user named that is a folder (LogFile set to an existing
// directory's name) must leave the folder in place; a directory with a
// rotated-log name is never expired either.
TEST_F(LogFiles, DirectoriesAreNeitherRotatedNorExpired) {
  std::string folder = tmp / "Documents";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  writeFile(folder + "/letter.txt", "mine\n");
  plat::fileSetTime(folder.c_str(), at(2024, 1, 2, 3, 4, 5));
  std::string emptyDir = tmp / "Documents.20010101000000";
  ASSERT_EQ(mkdir(emptyDir.c_str(), 0755), 0);
  plat::fileSetTime(emptyDir.c_str(), at(2001, 1, 1, 0, 0, 0));

  StderrCapture err(tmp / "stderr");
  LogDestFile dest("folder", "prog", nullptr);
  dest.setFileName(folder.c_str(), true);
  dest.write(0, "S", "nowhere");
  std::string said = err.text();
  EXPECT_NE(said.find("Error opening log file: "), std::string::npos) << said;
  EXPECT_EQ(said.find("Could not move"), std::string::npos) << said;
  EXPECT_EQ(readFile(folder + "/letter.txt"), "mine\n");
  EXPECT_TRUE(plat::isDirectory(emptyDir.c_str()));
  EXPECT_EQ(entries(tmp.path()),
            (std::set<std::string>{"Documents", "Documents.20010101000000", "stderr"}));
}

// A pipe the user named and reads (or a device such as /dev/null) is written
// in place.
TEST_F(LogFiles, PipeTheUserNamedIsWrittenInPlace) {
  std::string fifo = tmp / "pipe.log";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    LogDestFile dest("pipe", "prog", nullptr);
    dest.setFileName(fifo.c_str(), true);
    dest.write(0, "S", "through the pipe");
  }
  char buf[512] = {0};
  ssize_t n = read(reader, buf, sizeof(buf) - 1);
  close(reader);
  EXPECT_NE(std::string(buf, n > 0 ? size_t(n) : 0).find("S: through the pipe\n"),
            std::string::npos);
  struct stat st;
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(entries(tmp.path()), std::set<std::string>{"pipe.log"});
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string linkTarget(const std::string& path) {
  char buf[4096];
  ssize_t n = readlink(path.c_str(), buf, sizeof(buf));
  return n < 0 ? std::string() : std::string(buf, size_t(n));
}

// The descriptor of this process open on path, or -1.
int descriptorOn(const std::string& path) {
  os::DirEnum fds("/proc/self/fd");
  while (const char* name = fds.next()) {
    if (linkTarget(std::string("/proc/self/fd/") + name) == path) return atoi(name);
  }
  return -1;
}

// A link's own time, as a file's: expiry must not take a link for an old log.
void ageLink(const std::string& path, plat::Ticks when) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec =
      time_t((when - plat::kUnixEpochTicks) / plat::kTicksPerSecond);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A link named like a rotated log is neither the place to move a log to nor an
// old log to expire: it stays as it is, whether it dangles or points at an old
// file, and the log moves to the next free name.
TEST_F(LogFiles, LinksNamedLikeRotatedLogsAreLeftAlone) {
  plat::logKeepDays.setParam("1", kTestPriority);
  std::string outside = tmp / "outside";
  ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
  std::string oldFile = outside + "/old.txt";
  struct Case {
    const char* name;
    std::string target;
  } cases[] = {{"dangling", outside + "/nowhere"}, {"to an old file", oldFile}};
  for (const plat::RenameWay& way : plat::kRenameWays) {
    plat::NoReplaceFallback fallback(way.hook);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ", " + c.name);
      std::string dir = tmp / "logs";
      ASSERT_TRUE(kttest::removeTree(dir));
      ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
      writeFile(oldFile, "old\n");
      plat::fileSetTime(oldFile.c_str(), at(2001, 1, 1, 0, 0, 0));
      std::string path = dir + "/app.log";
      writeFile(path, "earlier run\n");
      plat::fileSetTime(path.c_str(), at(2020, 1, 1, 0, 0, 0));
      // Named as the earlier run's log would be rotated, and as an expired log.
      for (const char* name : {"app.log.20200101000000", "app.log.20010101000000"}) {
        ASSERT_EQ(symlink(c.target.c_str(), (dir + "/" + name).c_str()), 0);
        ageLink(dir + "/" + name, at(2001, 1, 1, 0, 0, 0));
      }
      {
        LogDestFile dest("links", "prog", nullptr);
        dest.setFileName(path.c_str());
        dest.write(0, "S", "this run");
      }
      EXPECT_EQ(entries(dir),
                (std::set<std::string>{"app.log", "app.log.20200101000000",
                                       "app.log.20010101000000", "app.log(1).20200101000000"}));
      for (const char* name : {"app.log.20200101000000", "app.log.20010101000000"})
        EXPECT_EQ(linkTarget(dir + "/" + name), c.target) << name;
      EXPECT_EQ(readFile(dir + "/app.log(1).20200101000000"), "earlier run\n");
      EXPECT_EQ(entries(outside), std::set<std::string>{"old.txt"});
      EXPECT_EQ(readFile(oldFile), "old\n");
    }
  }
  plat::logKeepDays.unsetParam(kTestPriority, false);
}

// Rotation keeps the bytes of the log's name, whatever they are, so that the
// next run's expiry finds the rotated logs again; a plain name does the same.
TEST_F(LogFiles, RotatedLogsOfAnyNameExpire) {
  plat::logKeepDays.setParam("1", kTestPriority);
  for (const char* name : {"a\x01"
                           "b.log",
                           "tab\tb.log", "del\x7f.log", "plain.log"}) {
    SCOPED_TRACE(name);
    std::string dir = tmp / "logs";
    ASSERT_TRUE(kttest::removeTree(dir));
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string path = dir + "/" + name;
    std::string rotatedName = std::string(name) + ".20010101000000";
    std::string rotated = dir + "/" + rotatedName;
    writeFile(path, "from 2001\n");
    plat::fileSetTime(path.c_str(), at(2001, 1, 1, 0, 0, 0));
    {
      LogDestFile dest("run1", "prog", nullptr);
      dest.setFileName(path.c_str());
      dest.write(0, "S", "first run");
    }
    EXPECT_EQ(entries(dir), (std::set<std::string>{name, rotatedName}));
    EXPECT_EQ(readFile(rotated), "from 2001\n");
    {
      LogDestFile dest("run2", "prog", nullptr);
      dest.setFileName(path.c_str());
      dest.write(0, "S", "second run");
    }
    std::set<std::string> left = entries(dir);
    EXPECT_EQ(left.count(rotatedName), 0u) << "the log of 2001 did not expire";
    EXPECT_EQ(left.size(), 2u);
    EXPECT_NE(readFile(path).find("S: second run\n"), std::string::npos);
  }
  plat::logKeepDays.unsetParam(kTestPriority, false);
}

// A datagram socket bound at path.
int bindSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  struct sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof(addr.sun_path)) return -1;
  std::strcpy(addr.sun_path, path.c_str());
  if (bind(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof(addr)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Anything but a regular file with one name at the default path may have been
// put there by anyone who can write into the log folder: a link could put the
// log anywhere the user may write, a second name of a file elsewhere would
// have it written or moved there, a pipe that nobody reads would hang the
// program in its open. It is left as it is, and the run logs beside it, in a
// file that the line on standard error names.
TEST_F(LogFiles, OnlyARegularFileOfItsOwnIsWrittenAtTheDefaultPath) {
  std::string outside = tmp / "outside";
  ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
  writeFile(outside + "/mine.txt", "mine\n");
  plat::fileSetTime((outside + "/mine.txt").c_str(), at(2024, 1, 2, 3, 4, 5));
  const std::string mine = outside + "/mine.txt";
  // Each makes what stands at the path, and may give a descriptor on it that
  // must receive nothing.
  struct Case {
    const char* name;
    std::function<bool(const std::string& path, int& fd)> make;
    const char* said;  // what standard error calls it
    bool onlyRoot;     // only root may make it
  } cases[] = {
      {"dangling link",
       [&](const std::string& p, int&) {
         return symlink((outside + "/new.log").c_str(), p.c_str()) == 0;
       },
       "a symbolic link; the log is not written through", false},
      {"link to a file of the user's",
       [&](const std::string& p, int&) { return symlink(mine.c_str(), p.c_str()) == 0; },
       "a symbolic link; the log is not written through", false},
      {"link to a directory",
       [&](const std::string& p, int&) { return symlink(outside.c_str(), p.c_str()) == 0; },
       "a symbolic link; the log is not written through", false},
      {"second name of a file elsewhere",
       [&](const std::string& p, int&) { return link(mine.c_str(), p.c_str()) == 0; },
       "a file with more than one name; the log is not written through", false},
      {"named pipe with a reader",
       [](const std::string& p, int& fd) {
         if (mkfifo(p.c_str(), 0600) != 0) return false;
         fd = open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         return fd >= 0;
       },
       "a named pipe; the log is not written to", false},
      {"socket",
       [](const std::string& p, int& fd) {
         fd = bindSocket(p);
         return fd >= 0;
       },
       "a socket; the log is not written to", false},
      {"directory", [](const std::string& p, int&) { return mkdir(p.c_str(), 0700) == 0; },
       "a directory; the log is not written to", false},
      // Like /dev/null.
      {"device",
       [](const std::string& p, int&) {
         return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
       },
       "a device; the log is not written to", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = tmp / "logs";
    ASSERT_TRUE(kttest::removeTree(dir));
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string path = dir + "/app.log";
    std::string beside = dir + "/app(1).log";
    if (c.onlyRoot && geteuid() != 0) continue;
    int fd = -1;
    ASSERT_TRUE(c.make(path, fd)) << strerror(errno);
    struct stat before;
    ASSERT_EQ(lstat(path.c_str(), &before), 0);
    StderrCapture err(tmp / "stderr");
    {
      LogDestFile dest("foreign", "prog", nullptr);
      dest.setFileName(path.c_str());
      for (int i = 0; i < 3; ++i) dest.write(0, "S", "must not land there");
      EXPECT_TRUE(dest.isReady());
    }
    std::string said = err.text();
    EXPECT_EQ(said, "Log file \"" + path + "\" is " + c.said + " it but to " + beside + "\n");
    struct stat after;
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    if (fd >= 0) {
      char buf[64];
      EXPECT_LE(read(fd, buf, sizeof buf), 0) << "the log went into it";
      close(fd);
    }
    EXPECT_EQ(entries(dir), (std::set<std::string>{"app.log", "app(1).log"}));
    EXPECT_EQ(count(readFile(beside), "S: must not land there\n"), 3u);
    EXPECT_EQ(kttest::modeOf(beside), mode_t(0600));
    EXPECT_EQ(entries(outside), (std::set<std::string>{"mine.txt"}));
    EXPECT_EQ(readFile(mine), "mine\n");
  }
}

// The next run beside the same link keeps one log of its own: the earlier
// run's is rotated aside, and a name taken by another link is passed over.
TEST_F(LogFiles, RunsBesideALinkRotateTheirLogs) {
  plat::logKeepDays.setParam("2147483647", kTestPriority);
  std::string outside = tmp / "outside.log";
  std::string path = tmp / "app.log";
  ASSERT_EQ(symlink(outside.c_str(), path.c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (tmp / "app(1).log").c_str()), 0);
  writeFile(tmp / "app(2).log", "earlier run\n");
  plat::fileSetTime((tmp / "app(2).log").c_str(), at(2024, 1, 2, 3, 4, 5));
  StderrCapture err(tmp / "stderr");
  {
    LogDestFile dest("link", "prog", nullptr);
    dest.setFileName(path.c_str());
    dest.write(0, "S", "this run");
  }
  std::string said = err.text();
  EXPECT_NE(said.find("but to " + (tmp / "app(2).log") + "\n"), std::string::npos) << said;
  EXPECT_EQ(readFile(tmp / "app(2).log.20240102030405"), "earlier run\n");
  EXPECT_NE(readFile(tmp / "app(2).log").find("S: this run\n"), std::string::npos);
  EXPECT_EQ(entries(tmp.path()), (std::set<std::string>{"app.log", "app(1).log", "app(2).log",
                                                        "app(2).log.20240102030405", "stderr"}));
  EXPECT_FALSE(plat::fileExists(outside.c_str()));
  plat::logKeepDays.unsetParam(kTestPriority, false);
}

// A link the user made and named is theirs to point anywhere: written
// through, never moved; a dangling one makes its target.
TEST_F(LogFiles, LinkTheUserNamedIsWrittenThrough) {
  std::string mine = tmp / "mylogs";
  ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
  std::string target = mine + "/run.log";
  std::string link = mine + "/current.log";
  ASSERT_EQ(symlink("run.log", link.c_str()), 0);
  for (const char* line : {"made through the link", "appended through the link"}) {
    SCOPED_TRACE(line);
    StderrCapture err(tmp / "stderr");
    {
      LogDestFile dest("mine", "prog", nullptr);
      dest.setFileName(link.c_str(), true);
      dest.write(0, "S", line);
    }
    EXPECT_EQ(err.text(), "");
    EXPECT_NE(readFile(target).find(std::string("S: ") + line + "\n"), std::string::npos);
    EXPECT_EQ(linkTarget(link), "run.log");
    EXPECT_EQ(entries(mine), (std::set<std::string>{"current.log", "run.log"}));
  }
  EXPECT_EQ(count(readFile(target), "prog["), 2u);
}

// Standard error named as the log file is written through its own descriptor,
// so that lines written there directly keep their order around the log's,
// whether it is a pipe or a file (opened without appending, as 2>file does).
TEST_F(LogFiles, StandardErrorNamedAsTheLogFileGetsTheLines) {
  for (const char* path : {"/dev/stderr", "/dev/fd/2", "/proc/self/fd/2"}) {
    SCOPED_TRACE(path);
    std::string said;
    {
      StderrCapture err(tmp / "stderr");
      LogDestFile dest("err", "prog", nullptr);
      dest.setFileName(path, true);
      fprintf(stderr, "before\n");
      fflush(stderr);
      dest.write(0, "S", "logged");
      fprintf(stderr, "after\n");
      fflush(stderr);
      said = err.text();
    }
    EXPECT_TRUE(matches(said, "^before\n<11> [^\n]* prog\\[[0-9]+\\]: S: logged\nafter\n$"))
        << said;

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fflush(stderr);
    int saved = dup(2);
    dup2(fds[1], 2);
    close(fds[1]);
    {
      LogDestFile dest("pipe", "prog", nullptr);
      dest.setFileName(path, true);
      dest.write(0, "S", "into the pipe");
    }
    dup2(saved, 2);
    close(saved);
    char buf[512] = {0};
    ssize_t n = read(fds[0], buf, sizeof(buf) - 1);
    close(fds[0]);
    EXPECT_NE(std::string(buf, n > 0 ? size_t(n) : 0).find("S: into the pipe\n"),
              std::string::npos);
    EXPECT_EQ(entries(tmp.path()), std::set<std::string>{"stderr"});
  }
}

TEST_F(LogFiles, NewLogIsOwnerOnly) {
  mode_t saved = umask(0);
  {
    LogDestFile dest("private", "prog", nullptr);
    dest.setFileName((tmp / "private.log").c_str());
    dest.write(0, "S", "for the owner");
  }
  umask(saved);
  EXPECT_EQ(kttest::modeOf(tmp / "private.log"), mode_t(0600));
}

// The lines after a failed write would fail alike: said once, with the
// operation, the path and the system's reason, and the destination stops
// until it is given another file.
TEST_F(LogFiles, FailedWriteIsToldOnceAndStopsTheDestination) {
  const std::string full = "/dev/full";
  if (access(full.c_str(), W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
  StderrCapture err(tmp / "stderr");
  LogDestFile dest("full", "prog", nullptr);
  dest.setFileName(full.c_str(), true);
  for (int i = 0; i < 3; ++i) dest.write(0, "S", "lost for want of room");
  FILE* stream = fopen(full.c_str(), "w");
  ASSERT_NE(stream, nullptr);
  {
    LogDestFile onStream("fullstream", "prog", stream);
    for (int i = 0; i < 3; ++i) onStream.write(0, "S", "lost too");
  }
  fclose(stream);
  std::string path = tmp / "room.log";
  dest.setFileName(path.c_str());
  dest.write(0, "S", "room again");
  std::string said = err.text();
  const std::string why = "(fflush): No space left on device; logging there stops\n";
  EXPECT_EQ(count(said, "Error writing log file /dev/full " + why), 1u) << said;
  EXPECT_EQ(count(said, "Error writing log file fullstream " + why), 1u) << said;
  EXPECT_EQ(count(said, "Error writing"), 2u) << said;
  EXPECT_NE(readFile(path).find("S: room again\n"), std::string::npos);
}

// At exit a log has nowhere to go but standard error, which still hears of a
// failed close.
TEST_F(LogFiles, CloseFailureIsToldOnStandardError) {
  std::string path = tmp / "closing.log";
  StderrCapture err(tmp / "stderr");
  {
    LogDestFile dest("closing", "prog", nullptr);
    dest.setFileName(path.c_str());
    dest.write(0, "S", "open");
    // The descriptor closed behind the stream's back makes its close fail.
    int fd = descriptorOn(path);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  std::string said = err.text();
  EXPECT_NE(said.find("Error closing log file: "), std::string::npos) << said;
}

TEST_F(LogFiles, RedirectedStandardErrorLandsInTheLog) {
  std::string path = tmp / "redirect.log";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    LogDestFile::setRedirectStderr(true);
    LogDestFile dest("redirect", "prog", nullptr);
    dest.setFileName(path.c_str());
    dest.write(0, "S", "opened");
    fprintf(stderr, "straight to stderr\n");
    fflush(stderr);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  std::string log = readFile(path);
  EXPECT_NE(log.find("S: opened\nstraight to stderr\n"), std::string::npos) << log;
}

TEST_F(LogFiles, KeepDaysSaturatesAndZeroExpiresEverythingOlder) {
  plat::Ticks old = at(1980, 1, 1, 0, 0, 0);
  std::string rotated = tmp / "app.log.19800101000000";
  LogDestFile dest("keep", "prog", nullptr);
  struct Case {
    const char* keepDays;
    bool removed;
  } cases[] = {{"2147483647", false}, {"20000", false}, {"30", true}};
  for (const Case& c : cases) {
    writeFile(rotated, "old\n");
    plat::fileSetTime(rotated.c_str(), old);
    ASSERT_TRUE(plat::logKeepDays.setParam(c.keepDays, kTestPriority));
    dest.setFileName(nullptr);
    dest.setFileName((tmp / "app.log").c_str());
    dest.write(0, "S", "x");
    EXPECT_EQ(!plat::fileExists(rotated.c_str()), c.removed) << c.keepDays;
  }
  // 0: a rotated log from a moment ago goes too.
  writeFile(rotated, "old\n");
  plat::fileSetTime(rotated.c_str(), plat::now() - plat::kTicksPerSecond * 5);
  plat::logKeepDays.setParam("0", kTestPriority);
  dest.setFileName(nullptr);
  dest.setFileName((tmp / "app.log").c_str());
  dest.write(0, "S", "x");
  EXPECT_FALSE(plat::fileExists(rotated.c_str()));
  plat::logKeepDays.unsetParam(kTestPriority, false);
}

TEST_F(LogFiles, LogThatCannotBeMovedAsideIsKeptAndAppendedTo) {
  std::string path = tmp / "app.log";
  writeFile(path, "precious\n");
  plat::fileSetTime(path.c_str(), at(2024, 1, 2, 3, 4, 5));
  // Every name the rotation could use is taken.
  writeFile(tmp / "app.log.20240102030405", "");
  for (int i = 1; i <= 99; ++i)
    writeFile(tmp / ("app.log(" + std::to_string(i) + ").20240102030405"), "");

  StderrCapture err(tmp / "stderr");
  LogDestFile dest("keepold", "prog", nullptr);
  dest.setFileName(path.c_str());
  dest.write(0, "S", "appended");
  std::string said = err.text();
  std::string log = readFile(path);
  EXPECT_EQ(log.rfind("precious\n", 0), 0u) << log;
  EXPECT_NE(log.find("S: appended\n"), std::string::npos);
  EXPECT_NE(said.find("Could not move log file " + path + " aside, appending to it: "),
            std::string::npos)
      << said;
}

TEST_F(LogFiles, FailedRenameKeepsTheLog) {
  FILES_REQUIRE_ROOT();
  // A directory the unprivileged child may not change, holding a log it may
  // write: the rename fails, the log must survive.
  std::string dir = tmp / "locked";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  std::string path = dir + "/app.log";
  writeFile(path, "precious\n");
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  std::string errPath = tmp / "stderr";
  writeFile(errPath, "");
  ASSERT_EQ(chmod(errPath.c_str(), 0666), 0);
  kttest::letOthersSearch(tmp.path());
  int rc = kttest::runAsNobody([&]() {
    StderrCapture err(errPath);
    LogDestFile dest("locked", "prog", nullptr);
    dest.setFileName(path.c_str());
    dest.write(0, "S", "appended");
    return err.text().find("Could not move log file") == std::string::npos ? 1 : 0;
  });
  EXPECT_EQ(rc, 0);
  std::string log = readFile(path);
  EXPECT_EQ(log.rfind("precious\n", 0), 0u) << log;
  EXPECT_NE(log.find("S: appended\n"), std::string::npos) << log;
}

// Only a path the user named falls back, and only to the default path it was
// given with: the destination never asks the parameters itself, which here
// name a third place.
TEST_F(LogFiles, OpenFailureFallsBackToTheDefaultPathGivenWithAUserPath) {
  writeFile(tmp / "blocker", "a file where a directory is needed\n");
  std::string bad = tmp / "blocker/sub/app.log";
  std::string fallback = tmp / "default.log";
  plat::logDir.setParam((tmp / "params").c_str(), 0);
  plat::logFile.setParam("params.log", 0);
  plat::logFile.setParam("elsewhere.log", kTestPriority);
  struct Case {
    const char* name;
    bool namedByUser;
    const char* defaultPath;
  } cases[] = {
      {"the default path", false, nullptr},
      {"a user path without a default", true, nullptr},
      {"a user path with its default", true, fallback.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StderrCapture err(tmp / "stderr");
    {
      LogDestFile dest("fallback", "prog", nullptr);
      dest.setFileName(bad.c_str(), c.namedByUser, c.defaultPath);
      dest.write(0, "S", "kept");
      EXPECT_TRUE(dest.isReady());
      EXPECT_EQ(dest.getFileName(), plat::String(bad.c_str()));
    }
    std::string said = err.text();
    EXPECT_EQ(said.find("Error opening log file: "), 0u) << said;
    bool fallsBack = c.defaultPath != nullptr;
    EXPECT_EQ(said.find("Reverting to default log file " + fallback + "\n") != std::string::npos,
              fallsBack)
        << said;
    EXPECT_EQ(entries(tmp.path()).count("default.log"), fallsBack ? 1u : 0u);
    EXPECT_EQ(entries(tmp.path()).count("params"), 0u);
  }
  plat::logFile.unsetParam(kTestPriority, false);
  plat::logFile.setParam("", 0);
  plat::logDir.setParam("", 0);
  std::string log = readFile(fallback);
  EXPECT_NE(log.find("LogDestFile: Error opening log file: "), std::string::npos) << log;
  EXPECT_NE(log.find("S: kept\n"), std::string::npos) << log;
}

// The fallback opens the file this run was writing moments before: it is
// appended to, never moved aside as an earlier run's would be.
TEST_F(LogFiles, FallbackKeepsThisRunsLogOneFile) {
  writeFile(tmp / "blocker", "a file where a directory is needed\n");
  std::string bad = tmp / "blocker/sub/app.log";
  std::string fallback = tmp / "default.log";
  {
    LogDestFile dest("onerun", "prog", nullptr);
    dest.setFileName(fallback.c_str());
    dest.write(0, "S", "first");
    StderrCapture err(tmp / "stderr");
    dest.setFileName(bad.c_str(), true, fallback.c_str());
    dest.write(0, "S", "second");
  }
  EXPECT_EQ(entries(tmp.path()), (std::set<std::string>{"blocker", "default.log", "stderr"}));
  EXPECT_TRUE(matches(readFile(fallback),
                      "S: first\n.*LogDestFile: Error opening log file: .*S: second\n$"))
      << readFile(fallback);
}

class CountLimit : public LogDestFile::LimitCallback {
public:
  void limitReached() override { ++calls; }
  int calls = 0;
};

TEST_F(LogFiles, SizeLimitStopsTheDestination) {
  LogDestFile dest("limit", "prog", nullptr);
  CountLimit cb;
  dest.setLimitCallback(&cb);
  dest.setSizeLimit(200);
  std::string path = tmp / "small.log";
  dest.setFileName(path.c_str());
  for (int i = 0; i < 20; ++i) dest.write(0, "S", "0123456789012345678901234567890123456789");
  EXPECT_EQ(cb.calls, 1);
  std::string log = readFile(path);
  EXPECT_GE(log.size(), 200u);
  EXPECT_LT(log.size(), 400u);
  dest.write(0, "S", "after stop");
  EXPECT_EQ(readFile(path), log);
}

TEST_F(LogFiles, CheckFileReopensAMovedLog) {
  LogDestFile dest("check", "prog", nullptr);
  std::string path = tmp / "c.log";
  dest.setFileName(path.c_str());
  dest.write(0, "S", "before");
  dest.checkFile();
  ASSERT_EQ(rename(path.c_str(), (tmp / "moved").c_str()), 0);
  dest.checkFile();
  dest.write(0, "S", "after");
  EXPECT_NE(readFile(path).find("S: after\n"), std::string::npos);
  EXPECT_EQ(readFile(tmp / "moved").find("after"), std::string::npos);
}

TEST_F(LogFiles, FileDestinationFollowsLogDirAndLogFile) {
  LogDestFile::createFileDest("prog", false);
  LogDestFile* dest = LogDestFile::getFileDest();
  ASSERT_NE(dest, nullptr);
  EXPECT_FALSE(dest->isReady());
  plat::logDir.setParam(tmp.path().c_str(), kTestPriority);
  plat::logFile.setParam("m.log", kTestPriority);
  EXPECT_TRUE(dest->getFileName().isNull());

  LogDestFile::enableFileDest(true);
  EXPECT_EQ(dest->getFileName(), plat::String((tmp / "m.log").c_str()));
  plat::logFile.setParam("/abs/other.log", kTestPriority);
  EXPECT_EQ(dest->getFileName(), plat::String("/abs/other.log"));
  plat::logDir.setParam("", kTestPriority);
  plat::logFile.setParam("x.log", kTestPriority);
  EXPECT_EQ(dest->getFileName(), plat::String("/x.log"));

  setenv("KT_LOGTEST_DIR", tmp.path().c_str(), 1);
  plat::logDir.setParam("${KT_LOGTEST_DIR}/sub", kTestPriority);
  EXPECT_EQ(dest->getFileName(), plat::String((tmp / "sub/x.log").c_str()));
  unsetenv("KT_LOGTEST_DIR");
  EXPECT_THROW(plat::logDir.setParam("$KT_LOGTEST_DIR/y", kTestPriority), plat::Exception);

  // Off and on again: the same path is reopened; a run's log is one file.
  plat::logDir.setParam(tmp.path().c_str(), kTestPriority);
  dest->write(0, "S", "one");
  LogDestFile::enableFileDest(false);
  EXPECT_TRUE(dest->getFileName().isNull());
  LogDestFile::enableFileDest(true);
  dest->write(0, "S", "two");
  EXPECT_EQ(entries(tmp.path()), std::set<std::string>{"x.log"});
  EXPECT_TRUE(matches(readFile(tmp / "x.log"), "S: one\n.*S: two\n$"));

  LogDestFile::enableFileDest(false);
  plat::logDir.unsetParam(kTestPriority, false);
  plat::logFile.unsetParam(kTestPriority, false);
}

// The manager gives the built-in path with a path the user named, expanded
// when the parameters change as the user's is: a later change of the
// environment moves neither.
TEST_F(LogFiles, FileDestinationFallsBackToTheBuiltInPath) {
  LogDestFile::createFileDest("prog", false);
  LogDestFile* dest = LogDestFile::getFileDest();
  ASSERT_NE(dest, nullptr);
  writeFile(tmp / "blocker", "a file where a directory is needed\n");
  setenv("KT_LOGTEST_BUILTIN", tmp.path().c_str(), 1);
  plat::logDir.setParam("${KT_LOGTEST_BUILTIN}/builtin", 0);
  plat::logFile.setParam("default.log", 0);
  plat::logFile.setParam((tmp / "blocker/sub/app.log").c_str(), kTestPriority);
  LogDestFile::enableFileDest(true);
  unsetenv("KT_LOGTEST_BUILTIN");
  StderrCapture err(tmp / "stderr");
  EXPECT_NO_THROW(dest->write(0, "S", "kept"));
  std::string said = err.text();
  LogDestFile::enableFileDest(false);
  plat::logFile.unsetParam(kTestPriority, false);
  plat::logFile.setParam("", 0);
  plat::logDir.setParam("", 0);
  std::string builtIn = tmp / "builtin/default.log";
  EXPECT_NE(said.find("Reverting to default log file " + builtIn + "\n"), std::string::npos)
      << said;
  EXPECT_NE(readFile(builtIn).find("S: kept\n"), std::string::npos);
}

}  // namespace
