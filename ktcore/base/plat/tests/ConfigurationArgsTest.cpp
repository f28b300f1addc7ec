/*
 * Checks how command-line arguments are turned into parameter values, help requests and errors.
 * The fixture registers a boolean, a text and an integer parameter with one Configuration and
 * feeds it null-terminated argument arrays. parse() reports how far parseArgs moved its position,
 * and badArgMessage() returns the text that parseArgsOrThrow puts into its exception. Help
 * requests end in recordHelp, which notes them in the global helpCall; the fixture clears that
 * before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loc/LocaleSetter.h"
#include "plat/BoolParameter.h"
#include "plat/Configuration.h"
#include "plat/Exception.h"
#include "plat/IntParameter.h"
#include "plat/StringParameter.h"

namespace {

using plat::Configuration;

struct HelpCall {
  int calls = 0;
  // Printer modes start at 0, so -1 means that no printer has run.
  int mode = -1;
  Configuration* conf = nullptr;
};
HelpCall helpCall;

void recordHelp(int mode, Configuration* conf) {
  ++helpCall.calls;
  helpCall.mode = mode;
  helpCall.conf = conf;
}

class CommandLine : public ::testing::Test {
protected:
  CommandLine()
      : conf("ArgsTest"),
        compact("CompactLog", "compact", false, true, &conf),
        dir("LogDir", "dir", "", false, &conf),
        keep("LogKeepDays", "keep", 30, false, &conf, 0, 2147483647),
        english("en_US") {
    helpCall = HelpCall();
  }

  // Arguments as a null-terminated array; returns how many were consumed.
  int parse(std::vector<const char*> args, Configuration::HelpPrinter help = recordHelp) {
    args.push_back(nullptr);
    const char* const* pos = args.data();
    conf.parseArgs(&pos, help);
    return int(pos - args.data());
  }

  // Returns a marker text if nothing is thrown, so that the caller's comparison fails visibly.
  std::string badArgMessage(std::vector<const char*> args,
                            Configuration::HelpPrinter help = recordHelp) {
    args.push_back(nullptr);
    try {
      conf.parseArgsOrThrow(args.data(), help);
    } catch (const plat::Exception& e) {
      EXPECT_TRUE(e.isType("BadCmdLineArg")) << e.type;
      return e.str();
    }
    return "<no exception>";
  }

  // Declared before the parameters that register with it, so it is built first and destroyed after
  // them.
  Configuration conf;
  plat::BoolParameter compact;
  plat::StringParameter dir;
  plat::IntParameter keep;
  // The expected messages are English, so the locale is fixed for the length of each test.
  loc::LocaleSetter english;
};

TEST_F(CommandLine, OneWordForms) {
  // A name without a dash counts only with "=", and a boolean with a dash but no value is switched
  // on. Names are matched without regard to case.
  struct Case {
    const char* arg;
    bool accepted;
    bool compactAfter;
  } cases[] = {
      {"-CompactLog", true, true},  {"--compactlog=0", true, false},
      {"compactlog=1", true, true}, {"-COMPACTLOG=yes", true, true},
      {"--CompactLog", true, true}, {"CompactLog", false, false},
      {"-NoSuch", false, false},    {"-", false, false},
      {"--", false, false},         {"=1", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    // Drops the value of the previous round, so that compactAfter shows the effect of this
    // argument alone.
    compact.unsetParam(10, false);
    EXPECT_EQ(conf.setFromArg(c.arg, 10), c.accepted);
    EXPECT_EQ(compact.getValue(), c.compactAfter);
  }
  // Nothing after "=" is a valid empty text, and only the first "=" separates, so "a=b" arrives
  // whole.
  EXPECT_TRUE(conf.setFromArg("LogDir=", 10));
  EXPECT_STREQ(dir.getValue(), "");
  EXPECT_TRUE(conf.setFromArg("-LogDir=a=b", 10));
  EXPECT_STREQ(dir.getValue(), "a=b");
}

TEST_F(CommandLine, SeparateValueOnlyAfterOneDash) {
  EXPECT_EQ(parse({"-LogDir", "/var/x", "-LogKeepDays", "3"}), 4);
  EXPECT_STREQ(dir.getValue(), "/var/x");
  EXPECT_EQ(keep.getValue(), 3);
  EXPECT_EQ(keep.getPriority(), 10);

  // After two dashes a value has to follow "=", so nothing is consumed and the value stored above
  // stays.
  EXPECT_EQ(parse({"--LogDir", "/y"}), 0);
  EXPECT_EQ(badArgMessage({"--LogDir", "/y"}),
            "Bad argument '--LogDir'.  Run with -help for usage.");
  EXPECT_STREQ(dir.getValue(), "/var/x");
}

TEST_F(CommandLine, BooleanNeverTakesTheNextArgument) {
  // "-CompactLog" alone already switches the boolean on, which leaves "0" as an argument of its
  // own, and a bad one.
  EXPECT_EQ(badArgMessage({"-CompactLog", "0"}), "Bad argument '0'.  Run with -help for usage.");
  EXPECT_TRUE(compact.getValue());
}

TEST_F(CommandLine, RefusedValueIsTriedAsNameWithTheNextArgument) {
  // Neither argument is consumed: "abc" is no integer, and the 7 is not stored in its place.
  EXPECT_EQ(parse({"-LogKeepDays=abc", "7"}), 0);
  EXPECT_EQ(keep.getValue(), 30);
  EXPECT_EQ(badArgMessage({"-LogKeepDays=abc", "7"}),
            "Bad argument '-LogKeepDays=abc'.  Run with -help for usage.");
}

TEST_F(CommandLine, ProcessSerialArgumentIsSkippedAlone) {
  EXPECT_EQ(parse({"-psn_0_12345", "-CompactLog", "-psn_1"}), 3);
  EXPECT_TRUE(compact.getValue());
  // The argument is skipped without taking the next one as its value, so "word" stops the parse at
  // 1.
  EXPECT_EQ(parse({"-psn_0_1", "word"}), 1);
}

TEST_F(CommandLine, HelpModes) {
  // The word after the help option picks the mode, in any case: "all" gives 1, "xml" gives 2,
  // anything else or nothing gives 0.
  struct Case {
    std::vector<const char*> args;
    int mode;
  } cases[] = {
      {{"-help"}, 0},       {{"-HELP", "ALL"}, 1},  {{"/?", "xml"}, 2},
      {{"-h", "other"}, 0}, {{"--help", "Xml"}, 2}, {{"-LogKeepDays=4", "-h", "all"}, 1},
  };
  for (const Case& c : cases) {
    helpCall = HelpCall();
    std::vector<const char*> args = c.args;
    args.push_back(nullptr);
    const char* const* pos = args.data();
    // False tells the caller that help was asked for.
    EXPECT_FALSE(conf.parseArgs(&pos, recordHelp));
    EXPECT_EQ(helpCall.calls, 1);
    EXPECT_EQ(helpCall.mode, c.mode);
    EXPECT_EQ(helpCall.conf, &conf);
  }
  // The last case sets the parameter before its help option, and that value stays applied.
  EXPECT_EQ(keep.getValue(), 4);
}

TEST_F(CommandLine, HelpOptionWithoutPrinterIsABadArgumentWithoutHint) {
  std::vector<const char*> args = {"-help", nullptr};
  const char* const* pos = args.data();
  // Without a printer "-help" is not special: the parse returns true with pos still on it, and the
  // message leaves out the hint to use it.
  EXPECT_TRUE(conf.parseArgs(&pos, nullptr));
  EXPECT_EQ(pos, args.data());
  EXPECT_EQ(badArgMessage({"-help"}, nullptr), "Bad argument '-help'.");
  EXPECT_EQ(badArgMessage({"word"}, nullptr), "Bad argument 'word'.");
}

TEST_F(CommandLine, PrinterThatReturnsLeadsToTheException) {
  // recordHelp returns instead of ending the program, so the help option itself is then reported
  // as the bad argument.
  EXPECT_EQ(badArgMessage({"-help"}), "Bad argument '-help'.  Run with -help for usage.");
  EXPECT_EQ(helpCall.calls, 1);
}

TEST_F(CommandLine, ParseArgTakesOneStep) {
  std::vector<const char*> args = {"-LogDir", "/d", "-psn_1", "-CompactLog", "junk", nullptr};
  const char* const* pos = args.data();
  EXPECT_TRUE(conf.parseArg(&pos));
  EXPECT_EQ(pos, args.data() + 1);  // on the value: the caller steps past it
  ++pos;
  // The skipped argument counts as handled, and pos stays on it.
  EXPECT_TRUE(conf.parseArg(&pos));
  EXPECT_EQ(pos, args.data() + 2);
  ++pos;
  EXPECT_TRUE(conf.parseArg(&pos));
  EXPECT_TRUE(compact.getValue());
  ++pos;
  EXPECT_FALSE(conf.parseArg(&pos));
  ++pos;
  // pos is on the terminating null here; the end of the list gives false just as the unknown
  // "junk" did.
  EXPECT_FALSE(conf.parseArg(&pos));
  EXPECT_STREQ(dir.getValue(), "/d");
}

TEST_F(CommandLine, IsHelpArg) {
  for (const char* yes : {"-help", "--help", "-h", "/?", "-HeLp", "--HELP", "-H"})
    EXPECT_TRUE(Configuration::isHelpArg(yes)) << yes;
  // The whole argument has to match, so neither a shortened form nor an added value counts.
  for (const char* no : {"help", "-hel", "?", "/", "-help=1", ""})
    EXPECT_FALSE(Configuration::isHelpArg(no)) << no;
}

TEST_F(CommandLine, EmptyListAndArgumentsBeforeTheBadOneStayApplied) {
  EXPECT_NO_THROW(conf.parseArgsOrThrow(std::vector<const char*>{nullptr}.data(), recordHelp));
  // Arguments are applied from left to right with no rollback: the one before "junk" is kept, the
  // one after it is not reached.
  EXPECT_EQ(badArgMessage({"-LogDir", "/a", "junk", "-CompactLog"}),
            "Bad argument 'junk'.  Run with -help for usage.");
  EXPECT_STREQ(dir.getValue(), "/a");
  EXPECT_FALSE(compact.getValue());
}

TEST_F(CommandLine, LongArgumentIsCutToTheExceptionSize) {
  std::string longArg(400, 'x');
  std::string message = badArgMessage({longArg.c_str()});
  // One place of kTextSize goes to the terminating null. The 400 letters alone are more than the
  // text can hold.
  EXPECT_EQ(message.size(), size_t(plat::Exception::kTextSize - 1));
  EXPECT_EQ(message.rfind("Bad argument 'xxx", 0), 0u);
}

TEST_F(CommandLine, InvalidUtf8PassesThroughUnchanged) {
  // The byte 0xff cannot occur in valid UTF-8. The exception keeps its own type instead of
  // becoming a bad-argument error.
  std::vector<const char*> args = {"-LogDir", "\xff", nullptr};
  try {
    conf.parseArgsOrThrow(args.data(), recordHelp);
    ADD_FAILURE() << "no exception";
  } catch (const plat::Exception& e) {
    EXPECT_TRUE(e.isType("BadUtf8")) << e.type;
  }
}

}  // namespace
