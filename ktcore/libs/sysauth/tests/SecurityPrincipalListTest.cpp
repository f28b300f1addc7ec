/*
 * Feeds permission strings through parse, edit and write, and compares the resulting text, entry
 * order and failures with expected ones. List tests parse a string into sorted entries, sometimes
 * change one, then write it out and often read it again, so the reader and the writer check each
 * other. The fixture's resolver supplies the display texts that decide the sorting, and it is
 * reached through a static pointer shared by all entries. Names must therefore be put into its
 * table before the string is parsed.
 */
#include "sysauth/SecurityPrincipalList.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "testing/sysauth/TableResolver.h"

#include "testing/useEnglish.h"

using sysauth::SecurityPrincipal;
using sysauth::SecurityPrincipalList;

namespace {

// A new fixture object is built per test, so the resolver's names and call count start fresh and
// exact counts can be expected.
class PrincipalTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Some tests compare English texts such as "All users", while the last one leaves the locale
    // at "de".
    kttest::useEnglish();
    SecurityPrincipal::resolver = &resolver;
  }
  // The static pointer would otherwise outlive the resolver, which dies with the fixture.
  void TearDown() override { SecurityPrincipal::resolver = nullptr; }

  // The text is copied into a std::string before the temporary that write returns is destroyed.
  std::string roundTrip(const char* text) {
    SecurityPrincipalList list;
    list.parse(text);
    return list.write().c_str();
  }

  TableResolver resolver;
};

}  // namespace

// Empty pieces between commas vanish, a missing colon is added on writing, and only the first "%"
// marks a group, so "%%odd" is the group "%odd". Equal ids are kept as separate entries.
TEST_F(PrincipalTest, ListsWriteUsersBeforeGroups) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"%staff:d,alice:s", "alice:s,%staff:d"},
      {",,alice:s,", "alice:s"},
      {"", ""},
      {"bob", "bob:"},
      {"bob:", "bob:"},
      {"carol:s,Bob:k,alice:f", "alice:f,Bob:k,carol:s"},
      {"%b:v,%A:d,z:s", "z:s,%A:d,%b:v"},
      {"x y :s", "x y :s"},
      {"%%odd:s", "%%odd:s"},
      {"dup:s,dup:k", "dup:s,dup:k"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.written, roundTrip(c.text)) << c.text;
}

// A missing colon differs from an empty set in memory only: both forms are written as "bob:".
TEST_F(PrincipalTest, EntryWithoutColonHasNoValidPermissions) {
  SecurityPrincipal p;
  p.parse("bob");
  EXPECT_STREQ("bob", p.getId());
  EXPECT_FALSE(p.getPermissions().isValid());
  p.parse("bob:");
  EXPECT_TRUE(p.getPermissions().isValid());
}

TEST_F(PrincipalTest, BadLettersLeaveEntryAndListUnchanged) {
  SecurityPrincipal p;
  p.parse("alice:v");
  EXPECT_THROW(p.parse("%staff:s:k"), ktauth::Permissions::ParseException);
  EXPECT_STREQ("alice", p.getId());
  EXPECT_FALSE(p.isGroup());
  EXPECT_STREQ("v", p.getPermissions().toString());

  SecurityPrincipalList list;
  list.parse("old:s");
  // "a:s" and "b:k" are read before "c:S" throws, but they sit in a local vector that is swapped
  // in only after the last piece succeeds.
  EXPECT_THROW(list.parse("a:s,b:k,c:S,d:s"), ktauth::Permissions::ParseException);
  EXPECT_STREQ("old:s", list.write().c_str());
}

TEST_F(PrincipalTest, AllUsersNeedsNoResolver) {
  SecurityPrincipal all;
  all.parse("*:v");
  EXPECT_STREQ("All users", all.getDisplayName().c_str());
  EXPECT_EQ(0, resolver.calls);

  // Only the user "*" has the fixed text; as a group, "*" goes to the resolver and falls back to
  // its id.
  SecurityPrincipal group;
  group.parse("%*:v");
  EXPECT_STREQ("*", group.getDisplayName().c_str());
  EXPECT_EQ(1, resolver.calls);
}

TEST_F(PrincipalTest, DisplayNameIsCachedAndFallsBackToTheId) {
  resolver.names["alice"] = "Alice Liddell (alice)";
  SecurityPrincipal alice;
  alice.parse("alice:s");
  EXPECT_STREQ("Alice Liddell (alice)", alice.getDisplayName().c_str());
  EXPECT_STREQ("Alice Liddell (alice)", alice.getDisplayName().c_str());
  EXPECT_EQ(1, resolver.calls);

  SecurityPrincipal broken;
  broken.parse("broken:s");
  EXPECT_STREQ("broken", broken.getDisplayName().c_str());

  SecurityPrincipal unknown;
  unknown.parse("nobody-here:s");
  EXPECT_STREQ("nobody-here", unknown.getDisplayName().c_str());
  unknown.getDisplayName();
  // One call each for alice, broken and unknown: the fallback to the id is remembered too, so
  // asking again adds none.
  EXPECT_EQ(3, resolver.calls);
}

// "Aaron" moves zed to the front; "Same" and "same" compare equal, so u1 stays before u2.
TEST_F(PrincipalTest, SortsByDisplayTextKeepingArrivalOfEqualTexts) {
  resolver.names["u1"] = "Same";
  resolver.names["u2"] = "same";
  resolver.names["zed"] = "Aaron";
  SecurityPrincipalList list;
  list.parse("u1:s,u2:k,%grp:v,zed:d");
  EXPECT_STREQ("zed:d,u1:s,u2:k,%grp:v", list.write().c_str());
}

TEST_F(PrincipalTest, FindIsExactAndPerKind) {
  SecurityPrincipalList list;
  list.parse("alice:s,%alice:d");
  EXPECT_EQ(0, list.find("alice", false));
  EXPECT_EQ(1, list.find("alice", true));
  // Lookup is case-sensitive, although sorting ignores case.
  EXPECT_EQ(-1, list.find("Alice", false));
  list.remove(0);
  EXPECT_EQ(0, list.find("alice", true));
}

// An entry stays only if its permissions equal "f", "d" or "v"; the empty set of "f:" matches none
// and goes as well.
TEST_F(PrincipalTest, RemoveCustomEntriesKeepsPresetTextsOnly) {
  SecurityPrincipalList list;
  list.parse("a:d,b:chklprstwz,c:v,d:f,e:ks,f:");
  list.removeCustomEntries();
  EXPECT_STREQ("a:d,c:v,d:f", list.write().c_str());
}

// A leading blank is refused for a user but not for a group, whose "%" comes before it. A user
// "%x" would read back as the group "x".
TEST_F(PrincipalTest, RefusesNamesThatWouldReadBackAsAnotherList) {
  const struct {
    const char* name;
    bool group;
    bool writable;
  } cases[] = {
      {"alice", false, true}, {"", false, true},       {"%admins", true, true},
      {"a b", false, true},   {"a,b", false, false},   {"a:b", false, false},
      {"%x", false, false},   {"g,h", true, false},    {"g:h", true, false},
      {" bob", false, false}, {"\tbob", false, false}, {" bob", true, true},
      {"bob ", false, true},  {nullptr, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.writable, SecurityPrincipal::isWritableName(c.name, c.group))
        << (c.name ? c.name : "null");
    // A null id would fail the entry constructor's check and end the process.
    if (!c.name) continue;
    SecurityPrincipalList list;
    // Inserting accepts unwritable names; the refusal comes only from write.
    list.insertSorted(new SecurityPrincipal(c.name, ktauth::Permissions("s"), c.group, nullptr));
    if (!c.writable) {
      EXPECT_THROW(list.write(), SecurityPrincipal::UnwritableName) << c.name;
      continue;
    }
    // Whatever is written must read back as the same single entry.
    plat::String written = list.write();
    SecurityPrincipalList back;
    back.parse(written.c_str());
    ASSERT_EQ(1, back.size()) << written.c_str();
    EXPECT_STREQ(c.name, back.at(0)->getId());
    EXPECT_EQ(c.group, back.at(0)->isGroup());
  }
}

using PrincipalDeathTest = PrincipalTest;

TEST_F(PrincipalDeathTest, IndexOutOfRangeIsFatal) {
  SecurityPrincipalList list;
  // The pattern matches the asserted expression's own text, so its odd spacing has to agree with
  // the list's source.
  EXPECT_DEATH(list.at(0), "index >=0");
  EXPECT_DEATH(list.remove(-1), "index >=0");
}

// A blank after a comma is part of the next name (pieces are not trimmed). Such
// a string is written back as it was read, also after an edit of another entry
// and whichever entry sorts first; the blank may never start the string.
TEST_F(PrincipalTest, BlankAfterACommaSurvivesAnEdit) {
  const struct {
    const char* text;
    const char* alice;  // display text of alice; "" shows the id
    const char* written;
  } cases[] = {
      {"alice:d, bob:d", "", "alice:s, bob:d"},  // " bob" sorts before "alice"
      {"alice:d, bob:d", "Alice Smith", "alice:s, bob:d"},
      {" bob:d,alice:d", "", "alice:s, bob:d"},  // read from a file that kept the blank
      {"alice:d, bob:d,%staff:v", "", "alice:s, bob:d,%staff:v"},
  };
  for (const auto& c : cases) {
    // Set before parsing, because parse takes the display texts to sort the entries.
    resolver.names["alice"] = c.alice;
    SecurityPrincipalList list;
    list.parse(c.text);
    int alice = list.find("alice", false);
    ASSERT_NE(-1, alice) << c.text;
    list.at(alice)->setPermissions(ktauth::Permissions("s"));
    plat::String written = list.write();
    EXPECT_STREQ(c.written, written.c_str()) << c.text;
    SecurityPrincipalList back;
    back.parse(written.c_str());
    ASSERT_EQ(list.size(), back.size());
    // In the first row the list holds " bob" before "alice" but writes alice first; reading sorts
    // them back, so the ids agree index by index.
    for (int i = 0; i < list.size(); i++)
      EXPECT_STREQ(list.at(i)->getId(), back.at(i)->getId()) << c.text;
  }
  // Only blank-led users: one of them would have to lead, so the list is refused.
  SecurityPrincipalList list;
  list.parse(" bob:d, carol:d");
  EXPECT_THROW(list.write(), SecurityPrincipal::UnwritableName);
}

// The add dialogs show this message as it is, in the user's language.
TEST_F(PrincipalTest, UnwritableNameMessagesAreTranslated) {
  const struct {
    const char* locale;
    bool group;
    const char* message;
  } cases[] = {
      {"en", false,
       "The user name \"a,b\" cannot be written into the permission string: it may not contain "
       "\",\" or \":\", or "
       "begin with \"%\" or a blank."},
      {"en", true,
       "The group name \"a,b\" cannot be written into the permission string: it may not contain "
       "\",\" or \":\"."},
      {"de", true,
       "Der Gruppenname \u201Ea,b\u201C kann nicht in die Berechtigungszeichenfolge geschrieben "
       "werden: Er darf weder "
       "\u201E,\u201C noch \u201E:\u201C enthalten."},
  };
  for (const auto& c : cases) {
    loc::localeParam.setParam(c.locale, 50);
    SecurityPrincipal::UnwritableName e("a,b", c.group);
    EXPECT_STREQ(c.message, e.str()) << c.locale;
    EXPECT_TRUE(e.isType("UnwritableName"));
  }
}
