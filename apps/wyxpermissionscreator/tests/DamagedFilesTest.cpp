// The program started over damaged or odd files of its wrapper and of the
// user's configuration: it never waits on one, and each is named in one line.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramFixture.h"

namespace {

using wyxtest::count;
using wyxtest::Env;
using wyxtest::Result;

const char kBannerStart[] = "Wyx(R) Ruzudevuvad Uzederu 7.19.0 (r13) x64 (";
const char kPo[] = "/strings.de.po";
const char kNotRead[] = ", not a regular file; it is not read\n";
const Env kGerman = {{"LANG", "de_DE.UTF-8"}};

// Run as root, the child is nobody: a mode keeps it out as it keeps a user.
class DamagedFiles : public wyxtest::ProgramFixture {};

}  // namespace

// A pipe or a folder where a translation file is read would hold the start in
// its open or give nothing: each is named, and help still prints (one where a
// configuration file is read ends the start: StartUpTest.cpp).
TEST_F(DamagedFiles, FileThatIsNoRegularFileIsNamedAndTheStartGoesOn) {
  const std::string wrapper = useOwnWrapper();
  makeDirs(wrapper + "/wyx");
  struct Case {
    std::string path;
    bool pipe;
    const char* kind;
  } cases[] = {
      {wrapper + kPo, true, "a named pipe"},
      {wrapper + kPo, false, "a directory"},
      {wrapper + "/wyx" + kPo, true, "a named pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.kind);
    ASSERT_EQ(0, c.pipe ? mkfifo(c.path.c_str(), 0644) : mkdir(c.path.c_str(), 0755));
    Result r = run({"-help"}, kGerman);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(kBannerStart, 0), 0u) << r.out;
    EXPECT_EQ(count(r.err, "\"" + c.path + "\" is " + c.kind + kNotRead), 1u) << r.err;
    ASSERT_EQ(0, c.pipe ? unlink(c.path.c_str()) : rmdir(c.path.c_str()));
  }
}

// An override at the wrapper's root that cannot be read is named with the
// reason; one that is read names itself in its parse errors.
TEST_F(DamagedFiles, OverrideAtTheWrapperRootIsNamedWhenItCannotBeRead) {
  const std::string wrapper = useOwnWrapper();
  const std::string po = wrapper + kPo;
  struct Case {
    const char* label;
    void (*make)(const std::string& path);
    std::string said;  // after the error line's source
  } cases[] = {
      {"unreadable",
       [](const std::string& path) {
         FILE* f = fopen(path.c_str(), "w");
         if (f) fclose(f);
         chmod(path.c_str(), 0);
       },
       "Resource: Error opening \"" + po + "\": Permission denied (13)\n"},
      {"loop of links", [](const std::string& path) { symlink(path.c_str(), path.c_str()); },
       "Resource: Error opening \"" + po + "\": Too many levels of symbolic links (40)\n"},
      {"bad syntax",
       [](const std::string& path) {
         FILE* f = fopen(path.c_str(), "w");
         if (f) fputs("msgid \"a\"\nmsgstr x\n", f);
         if (f) fclose(f);
       },
       "Localize: " + po + ":2 "},
      // Refused before it is read: a sparse file costs no disk.
      {"padded",
       [](const std::string& path) {
         FILE* f = fopen(path.c_str(), "w");
         if (f) fclose(f);
         if (truncate(path.c_str(), 200 << 20) != 0) ADD_FAILURE() << "could not pad " << path;
       },
       "Resource: Error reading \"" + po +
           "\": the file is 209715200 bytes, more than the "
           "4194304 allowed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.make(po);
    Result r = run({"-help"}, kGerman);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.err, c.said), 1u) << r.err;
    EXPECT_EQ(r.err.find("built-in resource"), std::string::npos) << r.err;
    ASSERT_EQ(0, unlink(po.c_str()));
  }
}

// An empty translation file is refused alike at the wrapper's root and in a
// folder, each with its line.
TEST_F(DamagedFiles, EmptyTranslationFileIsNamedWhereverItLies) {
  const std::string wrapper = useOwnWrapper();
  makeDirs(wrapper + "/wyx");
  const std::string atRoot = wrapper + kPo, inFolder = wrapper + "/wyx" + kPo;
  struct Case {
    std::string path, said;
  } cases[] = {
      {atRoot, "Resource: Error reading \"" + atRoot + "\": the file is empty\n"},
      {inFolder, "Localize: Error loading strings from " + inFolder + ": the file is empty\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    writeFile(c.path, "");
    Result r = run({"-help"}, kGerman);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(kBannerStart, 0), 0u) << r.out;
    EXPECT_EQ(count(r.err, c.said), 1u) << r.err;
    ASSERT_EQ(0, unlink(c.path.c_str()));
  }
}

// A translation file read from a folder is bounded as one of the wrapper's;
// a damaged one says its first errors one by one and the rest in one line.
TEST_F(DamagedFiles, TranslationFileIsBoundedInSizeAndInErrorsSaid) {
  const std::string wrapper = useOwnWrapper();
  makeDirs(wrapper + "/wyx");
  const std::string inFolder = wrapper + "/wyx" + kPo;
  writeFile(inFolder, "");
  ASSERT_EQ(0, truncate(inFolder.c_str(), 200 << 20));
  std::string badLines;
  for (int i = 0; i < 400; ++i) badLines += "bogus line\n";
  writeFile(wrapper + kPo, badLines);
  Result r = run({"-help"}, kGerman);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(r.err, "Localize: Error loading strings from " + inFolder +
                             ": the file is 209715200 bytes, more than the 4194304 allowed\n"),
            1u)
      << r.err;
  EXPECT_EQ(count(r.err, " Expected msgid\n"), 20u) << r.err;
  EXPECT_EQ(count(r.err, "Localize: " + wrapper + kPo + ":20 Expected msgid\n"), 1u) << r.err;
  EXPECT_EQ(count(r.err, "Localize: " + wrapper + kPo + ": 380 more errors not shown\n"), 1u)
      << r.err;
}

// The wrapper's information file is read before Foundation reads it, which
// would read one it cannot use again at every question: one too large or of
// no form it knows ends the start at once, with one line.
TEST_F(DamagedFiles, UnusableInformationFileEndsTheStart) {
  struct Case {
    const char* label;
    const char* command;  // run in the wrapper
    std::string why;      // after the file's name
  } cases[] = {
      {"padded", "truncate -s 200M Info-gnustep.plist",
       "the file is 209715200 bytes, more than the 1048576 allowed"},
      {"cut short", "echo '{ CFBundleName = \"x\"; Cut' >Info-gnustep.plist",
       "it holds no property list dictionary"},
      {"a pipe", "rm Info-gnustep.plist && mkfifo Info-gnustep.plist", "is a named pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string wrapper = useOwnWrapper();
    ASSERT_EQ(0, system(("cd '" + wrapper + "' && " + c.command).c_str()));
    Result r = run({});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.mapped);
    const std::string plist = wrapper + "/Info-gnustep.plist";
    EXPECT_EQ(count(r.err, plist), 1u) << r.err;
    EXPECT_NE(r.err.find("wyxpermissionscreator: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
  }
}

// What the bundle's readers cannot take, in a few bytes or in text they would
// spend minutes or the stack on: one line naming the file, at once.
TEST_F(DamagedFiles, InformationFileItsReadersCannotTakeIsRefusedInOneLine) {
  const std::string xml = "<?xml version=\"1.0\"?><plist>";
  // The wrapper's own keys as a binary property list, which Foundation's
  // reader takes and its bundle does not.
  const std::string binary = std::string(
      "bplist00\xd4\x01\x02\x03\x04\x05\x06\x05\x05_\x10\x12"
      "CFBundleExecutable_\x10\x12"
      "CFBundleIdentifier\\CFBundleName\\NSExecutable_\x10\x15"
      "wyxpermissionscreator_\x10!com.corvane.wyxpermissionscreator"
      "\x08\x11&;HUm\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x07\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x91",
      184);
  std::string escapes;
  for (int i = 0; i < 170000; ++i) escapes += "\\U0041";
  const std::string noText = "it is binary data, not a text property list (XML or OpenStep)";
  const std::string noDictionary = "it holds no property list dictionary";
  struct Case {
    const char* label;
    std::string data;
    std::string why;  // after the file's name
  } cases[] = {
      {"a NUL byte", std::string(1, '\0'), noText},
      // Serialised counts that ask for gigabytes, level after level.
      {"serialised counts", std::string(1, '\0') + std::string(72, '\6') + "?", noText},
      {"binary with the right keys", binary,
       "it is a binary property list, not a text property list (XML or OpenStep)"},
      {"a tag that is no UTF-8", xml + "<array><\xff/></array></plist>", noDictionary},
      {"nested past the stack", std::string(300000, '('),
       "it holds more than the 4096 arrays and dictionaries allowed"},
      {"escapes that take minutes",
       xml + "<dict><key>a</key><string>" + escapes + "</string></dict></plist>",
       "it holds 170000 escapes (\\ or &#), more than the 32 allowed in a file of 1020078 "
       "bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string wrapper = useOwnWrapper();
    const std::string plist = wrapper + "/Info-gnustep.plist";
    writeFile(plist, c.data);
    Result r = run({"-help"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(count(r.err, "\n"), 1u) << r.err;
    EXPECT_EQ(
        count(r.err, "wyxpermissionscreator: Error reading \"" + plist + "\": " + c.why + "\n"), 1u)
        << r.err;
  }
}

// A wrapper that lost part of what it ships still shows its window, and says
// in one line what is gone.
TEST_F(DamagedFiles, DamagedWrapperShowsItsWindowAndNamesWhatIsGone) {
  struct Case {
    const char* label;
    const char* command;  // run in the wrapper
    std::string said;     // with the wrapper's path for %W
  } cases[] = {
      {"no images", "rm -r Images", "Resource folder %W/Images is missing"},
      {"a file for the images", "rm -r Images && : >Images",
       "Resource folder %W/Images is not a folder"},
      {"closed images", "chmod 0 Images", "Resource folder %W/Images is not readable"},
      {"no plist", "rm Info-gnustep.plist",
       "%W has no bundle identifier (CFBundleIdentifier in Info-gnustep.plist)\n"},
      {"empty image", ": >Images/entryup.png",
       "Error reading \"%W/Images/entryup.png\": the file is empty\n"},
      {"an image three times its size", "cp Images/infoframe_default@2x.png Images/entryup.png",
       "Badly sized image 'entryup': @2x/@1x images differ\n"},
      // Refused before it is read: a sparse file costs no disk.
      {"a padded image", "truncate -s 200M Images/entryup.png",
       "Error reading \"%W/Images/entryup.png\": the file is 209715200 bytes, more than the "
       "4194304 allowed\n"},
      // The double is only measured at this density; its damage is named alike.
      {"a pipe for the double", "rm Images/entryup@2x.png && mkfifo Images/entryup@2x.png",
       "Resource: \"%W/Images/entryup@2x.png\" is a named pipe" + std::string(kNotRead)},
      {"a folder for the double", "rm Images/entryup@2x.png && mkdir Images/entryup@2x.png",
       "Resource: \"%W/Images/entryup@2x.png\" is a directory" + std::string(kNotRead)},
      {"a loop of links for the double",
       "rm Images/entryup@2x.png && ln -s entryup@2x.png Images/entryup@2x.png",
       "Resource: Error opening \"%W/Images/entryup@2x.png\": Too many levels of symbolic links "
       "(40)\n"},
      {"an unreadable double", "chmod 0 Images/entryup@2x.png",
       "Resource: Error opening \"%W/Images/entryup@2x.png\": Permission denied (13)\n"},
      {"an empty double", ": >Images/entryup@2x.png",
       "Resource: Error reading \"%W/Images/entryup@2x.png\": the file is empty\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string wrapper = useOwnWrapper();
    ASSERT_EQ(0, system(("cd '" + wrapper + "' && " + c.command).c_str()));
    std::string said = c.said;
    size_t at = said.find("%W");
    if (at != std::string::npos) said.replace(at, 2, wrapper);
    Result r = runUntilWindow({});
    EXPECT_TRUE(r.mapped) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.err, said), 1u) << r.err;
  }
}
