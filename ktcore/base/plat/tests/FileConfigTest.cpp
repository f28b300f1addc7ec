#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "plat/fileOps.h"
#include "testing/FullFileSystem.h"
#include "testing/LogCapture.h"
#include "testing/files.h"
#include "plat/BoolParameter.h"
#include "plat/Configuration.h"
#include "plat/FileConfig.h"
#include "plat/FilePtr.h"
#include "plat/IntParameter.h"
#include "plat/ParameterAlias.h"
#include "plat/ParameterChangedCallback.h"
#include "plat/StringParameter.h"
#include "plat/TransactedFile.h"
#include "plat/configFile.h"
#include "rdr/MemInStream.h"
#include "rdr/InStream.h"
#include "rdr/MemOutStream.h"

namespace plat {
namespace {

using kttest::readFile;
using kttest::TempDir;
using kttest::writeFile;

const int kPref = 10;

std::string unescaped(const std::string& text) {
  std::string copy = text;
  unescapeConfigValue(&copy[0]);
  return copy.c_str();
}

std::string written(const ConfigMap& map) {
  rdr::MemOutStream out;
  writeConfigMap(out, map);
  return std::string(reinterpret_cast<const char*>(out.data()), size_t(out.length()));
}

ConfigMap mapOf(const std::string& text, const AliasMap* aliases = nullptr) {
  ConfigMap map;
  rdr::MemInStream in(text.data(), int(text.size()));
  readConfigMap(in, map, aliases);
  return map;
}

// A configuration with a few parameters of its own.
struct TestConf {
  Configuration conf{"test"};
  StringParameter log{"Log", "log", "", false, &conf};
  StringParameter a{"a", "a", "", false, &conf};
  IntParameter num{"num", "num", 5, false, &conf};
  BoolParameter flag{"flag", "flag", false, false, &conf};
};

TEST(ConfigLine, Unescape) {
  struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"  Log=*:stderr:100  ", "Log=*:stderr:100"},
      {"a=x\\ny", "a=x\ny"},
      {"a=x\\ty", "a=x\\ty"},
      {"a=ends\\", "a=ends\\"},
      {"a=x\\n  ", "a=x\n"},
      {"a=x\\r", "a=x\r"},
      {"a=\\\\n", "a=\\n"},
      {"a=b \n", "a=b"},
      {" \t\v\f\r\n", ""},
      {"a = b", "a = b"},
      {"a=\\ ", "a=\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, unescaped(c.text)) << c.text;
}

TEST(ConfigLine, EscapeRoundTrip) {
  const char* values[] = {
      "plain", "\nleading line feed",  "trailing cr\r",      "back\\slash\\", "\\n literal",
      "",      "multi\nline\r\nvalue", "gr\xc3\xbc\xc3\x9f",
  };
  for (const char* v : values) {
    String escaped = escapeConfigValue(v);
    EXPECT_EQ(nullptr, strchr(escaped.c_str(), '\n'));
    EXPECT_EQ(v, unescaped(escaped.c_str())) << escaped.c_str();
  }
  EXPECT_EQ("x", unescaped(escapeConfigValue(" \tx \f").c_str())) << "outer blanks are lost";
  EXPECT_STREQ("a\\nb\\rc\\\\", escapeConfigValue("a\nb\rc\\").c_str());
}

TEST(ConfigLine, ReadLinesAppliesEveryLine) {
  TestConf t;
  std::string text =
      "  Log=*:stderr:100  \r\n"
      "a=b=c\r\n"
      "flag\n"
      "\n"
      "#num=1\n"
      "num =7\n"
      "nope=1\n"
      "num=abc\n"
      "num=9";
  rdr::MemInStream in(text.data(), int(text.size()));
  readConfigLines(in, t.conf, kPref);
  EXPECT_STREQ("*:stderr:100", t.log.getValue());
  EXPECT_STREQ("b=c", t.a.getValue());
  EXPECT_TRUE(t.flag.getValue());
  EXPECT_EQ(9, t.num.getValue()) << "the last line counts without a line feed";
  EXPECT_EQ(kPref, t.num.getPriority());
}

TEST(ConfigLine, ReadLineSplitsAtTheFirstEquals) {
  std::string text = "name=va\\nlue=x\nalone\n";
  rdr::MemInStream in(text.data(), int(text.size()));
  DString line;
  const char* value = readConfigLine(in, line);
  EXPECT_STREQ("name", line.c_str());
  EXPECT_STREQ("va\nlue=x", value);
  EXPECT_EQ(nullptr, readConfigLine(in, line));
  EXPECT_STREQ("alone", line.c_str());
}

TEST(ConfigMap, OneEntryPerNameWithTheFirstSpelling) {
  ConfigMap map = mapOf("Name=1\nother\nNAME=2\n\n#note\n");
  ASSERT_EQ(4u, map.size());
  auto it = map.find("name");
  ASSERT_NE(map.end(), it);
  EXPECT_STREQ("Name", it->first.c_str());
  EXPECT_STREQ("2", it->second.c_str());
  EXPECT_TRUE(map.find("other")->second.isNull());
  EXPECT_EQ("\n#note\nName=2\nother\n", written(map));
}

TEST(ConfigMap, AliasesExpandToTheirTargets) {
  TestConf t;
  ParameterAlias alias("oldLog", &t.log, &t.conf);
  ConfigMap map = mapOf("oldlog=x\nkeep=1\n", &t.conf.getAliases());
  EXPECT_EQ(1u, map.count("Log"));
  EXPECT_EQ(0u, map.count("oldLog"));
  EXPECT_STREQ("x", map.find("Log")->second.c_str());
}

// A kept line must be written so that it reads back as itself: its name is
// unescaped when read, so it is escaped when written.
TEST(ConfigMap, WrittenEntriesReadBackUnchanged) {
  ConfigMap map = mapOf("we\\\\ird\\n=v\nx\\ny=1\n");
  ConfigMap again = mapOf(written(map));
  ASSERT_EQ(map.size(), again.size());
  for (auto a = map.begin(), b = again.begin(); a != map.end(); ++a, ++b) {
    EXPECT_STREQ(a->first.c_str(), b->first.c_str());
    EXPECT_STREQ(a->second.c_str(), b->second.c_str());
  }
  rdr::MemOutStream out;
  EXPECT_THROW(writeConfigEntry(out, "a=b", "c"), Exception);
}

TEST(ConfigMap, DiffFindsChangedParameters) {
  TestConf conf, reference;
  ConfigMap map;
  EXPECT_FALSE(diffConfigMap(conf.conf, reference.conf, map));
  EXPECT_TRUE(map.empty());
  conf.num.setParam("8", kPref);
  conf.log.setParam("*:stderr:30", kPref);
  EXPECT_TRUE(diffConfigMap(conf.conf, reference.conf, map));
  EXPECT_EQ("Log=*:stderr:30\nnum=8\n", written(map));
}

class FileConfigTest : public ::testing::Test {
protected:
  TempDir tmp;
  std::string path = tmp / "conf";
};

TEST_F(FileConfigTest, ReadAppliesTheFileAndReportsAMissingOne) {
  TestConf t;
  writeFile(path, "num=3\r\nLog=*:file:100\r\n");
  FileConfig::read(t.conf, path.c_str(), kPref);
  EXPECT_EQ(3, t.num.getValue());
  EXPECT_STREQ("*:file:100", t.log.getValue());
  std::string none = tmp / "none";
  try {
    FileConfig::read(t.conf, none.c_str(), kPref);
    ADD_FAILURE() << "no exception";
  } catch (SystemException& e) {
    EXPECT_EQ(ENOENT, e.err);
    EXPECT_EQ(0u, std::string(e.str()).find("Error opening \"" + none + "\": ")) << e.str();
  }
}

// A byte that is not UTF-8 is repaired where it stands and the line applies;
// a value its parameter then refuses is said with the file's name, and the
// lines after it still apply.
TEST_F(FileConfigTest, BytesThatAreNotUtf8AreRepairedAndARefusalNamesTheFile) {
  TestConf t;
  writeFile(path, "a=x\xffy\nflag=y\xff\nnum=4\n");
  kttest::CaptureDest dest("fileconfigcapture");
  kttest::ScopedLog log("ConfigParameter:fileconfigcapture:0");
  FileConfig::read(t.conf, path.c_str(), kPref);
  EXPECT_STREQ("x\xef\xbf\xbdy", t.a.getValue());
  EXPECT_EQ(kPref, t.a.getPriority());
  EXPECT_FALSE(t.flag.getValue());
  EXPECT_EQ(4, t.num.getValue());
  EXPECT_EQ(dest.textsFrom("ConfigParameter"),
            (std::vector<std::string>{
                path + ": line 1 is not UTF-8; each invalid sequence is read as U+FFFD",
                path + ": line 2 is not UTF-8; each invalid sequence is read as U+FFFD",
                path + ": Bool parameter flag: invalid value 'y\xef\xbf\xbd'"}));
  // Once the file is read, a refusal names none.
  t.conf.set("flag", "q", kPref);
  EXPECT_EQ(dest.textsFrom("ConfigParameter").back(), "Bool parameter flag: invalid value 'q'");
}

TEST_F(FileConfigTest, SaveChangesRewritesOnlyWhenSomethingDiffers) {
  TestConf conf, reference;
  FileConfig::saveChanges(conf.conf, path.c_str(), reference.conf, 0);
  EXPECT_FALSE(pathExists(path.c_str())) << "nothing differed, nothing created";

  writeFile(path, "zeta=unrelated\nnum=1\nold\n");
  conf.num.setParam("4", kPref);
  conf.a.setParam("line1\nline2", kPref);
  FileConfig::saveChanges(conf.conf, path.c_str(), reference.conf, 0);
  EXPECT_EQ("a=line1\\nline2\nnum=4\nold\nzeta=unrelated\n", readFile(path));
  EXPECT_FALSE(pathExists((path + ".tmp").c_str()));

  TestConf back;
  FileConfig::read(back.conf, path.c_str(), kPref);
  EXPECT_STREQ("line1\nline2", back.a.getValue());
}

TEST_F(FileConfigTest, SetAndRemoveValues) {
  FileConfig::removeValue(path.c_str(), "x", 0);
  EXPECT_FALSE(pathExists(path.c_str()));

  FileConfig::setValue(path.c_str(), "b", "2", FilePtr::FlagPrivate);
  EXPECT_EQ("b=2\n", readFile(path));
  EXPECT_EQ(0600u, kttest::modeOf(path));
  FileConfig::setValue(path.c_str(), "A", nullptr, 0);
  EXPECT_EQ("A\nb=2\n", readFile(path));
  FileConfig::setValueIfAbsent(path.c_str(), "B", "3", 0);
  EXPECT_EQ("A\nb=2\n", readFile(path));
  FileConfig::setValueIfAbsent(path.c_str(), "c", "3", 0);
  EXPECT_EQ("A\nb=2\nc=3\n", readFile(path));
  FileConfig::removeValue(path.c_str(), "a", 0);
  EXPECT_EQ("b=2\nc=3\n", readFile(path));
  FileConfig::removeValue(path.c_str(), "none", 0);
  EXPECT_EQ("b=2\nc=3\n", readFile(path));

  ConfigMap map;
  FileConfig::readMap(path.c_str(), map, nullptr);
  EXPECT_EQ(2u, map.size());
  EXPECT_THROW(FileConfig::readMap((tmp / "none").c_str(), map, nullptr), SystemException);
}

// A value written through the file comes back byte for byte, whatever
// escapes, separators or line ends it holds.
TEST_F(FileConfigTest, ValuesSurviveAWriteAndARead) {
  const char* values[] = {
      "%admins:dv,%staff:-",
      "a=b=c",
      "back\\slash\\n and \\t",
      "ends in a backslash\\",
      "\\",
      "line1\nline2\r\n",
      "\nleading line feed",
      "#not a comment",
      "caf\xc3\xa9 \xe4\xb8\xad",
      "",
  };
  for (const char* value : values) {
    SCOPED_TRACE(value);
    FileConfig::setValue(path.c_str(), "a", value, 0);
    TestConf t;
    FileConfig::read(t.conf, path.c_str(), kPref);
    EXPECT_STREQ(value, t.a.getValue());
  }
}

TEST_F(FileConfigTest, AFailedRewriteLeavesTheOldFile) {
  writeFile(path, "keep=1\n");
  EXPECT_THROW(FileConfig::setValue(path.c_str(), "bad=name", "x", 0), Exception);
  EXPECT_EQ("keep=1\n", readFile(path));
  EXPECT_FALSE(pathExists((path + ".tmp").c_str()));
}

// Lines that name no parameter, bytes long with their line feeds.
std::string padding(size_t bytes) {
  const size_t kLine = 1024;
  std::string text;
  text.reserve(bytes);
  while (text.size() < bytes) {
    size_t n = std::min(kLine, bytes - text.size());
    if (n > 1) text.append(1, '#').append(n - 2, 'x');
    text.append(1, '\n');
  }
  return text;
}

std::string tooLarge(int64_t size) {
  return "the file is " + std::to_string(size) + " bytes, more than the " +
         std::to_string(FileConfig::kMaxFileSize) + " allowed";
}

// Every reading of a file, to apply it or to rewrite it, is bounded: a larger
// file is refused before a line of it is read and left as it is; one of the
// bound itself is read whole.
TEST_F(FileConfigTest, AFileOverTheBoundIsRefusedUnread) {
  TestConf t;
  const std::function<void()> operations[] = {
      [&] { FileConfig::read(t.conf, path.c_str(), kPref); },
      [&] { FileConfig::readIfPresent(t.conf, path.c_str(), kPref); },
      [&] { FileConfig::setValue(path.c_str(), "b", "2", 0); },
      [&] { FileConfig::removeValue(path.c_str(), "num", 0); },
      [&] {
        TestConf changed;
        changed.flag.setParam("1", kPref);
        FileConfig::saveChanges(changed.conf, path.c_str(), t.conf, 0);
      },
  };
  const int64_t over = FileConfig::kMaxFileSize + 1;
  for (size_t i = 0; i < sizeof operations / sizeof operations[0]; i++) {
    SCOPED_TRACE(i);
    writeFile(path, "num=3\n");
    ASSERT_EQ(0, truncate(path.c_str(), over));
    try {
      operations[i]();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(tooLarge(over), e.str());
    }
    EXPECT_EQ(5, t.num.getValue()) << "not a line read";
    EXPECT_EQ(over, fileGetSize(path.c_str()));
  }
  writeFile(path, padding(size_t(FileConfig::kMaxFileSize) - 6) + "num=3\n");
  FileConfig::read(t.conf, path.c_str(), kPref);
  EXPECT_EQ(3, t.num.getValue()) << "the last line of a file of the bound";
}

// Appends to the file being read as soon as one of its lines is applied.
class Grower : public ParameterChangedCallback {
public:
  Grower(const std::string& path, size_t by) : path_(path), by_(by) {}
  void parameterChanged(ConfigParameter*, int) override {
    if (grown_) return;
    grown_ = true;
    std::ofstream(path_, std::ios::binary | std::ios::app) << padding(by_);
  }

private:
  std::string path_;
  size_t by_;
  bool grown_ = false;
};

// The size looked at when the file is opened does not bound what is read: a
// file that grows past the bound while it is read is refused too, with the
// size it has then.
TEST_F(FileConfigTest, AFileThatGrowsPastTheBoundWhileReadIsRefused) {
  TestConf t;
  // More than one refill of the stream, so that the reader has not reached the
  // end when the first line applies.
  const std::string start = "num=3\n" + padding(64 << 10);
  writeFile(path, start);
  Grower grower(path, size_t(FileConfig::kMaxFileSize));
  t.num.addCallback(&grower);
  try {
    FileConfig::read(t.conf, path.c_str(), kPref);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(tooLarge(int64_t(start.size()) + FileConfig::kMaxFileSize), e.str());
  }
  EXPECT_EQ(3, t.num.getValue());
}

// An over-long line is named by its number and the limit, whether the file is
// applied or rewritten; carriage returns are not counted.
TEST_F(FileConfigTest, AnOverLongLineIsNamedWithTheLimit) {
  const int limit = rdr::InStream::kDefaultMaxLine;
  const std::string longest = "#" + std::string(size_t(limit) - 1, 'x');
  const std::string said = "line 2 is longer than the " + std::to_string(limit) + " bytes allowed";
  struct Case {
    std::string text;
    const char* error;  // null: read whole
  } cases[] = {
      {"num=3\r\n" + longest + "\r\nflag\n", nullptr},
      {"num=3\n" + longest + "x\nflag\n", said.c_str()},
      {"num=3\n" + longest + "\r\rx", said.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error ? c.error : "fits");
    writeFile(path, c.text);
    TestConf t;
    const std::function<void()> operations[] = {
        [&] { FileConfig::read(t.conf, path.c_str(), kPref); },
        [&] { FileConfig::setValue(path.c_str(), "num", "4", 0); },
    };
    for (const std::function<void()>& operation : operations) {
      try {
        operation();
        EXPECT_EQ(nullptr, c.error);
      } catch (const Exception& e) {
        EXPECT_STREQ(c.error, e.str());
      }
    }
    EXPECT_EQ(t.flag.getValue(), !c.error);
    if (c.error) {
      EXPECT_EQ(c.text, readFile(path)) << "a refused rewrite leaves the file";
    }
  }
}

// A link that leads to no file is passed over as a file that is not there, but
// in a line shown at the default level that names it and its target: it may
// have been an administrator's policy. Nothing standing there says nothing.
TEST_F(FileConfigTest, ALinkToNoFileIsPassedOverInALine) {
  writeFile(tmp / "plain", "");
  struct Case {
    std::string path;
    std::string target;  // of a link made at path; none when empty
  } cases[] = {
      {tmp / "gone", tmp / "removed"},
      {tmp / "relative", "removed"},
      {tmp / "through", "plain/inside"},
      {tmp / "chain", "gone"},
      {tmp / "nothing", ""},
      {tmp / "folder/nothing", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (!c.target.empty()) {
      ASSERT_EQ(0, symlink(c.target.c_str(), c.path.c_str()));
    }
    TestConf t;
    kttest::CaptureDest dest("linkcapture");
    kttest::ScopedLog log("FileConfig:linkcapture:10");
    EXPECT_FALSE(FileConfig::readIfPresent(t.conf, c.path.c_str(), kPref));
    std::vector<std::string> said;
    if (!c.target.empty())
      said.push_back("Configuration file " + c.path + " is a link to " + c.target +
                     ", which leads to no file; it is not read");
    EXPECT_EQ(said, dest.textsFrom("FileConfig"));
  }
}

// A rewrite writes back the lines it is not asked to change as they were, bytes
// that are not UTF-8 included: repairing them is for values being read.
TEST_F(FileConfigTest, ARewriteKeepsTheBytesOfOtherLines) {
  // A stray byte, a noncharacter and a cut sequence.
  const std::string a = "a=x\xffy\n", c = "c=\xef\xbf\xbe\xe4\xb8\n";
  struct Case {
    std::function<void()> rewrite;
    std::string after;
  } cases[] = {
      {[&] { FileConfig::setValue(path.c_str(), "b", "2", 0); }, a + "b=2\n" + c},
      {[&] { FileConfig::setValueIfAbsent(path.c_str(), "d", "3", 0); }, a + "b=1\n" + c + "d=3\n"},
      {[&] { FileConfig::removeValue(path.c_str(), "b", 0); }, a + c},
      {[&] {
         TestConf conf, reference;
         conf.num.setParam("4", kPref);
         FileConfig::saveChanges(conf.conf, path.c_str(), reference.conf, 0);
       },
       a + "b=1\n" + c + "num=4\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.after);
    writeFile(path, a + "b=1\n" + c);
    kttest::CaptureDest dest("rewritecapture");
    kttest::ScopedLog log("ConfigParameter:rewritecapture:0");
    k.rewrite();
    EXPECT_EQ(k.after, readFile(path));
    EXPECT_EQ(std::vector<std::string>(), dest.textsFrom("ConfigParameter"));
  }
}

// A rewrite that runs out of room, in the stream's buffer or when it is
// committed, must never put a short file in place of the good one.
const std::string kGood = "Permissions=alice:f\n";

std::vector<std::string> valuesThatDoNotFit() {
  return {"bob:dv,carol:f,dave:v", std::string(256 * 1024, 'v')};
}

// 0 when every rewrite failed and left the good file; else what went wrong.
int rewritesKeepTheGoodFile(const std::string& path) {
  int fault = 0;
  for (const std::string& value : valuesThatDoNotFit()) {
    try {
      FileConfig::setValue(path.c_str(), "Permissions", value.c_str(), 0);
      fault |= 1;
    } catch (const Exception&) {
    }
    if (readFile(path) != kGood) fault |= 2;
    if (pathExists((path + ".tmp").c_str())) fault |= 4;
  }
  // Written straight into a transacted file whose writer does not look at what
  // its writes return.
  {
    TransactedFile file(path.c_str(), 0);
    if (fputs(valuesThatDoNotFit().back().c_str(), file.get()) >= 0) fault |= 8;
    try {
      file.commit();
      fault |= 1;
    } catch (const Exception&) {
    }
  }
  if (readFile(path) != kGood) fault |= 2;
  if (pathExists((path + ".tmp").c_str())) fault |= 4;
  return fault;
}

TEST(FileConfigWithoutRoom, FullFileSystemKeepsTheGoodFile) {
  TempDir tmp;
  std::string dir = tmp / "small";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  kttest::FullFileSystem small(dir, geteuid(), getegid());
  if (!small.available()) GTEST_SKIP() << small.why();
  std::string path = dir + "/conf";
  FileConfig::setValue(path.c_str(), "Permissions", "alice:f", 0);
  ASSERT_EQ(readFile(path), kGood);
  small.fill();
  ASSERT_TRUE(small.available()) << small.why();
  EXPECT_EQ(rewritesKeepTheGoodFile(path), 0);
}

// Where no file system can be mounted: the size limit fails writes alike.
TEST(FileConfigWithoutRoom, FileSizeLimitKeepsTheGoodFile) {
  TempDir tmp;
  std::string path = tmp / "conf";
  writeFile(path, kGood);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {rlim_t(kGood.size()), rlim_t(kGood.size())};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
    _exit(rewritesKeepTheGoodFile(path));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a rewrite succeeded, 2: the file changed, 4: the "
                                       "temporary file stayed, 8: a write found room";
}

}  // namespace
}  // namespace plat
