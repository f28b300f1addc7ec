// The program's start-up as a whole process: the command line and help, the
// configuration files by level, the private directories, the log's formats and
// file, and bytes that are not UTF-8. Parameter values are read from the
// program's XML description of its parameters; a run that must start fully
// runs until the window is shown.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "testing/FullFileSystem.h"

namespace {

using wyxtest::count;
using wyxtest::Env;
using wyxtest::matches;
using wyxtest::readFile;
using wyxtest::Result;

const char kApp[] = "wyxpermissionscreator";
const char kUsageStart[] = "Parameters can be turned on with -<param> or off with -<param>=0\n";
const char kRunWithHelp[] = "Run with -help for usage.";
// The product line that starts the banner: name, version, architecture, build time.
const char kProductLineStart[] = "Wyx(R) Ruzudevuvad Uzederu 7.19.0 (r13) x64 (";
// An error line up to its text: priority, time, host, program and process, source.
const std::string kErrorLineStart =
    std::string(wyxtest::kErrorLineHead) + "wyxpermissionscreator: ";
// Ends start-up after the configuration files and the arguments before it.
const std::vector<std::string> kDescribe = {"/?", "xml"};

std::vector<std::string> describing(std::vector<std::string> args) {
  args.insert(args.end(), kDescribe.begin(), kDescribe.end());
  return args;
}

// The value in force of name and its priority, as "value (priority n)": the
// description lists a parameter's stored values by rising priority.
std::string inForce(const std::string& xml, const std::string& name) {
  const std::string valueTag = "<value data=\"", priorityTag = "priority=\"";
  size_t at = xml.find(" name=\"" + name + "\"\n");
  if (at == std::string::npos) return "(not described)";
  size_t end = xml.find("\n</", at);
  std::string last = "(no value)";
  for (size_t p = xml.find(valueTag, at); p < end; p = xml.find(valueTag, p + 1)) {
    size_t data = p + valueTag.size();
    size_t dataEnd = xml.find('"', data);
    size_t priority = xml.find(priorityTag, dataEnd) + priorityTag.size();
    size_t priorityEnd = xml.find('"', priority);
    last = xml.substr(data, dataEnd - data) + " (priority " +
           xml.substr(priority, priorityEnd - priority) + ")";
  }
  return last;
}

class StartUp : public wyxtest::ProgramFixture {
protected:
  // The test build, with the folders of both levels' files made.
  void useTestBuildWithConfigDirs() {
    useTestBuild();
    makeDirs(systemDir() + "/config.d");
    makeDirs(systemDir() + "/policy.d");
    makeDirs(userConfigDir());
  }
};

}  // namespace

TEST_F(StartUp, BadArgumentsExitWithStatusOneAndNameTheArgument) {
  struct Case {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"0"}, "0"},
      {{"-CompactLog", "0"}, "0"},
      {{"--LogDir", "/x"}, "--LogDir"},
      {{"-LogKeepDays=abc", "7"}, "-LogKeepDays=abc"},
      {{"-NoSuchParameter"}, "-NoSuchParameter"},
      {{"-nosuch=1"}, "-nosuch=1"},
      {{"-psn_0_123", "word"}, "word"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args);
    SCOPED_TRACE(c.named);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    std::string message = std::string("Bad argument '") + c.named + "'.  " + kRunWithHelp;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_FALSE(r.mapped);
  }
}

TEST_F(StartUp, ErrorLineHasTheFullFormatOnStandardError) {
  Result r = run({"bogus"});
  EXPECT_TRUE(matches(r.err, (std::string(kErrorLineStart) +
                              "Bad argument 'bogus'\\.  Run with -help for usage\\.\n")
                                 .c_str()))
      << r.err;
  // The banner heads standard error's output once.
  EXPECT_EQ(r.err.rfind(kProductLineStart, 0), 0u) << r.err;
}

TEST_F(StartUp, CompactLogLineHoldsOnlyTimeSourceAndText) {
  Result r = runUntilWindow({"-CompactLog", "-Log=ConfigParameter:stderr:100", "-LogKeepDays=5"});
  EXPECT_TRUE(r.mapped) << r.err;
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(matches(r.err,
                      "\n[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} ConfigParameter: "
                      "set LogKeepDays\\(int\\) to 5, priority 10\n"))
      << r.err;
}

TEST_F(StartUp, PlainHelpPrintsBannerUsageAndListedParametersWithoutAWindow) {
  for (const char* option : {"-help", "--help", "--HELP", "-h", "/?"}) {
    SCOPED_TRACE(option);
    Result r = run({"-LogKeepDays", "12", option, "whatever"});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.mapped);
    EXPECT_EQ(r.out.rfind(kProductLineStart, 0), 0u);
    size_t usage = r.out.find(std::string("\n\n") + kUsageStart);
    EXPECT_NE(usage, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nGlobal parameters:\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n  LogKeepDays    - Keep log files for X days. (default=12)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n  Permissions    - "), std::string::npos);
    EXPECT_EQ(r.out.find("  ppmm "), std::string::npos);
    EXPECT_EQ(r.out.find("CompactLog"), std::string::npos);
    EXPECT_EQ(r.out.find("_ProductUri"), std::string::npos);
    EXPECT_EQ(r.out.find("Log names:"), std::string::npos);
    EXPECT_EQ(r.err.find("Bad argument"), std::string::npos);
  }
}

TEST_F(StartUp, HelpAllAddsHiddenParametersAndLogLists) {
  Result r = run({"-HELP", "ALL"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\n  ppmm           - "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  CompactLog     - "), std::string::npos);
  EXPECT_EQ(r.out.find("_BadUtf8Assert"), std::string::npos);
  EXPECT_EQ(r.out.find("_ProductUri"), std::string::npos);
  size_t names = r.out.find("\nLog names:\n  ");
  size_t dests = r.out.find("\nLog destinations:\n");
  ASSERT_NE(names, std::string::npos);
  ASSERT_NE(dests, std::string::npos);
  EXPECT_LT(names, dests);
  EXPECT_NE(r.out.find(kApp, names), std::string::npos);
  EXPECT_NE(r.out.find("\n  stderr\n", dests), std::string::npos);
  EXPECT_NE(r.out.find("\n  file\n", dests), std::string::npos);
}

TEST_F(StartUp, HelpXmlPrintsOnlyTheDescription) {
  Result r = run(kDescribe);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("<?xml version=\"1.0\"?>\n<config>\n", 0), 0u) << r.out;
  const std::string trailer = "</config>\n";
  ASSERT_GE(r.out.size(), trailer.size());
  EXPECT_EQ(r.out.substr(r.out.size() - trailer.size()), trailer);
  EXPECT_NE(r.out.find("<int    name=\"LogKeepDays\"\n"), std::string::npos);
  EXPECT_NE(r.out.find("<bool   name=\"CompactLog\"\n"), std::string::npos);
  EXPECT_EQ(r.out.find("_BadUtf8Assert"), std::string::npos);
  EXPECT_EQ(r.out.find(kProductLineStart), std::string::npos);
  EXPECT_EQ(r.out.find(kUsageStart), std::string::npos);
}

TEST_F(StartUp, ConfigurationFilesApplyByLevelAndOrder) {
  useTestBuildWithConfigDirs();
  writeFile(systemDir() + "/config.d/common", "LogKeepDays=7\nCompactLog=1\n");
  writeFile(systemDir() + "/config.d/wyxpermissionscreator", "LogKeepDays=8\n");
  writeFile(userConfigDir() + "/wyxpermissionscreator", "LogKeepDays=9\nLogFile=mine.log\n");
  writeFile(systemDir() + "/policy.d/common", "LogFile=policy.log\n");

  Result r = run(kDescribe);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(inForce(r.out, "LogKeepDays"), "9 (priority 10)");
  EXPECT_EQ(inForce(r.out, "CompactLog"), "1 (priority 10)");
  EXPECT_EQ(inForce(r.out, "LogFile"), "policy.log (priority 30)");

  // The command line stores at 10 too, after the files: it wins over them,
  // never over policy.
  r = run(describing({"-LogKeepDays", "3", "-LogFile=cmd.log"}));
  EXPECT_EQ(inForce(r.out, "LogKeepDays"), "3 (priority 10)");
  EXPECT_EQ(inForce(r.out, "LogFile"), "policy.log (priority 30)");
}

// On a fresh home no configuration file exists; the verbose log still says
// where each was looked for, in the system's directory and in the user's.
TEST_F(StartUp, AbsentConfigurationFilesAreStillLookedForInTheLog) {
  useTestBuild();
  Result r = run(describing({"-Log=*:stderr:110"}));
  EXPECT_EQ(r.status, 0) << r.err;
  for (const std::string& path : {systemDir() + "/config.d/" + kApp, userConfigDir() + "/" + kApp,
                                  systemDir() + "/policy.d/" + kApp})
    EXPECT_NE(r.err.find("Looking for Global config in " + path + "\n"), std::string::npos)
        << path + "\n" + r.err;
  EXPECT_EQ(r.err.find("Reading Global config"), std::string::npos) << r.err;
}

// Start-up creates the user's directories owner-only, and a configuration
// profile moves the user's configuration file below "profiles".
TEST_F(StartUp, StartUpMakesThePrivateDirectoriesAndReadsTheProfilesConfiguration) {
  std::string profileDir = home() + "/.wyx/profiles/team-a";
  makeDirs(profileDir + "/config.d");
  makeDirs(userConfigDir());
  writeFile(profileDir + "/config.d/wyxpermissionscreator", "LogKeepDays=11\n");
  writeFile(userConfigDir() + "/wyxpermissionscreator", "LogKeepDays=12\n");
  Result r = run(kDescribe, {{"WYX_CONFIG_PROFILE", "team/a"}, {"WYX_PROFILE", "me"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(inForce(r.out, "LogKeepDays"), "11 (priority 10)");
  // The user base existed (made above, open to others); "profiles/me" is new.
  for (const std::string& dir : {home() + "/.wyx", home() + "/.wyx/profiles/me"}) {
    struct stat st;
    ASSERT_EQ(0, stat(dir.c_str(), &st)) << dir;
    EXPECT_EQ(0700u, st.st_mode & 07777) << dir;
  }
}

// Start-up that fails before the log has its destinations still says why, in
// an error line that names the operation and the path or account.
TEST_F(StartUp, FailureBeforeLoggingIsSetUpIsReportedOnStandardError) {
  writeFile(root() + "/plain", "");
  struct Case {
    std::string home;
    std::string message;
  } cases[] = {
      {root() + "/plain", "mkDir(" + root() + "/plain/.wyx): Not a directory (20)"},
      {"/", "mkDir(//.wyx): Permission denied (13)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home);
    Result r = run({}, {{"HOME", c.home}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(matches(r.err, (std::string("^") + kErrorLineStart).c_str())) << r.err;
    EXPECT_NE(r.err.find("wyxpermissionscreator: " + c.message + "\n"), std::string::npos) << r.err;
  }
}

TEST_F(StartUp, UserWithoutAccountOrHomeIsToldWhyStartUpEnds) {
  if (!useUserWithoutAccount()) GTEST_SKIP() << "only root can start a user without an account";
  unsetVariable("HOME");
  Result r = run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(matches(
      r.err,
      (std::string("^") + kErrorLineStart + "getpwuid\\([0-9]+\\): account not found\n").c_str()))
      << r.err;
}

// A configuration file that cannot be read ends the start with its path and
// why, in preferences as in policy: what it held may be what the
// administrator relies on. A pipe, socket or device is refused in the open,
// which never waits on one; a file over the bound before a byte of it is read.
TEST_F(StartUp, ConfigurationFileThatCannotBeReadStopsStartUp) {
  useTestBuildWithConfigDirs();
  const std::string userFile = userConfigDir() + "/" + kApp;
  struct Case {
    std::string path;
    std::string make;  // shell command that makes %P
    const char* why;   // the whole reason, when it is fixed
  } cases[] = {
      {systemDir() + "/policy.d/common", "mkdir %P", ""},
      {systemDir() + "/config.d/" + kApp, "mkdir %P", ""},
      {userFile, "mkfifo %P", ""},
      {userFile, "ln -s /dev/null %P", ""},
      {userFile,
       "python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' %P", ""},
      {userFile, "truncate -s 16777217 %P",
       "the file is 16777217 bytes, more than the 16777216 allowed"},
      {systemDir() + "/policy.d/" + kApp,
       "{ echo LogKeepDays=3; head -c 262145 /dev/zero | tr '\\0' x; } > %P",
       "line 2 is longer than the 262144 bytes allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.make + " " + c.path);
    std::string make = c.make;
    make.replace(make.find("%P"), 2, "'" + c.path + "'");
    ASSERT_EQ(0, system(make.c_str())) << make;
    Result r = run({});
    EXPECT_EQ(r.status, 1);
    const std::string said = "wyxpermissionscreator: Error reading " + c.path + ": " + c.why;
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(said), r.err.rfind(said)) << "said once\n" << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(r.mapped);
    ASSERT_EQ(0, system(("rm -rf '" + c.path + "'").c_str()));
  }
}

// A link at a configuration path that leads to no file is passed over as no
// file, in preferences as in policy, but said at the default level with what
// it led to: a policy that vanished must not go unnoticed.
TEST_F(StartUp, ConfigurationLinkToNoFileIsSaidAndPassedOver) {
  useTestBuildWithConfigDirs();
  writeFile(systemDir() + "/config.d/common", "LogKeepDays=6\n");
  const std::string target = root() + "/removed/policy";
  for (const std::string& path :
       {systemDir() + "/policy.d/" + kApp, userConfigDir() + "/" + kApp}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(0, symlink(target.c_str(), path.c_str()));
    Result r = run(kDescribe);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.err, "FileConfig: Configuration file " + path + " is a link to " + target +
                               ", which leads to no file; it is not read\n"),
              1u)
        << r.err;
    EXPECT_EQ(inForce(r.out, "LogKeepDays"), "6 (priority 10)");
    ASSERT_EQ(0, unlink(path.c_str()));
  }
}

TEST_F(StartUp, FileLogGetsBannerAndLinesAndIsRotatedOnTheNextStart) {
  std::string logDir = root() + "/logs";
  std::string logFile = logDir + "/wyxpermissionscreator.log";
  const std::string toFile = "-Log=*:stderr:10,*:file:30,ConfigParameter:file:100";
  Result r = runUntilWindow({"-LogDir", logDir, toFile, "-Permissions=first:d"});
  EXPECT_TRUE(r.mapped) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  std::string log = readFile(logFile);
  EXPECT_EQ(log.rfind(kProductLineStart, 0), 0u) << log;
  EXPECT_NE(log.find("ConfigParameter: set Permissions(string) to first:d, priority 10\n"),
            std::string::npos)
      << log;

  r = runUntilWindow({"-LogDir", logDir, toFile, "-Permissions=second:d"});
  EXPECT_EQ(r.status, 0) << r.err;
  log = readFile(logFile);
  EXPECT_EQ(log.find("first:d"), std::string::npos);
  EXPECT_NE(log.find("to second:d, priority 10\n"), std::string::npos) << log;
  std::string listing;
  {
    std::string cmd = "ls '" + logDir + "'";
    FILE* ls = popen(cmd.c_str(), "r");
    char buf[256];
    while (fgets(buf, sizeof(buf), ls)) listing += buf;
    pclose(ls);
  }
  EXPECT_TRUE(matches(listing, "wyxpermissionscreator\\.log\\.[0-9]{14}\n")) << listing;
}

std::set<std::string> entries(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

const std::vector<std::string> kHelpWithFileLog = {"-Log=*:file:100", "-help"};
const char kLogDirUnderHome[] = "/Library/Logs/wyx";
const char kLogUnderHome[] = "/Library/Logs/wyx/wyxpermissionscreator.log";
const char kLogLine[] = "ConfigParameter: set Permissions(string) to bob:f, priority 10\n";

// The run left what stood at the default log path, of that type, as it was,
// said so in one line that calls it refusal, and logged beside it.
void expectLoggedBeside(const Result& r, const std::string& home, const std::string& refusal,
                        mode_t type) {
  const std::string logFile = home + kLogUnderHome;
  const std::string beside = home + kLogDirUnderHome + "/wyxpermissionscreator(1).log";
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Log file \"" + logFile + "\" is " + refusal + " it but to " + beside + "\n");
  EXPECT_NE(r.out.find(kUsageStart), std::string::npos) << r.out;
  struct stat st;
  ASSERT_EQ(lstat(logFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IFMT, type);
  std::string log = readFile(beside);
  EXPECT_EQ(log.rfind(kProductLineStart, 0), 0u) << log;
  EXPECT_NE(log.find(kLogLine), std::string::npos) << log;
  EXPECT_EQ(entries(home + kLogDirUnderHome),
            (std::set<std::string>{"wyxpermissionscreator.log", "wyxpermissionscreator(1).log"}));
}

// A link at the log's default path could put the log anywhere the user may
// write: it is never written through, and the run logs beside it, in the file
// the line on standard error names; a log made afresh is the user's alone.
TEST_F(StartUp, LinkAtTheLogPathIsRefusedAndANewLogIsOwnerOnly) {
  const std::string logFile = home() + kLogUnderHome;
  const std::string outside = root() + "/outside/elsewhere.log";
  makeDirs(home() + kLogDirUnderHome);
  makeDirs(root() + "/outside");
  ASSERT_EQ(symlink(outside.c_str(), logFile.c_str()), 0);
  Result r = run({"-Log=*:file:100", "-Permissions=bob:f", "-help"});
  expectLoggedBeside(r, home(), "a symbolic link; the log is not written through", S_IFLNK);
  struct stat st;
  EXPECT_NE(lstat(outside.c_str(), &st), 0) << "the log went through the link";

  ASSERT_EQ(unlink(logFile.c_str()), 0);
  r = run(kHelpWithFileLog);
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(lstat(logFile.c_str(), &st), 0) << r.err;
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_NE(readFile(logFile).find(kProductLineStart), std::string::npos);
}

// A pipe at the log's default path that nobody reads would hold the run in
// its open for ever: it is left alone, and the run ends and logs beside it.
TEST_F(StartUp, PipeAtTheLogPathIsLeftAloneAndTheRunEnds) {
  const std::string logFile = home() + kLogUnderHome;
  makeDirs(home() + kLogDirUnderHome);
  ASSERT_EQ(mkfifo(logFile.c_str(), 0600), 0);
  struct stat owner;
  ASSERT_EQ(stat(home().c_str(), &owner), 0);
  ASSERT_EQ(chown(logFile.c_str(), owner.st_uid, owner.st_gid), 0);
  Result r = run({"-Log=*:file:100", "-Permissions=bob:f", "-help"});
  expectLoggedBeside(r, home(), "a named pipe; the log is not written to", S_IFIFO);
}

// Standard error named as the log file, in any of its spellings, gets the
// log, whether it is a pipe or a file; nothing else is made.
TEST_F(StartUp, StandardErrorNamedAsTheLogFileGetsTheLog) {
  const std::string errFile = root() + "/stderr.txt";
  std::set<std::string> made = entries(home());
  made.insert(".wyx");
  for (bool toFile : {false, true}) {
    if (toFile) errorsToFile(errFile);
    for (const char* spelling : {"/dev/stderr", "/dev/fd/2", "/proc/self/fd/2"}) {
      SCOPED_TRACE(std::string(spelling) + (toFile ? " to a file" : " to a pipe"));
      Result r = run(
          {"-Log=*:file:100", std::string("-LogFile=") + spelling, "-Permissions=bob:f", "-help"});
      EXPECT_EQ(r.status, 0) << r.err;
      std::string err = toFile ? readFile(errFile) : r.err;
      EXPECT_EQ(err.rfind(kProductLineStart, 0), 0u) << err;
      EXPECT_NE(err.find(kLogLine), std::string::npos) << err;
      EXPECT_EQ(err.find("Error"), std::string::npos) << err;
      EXPECT_EQ(entries(home()), made);
    }
  }
}

// A link the user made in a folder of their own and named is followed.
TEST_F(StartUp, LinkTheUserNamedIsWrittenThrough) {
  const std::string mine = root() + "/mylogs";
  makeDirs(mine);
  ASSERT_EQ(symlink("run.log", (mine + "/current.log").c_str()), 0);
  Result r = run({"-Log=*:file:100", "-LogDir=" + mine, "-LogFile=current.log",
                  "-Permissions=bob:f", "-help"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(readFile(mine + "/run.log").find(kLogLine), std::string::npos) << r.err;
  EXPECT_EQ(entries(mine), (std::set<std::string>{"current.log", "run.log"}));
}

// A log file that cannot be opened falls back to the default one, which holds
// the whole run: nothing of this run is rotated aside.
TEST_F(StartUp, RefusedLogFileLeavesOneLog) {
  writeFile(root() + "/plain", "");
  Result r = run(
      {"-Log=*:file:100", "-LogFile=" + root() + "/plain/x.log", "-Permissions=bob:f", "-help"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Reverting to default log file " + home() + kLogUnderHome + "\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(entries(home() + kLogDirUnderHome), std::set<std::string>{"wyxpermissionscreator.log"});
  std::string log = readFile(home() + kLogUnderHome);
  EXPECT_EQ(log.rfind(kProductLineStart, 0), 0u) << log;
  EXPECT_EQ(log.find(kProductLineStart, 1), std::string::npos) << log;
  EXPECT_TRUE(matches(log, "LogDestFile: Error opening log file: .*ConfigParameter: set LogFile"))
      << log;
  EXPECT_NE(log.find(kLogLine), std::string::npos) << log;
}

// Log lines that find no room are not lost without a word: said once, and
// the program goes on.
TEST_F(StartUp, FullDiskUnderTheLogIsToldOnce) {
  const std::string fullHome = root() + "/fullhome";
  makeDirs(fullHome);
  struct stat owner;
  ASSERT_EQ(stat(home().c_str(), &owner), 0);
  kttest::FullFileSystem disk(fullHome, owner.st_uid, owner.st_gid);
  if (!disk.available()) GTEST_SKIP() << disk.why();
  disk.fill();
  ASSERT_TRUE(disk.available()) << disk.why();
  Result r = run(kHelpWithFileLog, {{"HOME", fullHome}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(kUsageStart), std::string::npos) << r.out;
  EXPECT_EQ(count(r.err, "Error writing log file " + fullHome + kLogUnderHome +
                             " (fflush): No space left on device; logging there stops\n"),
            1u)
      << r.err;
  EXPECT_EQ(count(r.err, "Error writing"), 1u) << r.err;
}

// The line is the error a bad value in the preference file gives; start-up
// goes on past it.
TEST_F(StartUp, ColoursOnlyOnAColourTerminal) {
  makeDirs(userConfigDir());
  const std::string prefs = userConfigDir() + "/wyxpermissionscreator";
  const std::string line =
      "ConfigParameter: " + prefs + ": Bool parameter CompactLog: invalid value ";

  writeFile(prefs, "CompactLog=tinted\n");
  Result r = runOnTerminal({}, {{"TERM", "xterm-256color"}}, true);
  EXPECT_TRUE(r.mapped) << r.out;
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\033[31;1m<11> "), std::string::npos) << r.out;
  // The terminal turns each line feed into CR LF.
  EXPECT_NE(r.out.find(line + "'tinted'\r\n\033[0m"), std::string::npos) << r.out;

  writeFile(prefs, "CompactLog=plain\n");
  r = runOnTerminal({}, {{"TERM", "dumb"}}, true);
  EXPECT_NE(r.out.find(line + "'plain'"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\033["), std::string::npos) << r.out;

  writeFile(prefs, "CompactLog=redirected\n");
  r = runUntilWindow({}, {{"TERM", "xterm"}});
  EXPECT_NE(r.err.find(line + "'redirected'"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("\033["), std::string::npos) << r.err;
}

// Bytes that are not UTF-8 (or not ASCII, under LANG=C) reach only our own
// parsing: an unrelated variable changes nothing, a string setting is refused
// as bad UTF-8, a word is a bad argument shown with its bytes escaped.
TEST_F(StartUp, BytesThatAreNotUtf8NeverStopStartUp) {
  const std::string logChanges = "-Log=ConfigParameter:stderr:100";
  struct Case {
    std::vector<std::string> args;
    Env env;
    int status;
    const char* logged;
  } cases[] = {
      {{logChanges, "-LogKeepDays=5"},
       {{"KT_LATIN1", "caf\xe9"}},
       0,
       "ConfigParameter: set LogKeepDays(int) to 5, priority 10\n"},
      {{logChanges, "-Permissions=caf\xc3\xa9:f"},
       {},
       0,
       "ConfigParameter: set Permissions(string) to caf\xc3\xa9:f, priority 10\n"},
      {{"-LogDir=a\xff"
        "b"},
       {},
       1,
       "wyxpermissionscreator: Bad UTF-8 string for LogDir\n"},
      {{"-LogDir",
        "a\xff"
        "b"},
       {},
       1,
       "wyxpermissionscreator: Bad UTF-8 string for LogDir\n"},
      {{"a\xff"
        "b"},
       {},
       1,
       "wyxpermissionscreator: Bad argument 'a~M^?b'.  Run with -help for usage.\n"},
  };
  for (const char* lang : {"C", "C.UTF-8"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(lang) + " " + c.logged);
      Env env = c.env;
      env.emplace_back("LANG", lang);
      // Start-up that goes on ends only with the window.
      Result r = c.status == 0 ? runUntilWindow(c.args, env) : run(c.args, env);
      EXPECT_EQ(r.mapped, c.status == 0);
      EXPECT_EQ(r.status, c.status);
      EXPECT_NE(r.err.find(c.logged), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("Uncaught exception"), std::string::npos) << r.err;
    }
  }
}

// A line of a file that is not UTF-8 is read with each invalid sequence
// repaired to U+FFFD, at the file's priority, and said with the file and the
// line; a repaired value its parameter refuses is said in the parameter's own
// line, which names the file too. The command line still refuses such bytes
// outright (BytesThatAreNotUtf8NeverStopStartUp).
TEST_F(StartUp, ValueThatIsNotUtf8IsRepairedInAFile) {
  const std::string file = userConfigDir() + "/" + kApp;
  makeDirs(userConfigDir());
  writeFile(file,
            "LogDir=a\xff"
            "b\nLocale=de\xff\nPermissions=caf\xe9:f\nCompactLog=y\xff\nLogKeepDays=4\n");
  Result r = run(kDescribe);
  EXPECT_EQ(r.status, 0) << r.err;
  const char* repaired = "\xef\xbf\xbd";
  EXPECT_EQ(inForce(r.out, "LogDir"), std::string("a") + repaired + "b (priority 10)");
  EXPECT_EQ(inForce(r.out, "Locale"), std::string("de") + repaired + " (priority 10)");
  EXPECT_EQ(inForce(r.out, "Permissions"), std::string("caf") + repaired + ":f (priority 10)");
  EXPECT_EQ(inForce(r.out, "CompactLog"), "0 (priority 0)");  // the default alone
  EXPECT_EQ(inForce(r.out, "LogKeepDays"), "4 (priority 10)");
  const std::string refused = "ConfigParameter: " + file +
                              ": Bool parameter CompactLog: invalid value 'y" + repaired + "'\n";
  EXPECT_EQ(count(r.err, refused), 1u) << r.err;
  for (int line = 1; line <= 4; ++line)
    EXPECT_EQ(count(r.err, "ConfigParameter: " + file + ": line " + std::to_string(line) +
                               " is not UTF-8; each invalid sequence is read as U+FFFD\n"),
              1u)
        << r.err;
  EXPECT_EQ(r.err.find("Bad UTF-8"), std::string::npos) << r.err;
}

// A bad element of the Log value is said once.
TEST_F(StartUp, BadLogElementIsSaidOnce) {
  Result r = run({"-Log=*:stderr:10,bogus", "-help"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(r.err, "Failed to parse log param element: 'bogus'\n"), 1u) << r.err;
}

TEST_F(StartUp, NoArgumentsStartCleanlyAndClosingTheWindowEndsWithStatusZero) {
  Result r = runUntilWindow({});
  EXPECT_TRUE(r.mapped) << r.err;
  EXPECT_TRUE(r.closed);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.find("Bad argument"), std::string::npos);
}
