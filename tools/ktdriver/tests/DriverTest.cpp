// Whole-process checks of the start-up path: the driver runs as a child with
// a scratch HOME and system directory; its standard output, standard error
// and exit status are what the cases look at.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <regex.h>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TempDir.h"

namespace {

// Start-up acts for an ordinary user: as root it would take HOME from the
// account database instead of the scratch one.
const unsigned kOrdinaryUid = 4242;

// A list rather than a map: order is kept, and the names in it are passed on as they stand.
typedef std::vector<std::pair<std::string, std::string> > Env;

// What one run of the driver left behind. The status stays -1 if the pipes or the terminal could
// not be set up.
struct Result {
  int status = -1;
  std::string out;
  // Stays empty for runOnTerminal(), where both streams arrive mixed in out.
  std::string err;
};

// A file that cannot be opened reads as an empty string, without an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces earlier content. The directory must exist already, so cases call mkdirs() first.
void writeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

// Creates each missing level in turn: for "/a/b" it makes "/a" at i = 2 and "/a/b" at i = 4.
// Starting at 1 skips the leading slash. The results of mkdir are ignored because levels that
// already exist are normal here.
void mkdirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
  }
}

// Extended POSIX expression.
bool matches(const std::string& text, const char* pattern) {
  // The match may lie anywhere in the text. REG_NEWLINE is not set, so "\n" in a pattern is an
  // ordinary character and can pin a match to the start or end of a line. A pattern that does not
  // compile counts as no match.
  regex_t re;
  if (regcomp(&re, pattern, REG_EXTENDED) != 0) return false;
  bool found = regexec(&re, text.c_str(), 0, nullptr, 0) == 0;
  regfree(&re);
  return found;
}

// Does a single read of at most 4096 bytes. At end of file or on an error the string keeps its
// length, and both run functions take that as the end of the stream.
void drain(int fd, std::string& into) {
  char buf[4096];
  ssize_t n = read(fd, buf, sizeof(buf));
  if (n > 0) into.append(buf, size_t(n));
}

// Gives each case its own scratch tree, with a home and a system directory that are empty at
// first, and the means to run the driver in it.
class Driver : public ::testing::Test {
protected:
  void SetUp() override {
    tmp = std::make_unique<kttest::TempDir>("driver");
    root = tmp->path();
    home = root + "/home";
    systemDir = root + "/etc";
    mkdirs(home);
    mkdirs(systemDir);
  }
  void TearDown() override {
    // Destroying the TempDir should remove the tree. root is a copy of the path, so it can still
    // be used to check that nothing was left behind.
    tmp.reset();
    if (access(root.c_str(), F_OK) == 0) ADD_FAILURE() << "could not remove " << root;
  }

  // extra adds variables or replaces the defaults of the same name.
  std::vector<std::string> environment(const Env& extra) const {
    // The child's environment is built from this list and not inherited, so settings of the
    // machine running the tests do not reach the driver.
    Env vars = {{"HOME", home},
                {"KTDRIVER_SYSTEM_DIR", systemDir},
                {"KTDRIVER_EUID", std::to_string(kOrdinaryUid)},
                {"TZ", "UTC"},
                {"LANG", "C"},
                {"PATH", "/usr/bin:/bin"}};
    // These few are passed on from the test's own environment, but only if they are set there.
    for (const char* keep : {"GNUSTEP_USER_ROOT", "LSAN_OPTIONS", "ASAN_OPTIONS"}) {
      if (const char* v = getenv(keep)) vars.emplace_back(keep, v);
    }
    std::vector<std::string> env;
    // A default is dropped when extra names it, so that the child does not get two values for one
    // name: with LANG=C.UTF-8 in extra, LANG=C is left out.
    for (const auto& kv : vars) {
      bool replaced = false;
      for (const auto& e : extra) replaced = replaced || e.first == kv.first;
      if (!replaced) env.push_back(kv.first + "=" + kv.second);
    }
    for (const auto& kv : extra) env.push_back(kv.first + "=" + kv.second);
    return env;
  }

  // Runs in the child process after a fork and does not come back: it becomes the driver or exits.
  [[noreturn]] void execDriver(const std::vector<std::string>& args, const Env& extra) const {
    std::vector<std::string> env = environment(extra);
    // The first element is the program's own name by convention; the driver parses from the one
    // after it.
    std::vector<char*> argv = {const_cast<char*>(KTDRIVER_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // The pointers refer into env, which must therefore stay alive and unchanged until execve.
    // Both arrays end with a null pointer, as execve requires.
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(KTDRIVER_PATH, argv.data(), envp.data());
    // Reached only if execve failed. _exit keeps the child from going on with the test program or
    // flushing the output buffers it copied from the parent. The status 127 then fails the case's
    // check.
    _exit(127);
  }

  // Standard output and error as pipes.
  Result run(const std::vector<std::string>& args, const Env& extra = Env()) const {
    int out[2], err[2];
    Result r;
    if (pipe(out) != 0 || pipe(err) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
      // Descriptors 1 and 2 now lead into the pipes and remain open across execve.
      dup2(out[1], 1);
      dup2(err[1], 2);
      close(out[0]);
      close(err[0]);
      execDriver(args, extra);
    }
    // The parent has to give up its write ends; while they are open, its reads would never see end
    // of file.
    close(out[1]);
    close(err[1]);
    // Both pipes are watched together. Reading one to its end first could block for ever if the
    // child had filled the other and was waiting for it to be emptied.
    struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    // Ends when both streams have closed, or when neither has shown activity for 10 seconds.
    while (open > 0 && poll(fds, 2, 10000) > 0) {
      for (int i = 0; i < 2; ++i) {
        // POLLHUP has to count too: a pipe whose writer has gone may report it without POLLIN, and
        // the read that then returns nothing is what closes the stream.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        std::string& into = i == 0 ? r.out : r.err;
        size_t before = into.size();
        drain(fds[i].fd, into);
        if (into.size() == before) {
          close(fds[i].fd);
          // poll skips negative descriptors, so the finished stream is left out while the index
          // still tells output from error.
          fds[i].fd = -1;
          --open;
        }
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit gives 0 to 255. Otherwise the raw wait status is added to 1000, so a child
    // killed by signal 9 gives 1009 and cannot be mistaken for an exit code.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status;
    return r;
  }

  // Standard output and error on one pseudo-terminal.
  Result runOnTerminal(const std::vector<std::string>& args, const Env& extra) const {
    Result r;
    int master = -1;
    // The child gets the new terminal as its standard input, output and error, so the driver sees
    // a terminal where run() gives it pipes.
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) return r;
    if (pid == 0) execDriver(args, extra);
    for (;;) {
      struct pollfd fd = {master, POLLIN, 0};
      if (poll(&fd, 1, 10000) <= 0) break;
      size_t before = r.out.size();
      drain(master, r.out);  // EIO once the child has gone
      // No new bytes means the child has closed the terminal, which ends the loop just as a 10
      // second silence does.
      if (r.out.size() == before) break;
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status;
    return r;
  }

  std::string userConfigDir() const { return home + "/.wyx/config.d"; }

  std::unique_ptr<kttest::TempDir> tmp;
  std::string root, home, systemDir;
};

const char kUsageStart[] = "Parameters can be turned on with -<param> or off with -<param>=0\n";
const char kRunWithHelp[] = "Run with -help for usage.";
// The product line that starts the banner: name, version, architecture, build time.
const char kProductLineStart[] = "ktdriver 0.0 x64 (";

TEST_F(Driver, BadArgumentsExitWithStatusOneAndNameTheArgument) {
  // named is the argument the message must quote, which need not be the first. After "-CompactLog"
  // the word "0" is refused, as a switch does not take the next word for its value; "-psn_0_123"
  // passes and only "word" is named.
  struct Case {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"0"}, "0"},
      {{"-CompactLog", "0"}, "0"},
      {{"--LogDir", "/x"}, "--LogDir"},
      {{"-LogKeepDays=abc", "7"}, "-LogKeepDays=abc"},
      {{"-NoSuchParameter"}, "-NoSuchParameter"},
      {{"-psn_0_123", "word"}, "word"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args);
    SCOPED_TRACE(c.named);
    EXPECT_EQ(r.status, 1);
    // The driver prints parameters only after the command line has parsed, so a refused one leaves
    // standard output empty.
    EXPECT_EQ(r.out, "");
    std::string message = std::string("Bad argument '") + c.named + "'.  " + kRunWithHelp;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
}

TEST_F(Driver, ErrorLineHasTheFullFormatOnStandardError) {
  Result r = run({"bogus"});
  EXPECT_TRUE(matches(r.err,
                      "<11> [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z "
                      "[^ ]* ktdriver\\[[0-9]+\\]: ktdriver: Bad argument 'bogus'\\.  "
                      "Run with -help for usage\\.\n"))
      << r.err;
  // The banner heads standard error's output once.
  EXPECT_EQ(r.err.rfind(kProductLineStart, 0), 0u) << r.err;
}

TEST_F(Driver, CompactLogLineHoldsOnlyTimeSourceAndText) {
  // The text starts with "\n" in the pattern below, which proves that nothing precedes the time on
  // the line. "_Say=..." needs no leading dash.
  Result r = run({"-CompactLog", "_Say=hello there"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(matches(r.err, "\n[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} ktdriver: hello there\n"))
      << r.err;
}

TEST_F(Driver, PlainHelpPrintsBannerUsageAndListedParameters) {
  for (const char* option : {"-help", "--HELP", "-h", "/?"}) {
    SCOPED_TRACE(option);
    // Arguments are handled in order: the 12 is stored before help is printed, and "whatever"
    // after the option is not reported as bad.
    Result r = run({"-LogKeepDays", "12", option, "whatever"});
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the product line.
    EXPECT_EQ(r.out.rfind(kProductLineStart, 0), 0u);
    size_t usage = r.out.find(std::string("\n\n") + kUsageStart);
    EXPECT_NE(usage, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nGlobal parameters:\n"), std::string::npos);
    // The value shown as default is the current one, here the 12 from the command line.
    EXPECT_NE(r.out.find("\n  LogKeepDays    - Keep log files for X days. (default=12)\n"),
              std::string::npos)
        << r.out;
    // Plain help leaves out the parameters and log lists that the next case expects from "ALL".
    EXPECT_EQ(r.out.find("  ppmm "), std::string::npos);
    EXPECT_EQ(r.out.find("CompactLog"), std::string::npos);
    EXPECT_EQ(r.out.find("_Print"), std::string::npos);
    EXPECT_EQ(r.out.find("Log names:"), std::string::npos);
    EXPECT_EQ(r.err.find("Bad argument"), std::string::npos);
  }
}

TEST_F(Driver, HelpAllAddsHiddenParametersAndLogLists) {
  Result r = run({"-HELP", "ALL"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\n  ppmm           - "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  CompactLog     - "), std::string::npos);
  // Names that begin with an underscore stay out of the listing even with "ALL".
  EXPECT_EQ(r.out.find("_BadUtf8Assert"), std::string::npos);
  EXPECT_EQ(r.out.find("_Say"), std::string::npos);
  size_t names = r.out.find("\nLog names:\n  ");
  size_t dests = r.out.find("\nLog destinations:\n");
  // Both positions must be real before they are compared or used as starting points, since npos is
  // the largest size_t.
  ASSERT_NE(names, std::string::npos);
  ASSERT_NE(dests, std::string::npos);
  EXPECT_LT(names, dests);
  // The search starts at the list of names because "ktdriver" also stands in the banner.
  EXPECT_NE(r.out.find("ktdriver", names), std::string::npos);
  EXPECT_NE(r.out.find("\n  stderr\n", dests), std::string::npos);
  EXPECT_NE(r.out.find("\n  file\n", dests), std::string::npos);
}

TEST_F(Driver, HelpXmlPrintsOnlyTheDescription) {
  Result r = run({"/?", "xml"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("<?xml version=\"1.0\"?>\n<config>\n", 0), 0u) << r.out;
  const std::string trailer = "</config>\n";
  // Guards the subtraction below: with shorter output the unsigned difference would wrap and
  // substr would throw.
  ASSERT_GE(r.out.size(), trailer.size());
  EXPECT_EQ(r.out.substr(r.out.size() - trailer.size()), trailer);
  EXPECT_NE(r.out.find("<int    name=\"LogKeepDays\"\n"), std::string::npos);
  EXPECT_NE(r.out.find("<bool   name=\"CompactLog\"\n"), std::string::npos);
  EXPECT_EQ(r.out.find("_BadUtf8Assert"), std::string::npos);
  EXPECT_EQ(r.out.find(kProductLineStart), std::string::npos);
  EXPECT_EQ(r.out.find(kUsageStart), std::string::npos);
}

TEST_F(Driver, ConfigurationFilesApplyByLevelAndOrder) {
  mkdirs(systemDir + "/config.d");
  mkdirs(systemDir + "/policy.d");
  mkdirs(userConfigDir());
  // LogKeepDays is set to 7, 8 and 9 in turn, all at priority 10, and the last one read wins.
  // CompactLog is set only here, so it shows that the later files add to this one and do not
  // replace it.
  writeFile(systemDir + "/config.d/common", "LogKeepDays=7\nCompactLog=1\n");
  writeFile(systemDir + "/config.d/ktdriver", "LogKeepDays=8\n");
  writeFile(userConfigDir() + "/ktdriver", "LogKeepDays=9\nLogFile=mine.log\n");
  // Policy is stored at 30, so its LogFile beats the user's mine.log at 10.
  writeFile(systemDir + "/policy.d/common", "LogFile=policy.log\n");

  Result r = run({"_Print=LogKeepDays,CompactLog,LogFile"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("LogKeepDays=9 (priority 10)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("CompactLog=1 (priority 10)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("LogFile=policy.log (priority 30)\n"), std::string::npos) << r.out;

  // The command line stores at 10 too, after the files: it wins over them,
  // never over policy.
  r = run({"-LogKeepDays", "3", "-LogFile=cmd.log", "_Print=LogKeepDays,LogFile"});
  EXPECT_NE(r.out.find("LogKeepDays=3 (priority 10)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("LogFile=policy.log (priority 30)\n"), std::string::npos) << r.out;
}

// Start-up creates the user's directories owner-only, and a configuration
// profile moves the user's configuration file below "profiles".
TEST_F(Driver, StartUpMakesThePrivateDirectoriesAndReadsTheProfilesConfiguration) {
  // The profile is given as "team/a" but its directory is "team-a": the slash is replaced, so the
  // name stays a single directory level.
  std::string profileDir = home + "/.wyx/profiles/team-a";
  mkdirs(profileDir + "/config.d");
  writeFile(profileDir + "/config.d/ktdriver", "LogKeepDays=11\n");
  // This file must be ignored while a configuration profile is set; the result would be 12 if it
  // were read.
  writeFile(userConfigDir() + "/ktdriver", "LogKeepDays=12\n");
  Result r = run({"_Print=LogKeepDays"}, {{"WYX_CONFIG_PROFILE", "team/a"}, {"WYX_PROFILE", "me"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("LogKeepDays=11 (priority 10)\n"), std::string::npos) << r.out;
  // The user base existed (made above, open to others); "profiles/me" is new.
  for (const std::string& dir : {home + "/.wyx", home + "/.wyx/profiles/me"}) {
    struct stat st;
    ASSERT_EQ(0, stat(dir.c_str(), &st)) << dir;
    // The mask drops the file type and keeps the permission bits. mkdirs() asked for 0755, so 0700
    // on the existing directory shows that start-up tightens it.
    EXPECT_EQ(0700u, st.st_mode & 07777) << dir;
  }
}

TEST_F(Driver, UnreadableConfigurationFileStopsStartUp) {
  mkdirs(systemDir + "/config.d/common");  // a directory where a file belongs
  Result r = run({"_Print=LogKeepDays"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error reading " + systemDir + "/config.d/common: "), std::string::npos)
      << r.err;
  // The exception makes main return before it prints the requested parameters.
  EXPECT_EQ(r.out, "");
}

TEST_F(Driver, FileLogGetsBannerAndLinesAndIsRotatedOnTheNextStart) {
  std::string logDir = root + "/logs";
  // Sends the log to standard error and to the file, so the second run can be checked through what
  // it leaves in the directory.
  const std::string toFile = "Log=*:stderr:10,*:file:30";
  Result r = run({"-LogDir", logDir, toFile, "_Say=first run"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string log = readFile(logDir + "/ktdriver.log");
  EXPECT_EQ(log.rfind(kProductLineStart, 0), 0u) << log;
  EXPECT_NE(log.find("ktdriver: first run\n"), std::string::npos) << log;

  r = run({"-LogDir", logDir, toFile, "_Say=second run"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The first run's line must have left the current file, as the old log was moved aside and not
  // appended to.
  EXPECT_EQ(readFile(logDir + "/ktdriver.log").find("first run"), std::string::npos);
  std::string listing;
  {
    // Into a pipe, ls writes one name per line, which the pattern below relies on for its closing
    // "\n".
    std::string cmd = "ls '" + logDir + "'";
    FILE* ls = popen(cmd.c_str(), "r");
    char buf[256];
    while (fgets(buf, sizeof(buf), ls)) listing += buf;
    pclose(ls);
  }
  // The rotated log keeps its name and gains a suffix of 14 digits.
  EXPECT_TRUE(matches(listing, "ktdriver\\.log\\.[0-9]{14}\n")) << listing;
}

TEST_F(Driver, ColoursOnlyOnAColourTerminal) {
  Result r = runOnTerminal({"_Say=tinted"}, {{"TERM", "xterm-256color"}});
  EXPECT_EQ(r.status, 0);
  // The colour sequence stands before the whole line, ahead of its prefix, and the reset follows
  // the line feed.
  EXPECT_NE(r.out.find("\033[31;1m<11> "), std::string::npos) << r.out;
  // The terminal turns each line feed into CR LF.
  EXPECT_NE(r.out.find("ktdriver: tinted\r\n\033[0m"), std::string::npos) << r.out;

  // A terminal alone is not enough; TERM must also name one with colours.
  r = runOnTerminal({"_Say=plain"}, {{"TERM", "dumb"}});
  EXPECT_NE(r.out.find("ktdriver: plain"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\033["), std::string::npos) << r.out;

  // Here TERM would allow colours, but standard error is a pipe.
  r = run({"_Say=redirected"}, {{"TERM", "xterm"}});
  EXPECT_EQ(r.err.find("\033["), std::string::npos) << r.err;
}

// Bytes that are not UTF-8 (or not ASCII, under LANG=C) reach only our own
// parsing: an unrelated variable changes nothing, a string setting is refused
// as bad UTF-8, a word is a bad argument shown with its bytes escaped.
TEST_F(Driver, BytesThatAreNotUtf8NeverStopStartUp) {
  // The literals are split after \xff because a hex escape takes in each hex digit that follows,
  // and 'b' is one. The same bad byte is tried joined to the setting, as a separate value and in a
  // plain word; the last is shown as "a~M^?b".
  struct Case {
    std::vector<std::string> args;
    Env env;
    int status;
    const char* logged;
  } cases[] = {
      {{"_Say=started"}, {{"KT_LATIN1", "caf\xe9"}}, 0, "ktdriver: started\n"},
      {{"_Say=caf\xc3\xa9"}, {}, 0, "ktdriver: caf\xc3\xa9\n"},
      {{"-LogDir=a\xff"
        "b"},
       {},
       1,
       "ktdriver: Bad UTF-8 string for LogDir\n"},
      {{"-LogDir",
        "a\xff"
        "b"},
       {},
       1,
       "ktdriver: Bad UTF-8 string for LogDir\n"},
      {{"a\xff"
        "b"},
       {},
       1,
       "ktdriver: Bad argument 'a~M^?b'.  Run with -help for usage.\n"},
  };
  for (const char* lang : {"C", "C.UTF-8"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(lang) + " " + c.logged);
      // LANG goes into a copy of the case's variables, where it replaces the default from
      // environment(), so each case runs under both locales.
      Env env = c.env;
      env.emplace_back("LANG", lang);
      Result r = run(c.args, env);
      EXPECT_EQ(r.status, c.status);
      EXPECT_NE(r.err.find(c.logged), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("Uncaught exception"), std::string::npos) << r.err;
    }
  }
}

TEST_F(Driver, NoArgumentsStartCleanly) {
  Result r = run({});
  EXPECT_EQ(r.status, 0);
  // _Print and _Say are empty by default, so a plain start has nothing to put on standard output.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.find("Bad argument"), std::string::npos);
}

}  // namespace
