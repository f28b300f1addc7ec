// The README's tables of permission letters against the letters and groups the
// program registers: the names a user reads there are the ones the window shows.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ProgramFixture.h"
#include "ktauth/Permissions.h"
#include "testing/useEnglish.h"
#include "wyxpermissionscreator/Application.h"

namespace {

using Pair = std::pair<char, std::string>;
using ktauth::Permissions;

const char kSection[] = "## Using it";

// The rows "| `x` | text |" of the section, split into letters (their text plain) and
// group letters (their text a letter list in backquotes).
void readTables(std::vector<Pair>& letters, std::vector<Pair>& groups) {
  std::istringstream in(wyxtest::readFile(std::string(KT_SOURCE_DIR) + "/README.md"));
  const std::regex row("^\\| `([a-z])` \\| (`?)([^|`]*)`? \\|$");
  bool inSection = false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 3, "## ") == 0) inSection = line == kSection;
    std::smatch m;
    if (!inSection || !std::regex_match(line, m, row)) continue;
    (m[2].length() ? groups : letters).emplace_back(m[1].str()[0], m[3].str());
  }
}

TEST(ReadmeLetters, TheTablesNameEveryRegisteredLetterAndGroupAsTheProgramDoes) {
  kttest::useEnglish();
  wyxpermissionscreator::registerFeatures();
  std::vector<Pair> registered, registeredGroups;
  for (const Permissions::PermissionDefn* d : Permissions::getPermissionDefns())
    registered.emplace_back(d->letter, d->description.c_str());
  for (char g = 'a'; g <= 'z'; g++) {
    const Permissions::PermissionGroupDefn* group = Permissions::lookupGroup(g);
    std::string members;
    for (char l = 'a'; group && l <= 'z'; l++)
      if (group->members[l - 'a']) members += l;
    if (!members.empty()) registeredGroups.emplace_back(g, members);
  }

  std::vector<Pair> letters, groups;
  readTables(letters, groups);
  ASSERT_FALSE(letters.empty()) << "no letter table in the README's section " << kSection;
  EXPECT_EQ(registered, letters);
  EXPECT_EQ(registeredGroups, groups);
}

}  // namespace
