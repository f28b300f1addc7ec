/*
 * Checks the text that printHelp writes: the header of each configuration, the order and choice of
 * parameters, line wrapping and the note with the value. The fixture builds a configuration with
 * one child and parameters that each bring out one layout or filter rule. print() sends the output
 * through a temporary file and returns it as a string, which the tests split with lines() or
 * search directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "loc/LocaleSetter.h"
#include "plat/BinaryParameter.h"
#include "plat/BoolParameter.h"
#include "plat/Configuration.h"
#include "plat/IntParameter.h"
#include "plat/StringParameter.h"

namespace {

const int kWidth = 79;
const int kNameWidth = 14;
// Width of everything before the description: 2 spaces, the name column of 14, and 3 for " - ".
const std::string kIndent(19, ' ');

// A newline at the end of the text adds no empty entry, so the last element is the last printed
// line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class HelpList : public ::testing::Test {
protected:
  HelpList()
      : conf("HelpTest"),
        child("Child"),
        alpha("alpha", "Short.", 5, false, &conf),
        beta("Beta", "Advanced one.", false, true, &conf),
        internal("_internal", "Never listed.", "x", false, &conf),
        blob("blob", "Some bytes.", 0, nullptr, false, &conf),
        longName("AVeryLongParameterName", "Pushed right.", "v", false, &conf),
        wrapped("wrapped",
                "A description long enough to need a second line when it is laid out at "
                "seventy-nine columns with the name column in front of it.",
                "", false, &conf),
        fullDesc(std::string("Text whose last line ends so close to the right margin that no "
                             "note fits after it, ") +
                 std::string(58, 'x')),
        full("full", fullDesc.c_str(), "value", false, &conf),
        childParam("inChild", "Lives in the child.", true, false, &child),
        english("en_US") {
    conf.addChild(&child);
  }

  std::string print(bool showAll, bool showDefaults) {
    // The temporary file is removed when it is closed. Between writing and reading the same stream
    // has to be rewound.
    FILE* f = tmpfile();
    conf.printHelp(showAll, showDefaults, f, kWidth, kNameWidth);
    std::string out;
    rewind(f);
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof(buf), f)) out.append(buf, n);
    fclose(f);
    return out;
  }

  plat::Configuration conf;
  plat::Configuration child;
  plat::IntParameter alpha;
  plat::BoolParameter beta;
  plat::StringParameter internal;
  plat::BinaryParameter blob;
  plat::StringParameter longName;
  plat::StringParameter wrapped;
  // Has to stay before full, whose constructor reads its text.
  std::string fullDesc;
  plat::StringParameter full;
  plat::BoolParameter childParam;
  loc::LocaleSetter english;
};

TEST_F(HelpList, HeadersOrderAndFilters) {
  std::string plain = print(false, true);
  std::vector<std::string> l = lines(plain);
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l.front(), "HelpTest Parameters:");
  EXPECT_EQ(l[1], "  alpha          - Short. (default=5)");
  // A name longer than its column is not cut; it pushes the description to the right on that line.
  EXPECT_EQ(l[2], "  AVeryLongParameterName - Pushed right. (default=v)");
  // Without showAll both the hidden parameter and the binary one are left out. Names that start
  // with an underscore stay out even with it.
  EXPECT_EQ(plain.find("Beta"), std::string::npos);
  EXPECT_EQ(plain.find("blob"), std::string::npos);
  EXPECT_EQ(plain.find("_internal"), std::string::npos);
  // The child has a section of its own after the parent's; with a single short parameter it takes
  // up the last two lines.
  EXPECT_EQ(l[l.size() - 2], "Child Parameters:");
  EXPECT_EQ(l.back(), "  inChild        - Lives in the child. (default=1)");

  std::string all = print(true, true);
  EXPECT_NE(all.find("\n  Beta           - Advanced one. (default=0)\n"), std::string::npos) << all;
  // Binary parameters are listed without a note on their value.
  EXPECT_NE(all.find("\n  blob           - Some bytes.\n"), std::string::npos) << all;
  EXPECT_EQ(all.find("_internal"), std::string::npos);
  // Sorted without regard to case: by byte value the capital "AV" would come before "alpha".
  // Creation order does not matter, since blob was created before AVeryLongParameterName.
  EXPECT_LT(all.find("  alpha"), all.find("  AVeryLong"));
  EXPECT_LT(all.find("  AVeryLong"), all.find("  Beta"));
  EXPECT_LT(all.find("  Beta"), all.find("  blob"));
}

TEST_F(HelpList, WrappedLinesStayInTheDescriptionColumn) {
  std::string out = print(false, true);
  std::vector<std::string> l = lines(out);
  for (const std::string& line : l) {
    EXPECT_LE(line.size(), size_t(kWidth)) << line;
    // A third space marks a continuation line, as a line with a name has its first letter there.
    // The text must then start exactly at column 19.
    if (line.rfind("  ", 0) == 0 && line[2] == ' ') {
      EXPECT_EQ(line.rfind(kIndent, 0), 0u) << line;
      EXPECT_NE(line[19], ' ') << line;
    }
  }
  size_t w = out.find("  wrapped        - A description");
  ASSERT_NE(w, std::string::npos);
  EXPECT_NE(out.find("\n" + kIndent, w), std::string::npos);
  // The note does not fit after the last line of "full": a line of its own.
  size_t f = out.find("  full           - Text whose");
  ASSERT_NE(f, std::string::npos) << out;
  EXPECT_NE(out.find("xxxxxxxxx\n" + kIndent + "(default=value)\n", f), std::string::npos) << out;
}

TEST_F(HelpList, NoteShowsTheValueInForceOnlyWithDefaults) {
  // The note says "default" but shows the value in force, 42, not the declared 5.
  alpha.setParam("42", 10);
  EXPECT_NE(print(false, true).find("  alpha          - Short. (default=42)\n"), std::string::npos);
  std::string bare = print(false, false);
  EXPECT_NE(bare.find("  alpha          - Short.\n"), std::string::npos) << bare;
  EXPECT_EQ(bare.find("default="), std::string::npos);
}

TEST(HelpHeader, DescriptionKeyIsTranslated) {
  loc::LocaleSetter english("en_US");
  // With a description key the header is the translated text, and the name "Keyed" does not appear
  // in it.
  plat::Configuration keyed("Keyed", "plat_configuration_global_params");
  FILE* f = tmpfile();
  keyed.printHelp(false, true, f, kWidth, kNameWidth);
  rewind(f);
  char buf[128] = {0};
  ASSERT_NE(fgets(buf, sizeof(buf), f), nullptr);
  fclose(f);
  EXPECT_STREQ(buf, "Global parameters:\n");
}

}  // namespace
