#include "smisc/PermissionsSchemeSystemAuth.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "testing/useEnglish.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "smisc/NameResolverSystemAuth.h"
#include "smisc/PermissionsControl.h"
#include "testing/sui/FakeSchemeEditor.h"
#include "testing/sysauth/TableResolver.h"

using sysauth::SecurityPrincipal;

namespace {

const int kPreference = plat::ConfigParameter::PreferencePriority;
const int kPolicy = plat::ConfigParameter::PolicyPriority;

// The account database's spelling of a few names.
class SpellingResolver : public TableResolver {
public:
  std::map<std::string, std::string> spelling;
  plat::String canonicalName(const char* name, bool) override {
    auto it = spelling.find(name);
    return plat::String(it == spelling.end() ? name : it->second.c_str());
  }
};

class SystemSchemeTest : public ::testing::Test {
protected:
  void SetUp() override {
    kttest::useEnglish();
    SecurityPrincipal::resolver = &resolver;
  }
  void TearDown() override {
    SecurityPrincipal::resolver = nullptr;
    smisc::permissionsParam.unsetParam(kPreference, false);
    smisc::permissionsParam.unsetParam(kPolicy, false);
  }
  void loadValue(const char* value, int priority = kPreference) {
    smisc::permissionsParam.setParam(value, priority);
    editor.setScheme(&scheme);
  }
  std::string value() const { return smisc::permissionsParam.getValue(); }

  SpellingResolver resolver;
  FakeSchemeEditor editor{plat::Configuration::global()};
  smisc::PermissionsSchemeSystemAuth scheme{&editor};
};

}  // namespace

TEST_F(SystemSchemeTest, LoadShowsOneRowPerEntryWithItsIconAndTheButtons) {
  resolver.names["alice"] = "Alice Smith (alice)";
  loadValue("%staff:v,alice:d");
  ASSERT_EQ(2u, editor.rows.size());
  EXPECT_EQ("Alice Smith (alice)", editor.rows[0].text);
  EXPECT_EQ("user", editor.rows[0].icon);
  EXPECT_EQ("staff", editor.rows[1].text);
  EXPECT_EQ("group", editor.rows[1].icon);
  ASSERT_EQ(2u, editor.buttons.size());
  EXPECT_EQ("add", editor.buttons[0].name);
  EXPECT_EQ("&Add...", editor.buttons[0].label);
  EXPECT_EQ("Remove the selected user or group.", editor.buttons[1].tooltip);
  EXPECT_EQ(-1, editor.selected);
  EXPECT_EQ("(hidden)", editor.help);
  EXPECT_EQ(0, editor.infoLevel);
}

TEST_F(SystemSchemeTest, PolicyLocksTheButtonsAndThePermissions) {
  const struct {
    int priority;
    int select;
    bool add, remove, readOnly;
  } cases[] = {
      {kPreference, -1, true, false, false},
      {kPreference, 0, true, true, false},
      {kPolicy, -1, false, false, true},
      {kPolicy, 0, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.priority << " " << c.select);
    loadValue("alice:d", c.priority);
    editor.select(c.select);
    EXPECT_EQ(c.add, editor.enabled("add"));
    EXPECT_EQ(c.remove, editor.enabled("remove"));
    EXPECT_EQ(c.readOnly, scheme.isReadOnly());
    if (c.select >= 0) {
      EXPECT_EQ(c.readOnly, editor.readOnly);
    }
    smisc::permissionsParam.unsetParam(c.priority, false);
  }
  // A locked list is not written, not even by an explicit save.
  loadValue("alice:d", kPolicy);
  smisc::permissionsParam.setParam("bob:f", kPreference);
  scheme.save();
  smisc::permissionsParam.unsetParam(kPolicy, false);
  EXPECT_EQ("bob:f", value());
}

// A stored value that does not parse must survive: an edit or Add would
// otherwise save only what is shown (nothing) over the whole string.
TEST_F(SystemSchemeTest, AValueThatDoesNotParseIsShownAsAnErrorAndNeverOverwritten) {
  const char* bad = "alice:f,bob:dQ,%staff:v";
  loadValue(bad);
  EXPECT_TRUE(editor.showsLoadError(scheme));

  scheme.addTypedName("carol", false);
  scheme.buttonPressed("remove");
  scheme.save();
  EXPECT_TRUE(editor.rows.empty());
  EXPECT_EQ(bad, value());
  EXPECT_EQ(kPreference, smisc::permissionsParam.getPriority());

  // Once a value that parses is loaded, everything works again.
  loadValue("alice:f");
  EXPECT_EQ(0, editor.infoLevel);
  EXPECT_TRUE(editor.enabled("add"));
  scheme.addTypedName("carol", false);
  EXPECT_EQ("alice:f,carol:d", value());
}

TEST_F(SystemSchemeTest, ABlankAfterACommaSurvivesAnEditOfAnotherEntry) {
  loadValue("alice:d, bob:d");
  ASSERT_EQ(2u, editor.rows.size());
  EXPECT_EQ(" bob", editor.rows[0].text);  // pieces are not trimmed
  editor.select(1);
  ASSERT_NE(nullptr, editor.edited);
  *editor.edited = ktauth::Permissions("v");
  scheme.save();
  EXPECT_EQ("alice:v, bob:d", value());
}

// Names the string cannot hold would corrupt it ("x:,*" would add "All
// users"; "bob:f" would make the whole string unparsable).
TEST_F(SystemSchemeTest, AddRefusesNamesTheStringCannotHold) {
  const struct {
    const char* name;
    bool group;
    const char* stored;  // null: refused
  } cases[] = {
      {"x:,*", false, nullptr},        {"bob:f", false, nullptr},
      {"a,b", true, nullptr},          {"%x", false, nullptr},
      {" bob", false, nullptr},        {"   ", false, nullptr},
      {"bob", false, "alice:d,bob:d"}, {"%admins", true, "alice:d,%%admins:d"},
      {"   ", true, "alice:d,%   :d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loadValue("alice:d");
    if (!c.stored) {
      try {
        scheme.addTypedName(c.name, c.group);
        ADD_FAILURE() << "accepted";
      } catch (SecurityPrincipal::UnwritableName& e) {
        EXPECT_NE(std::string::npos, std::string(e.str()).find("cannot be written")) << e.str();
      }
      EXPECT_EQ(1u, editor.rows.size());
      EXPECT_EQ("alice:d", value());
      continue;
    }
    scheme.addTypedName(c.name, c.group);
    EXPECT_EQ(c.stored, value());
    EXPECT_EQ(2u, editor.rows.size());
  }
}

TEST_F(SystemSchemeTest, AddStoresTheDatabasesSpellingAndSelectsAnEntryAlreadyListed) {
  resolver.spelling["ALICE"] = "alice";
  loadValue("alice:f,%staff:v");
  scheme.addTypedName("ALICE", false);
  EXPECT_EQ(2u, editor.rows.size());
  EXPECT_EQ(0, editor.selected);
  EXPECT_EQ("alice:f,%staff:v", value());  // nothing saved, the letters kept
  EXPECT_EQ(1, editor.entriesChangedCalls);

  scheme.addTypedName("staff", false);  // a user of the group's name is another entry
  EXPECT_EQ("alice:f,staff:d,%staff:v", value());
  EXPECT_EQ(1, editor.selected);
  ASSERT_NE(nullptr, editor.edited);
  EXPECT_TRUE(*editor.edited == ktauth::Permissions("d"));
}

TEST_F(SystemSchemeTest, RemoveSelectsThePreviousEntryAndTheLastOneStoresTheEmptyText) {
  loadValue("alice:f,bob:d");
  editor.select(1);
  scheme.buttonPressed("remove");
  EXPECT_EQ("alice:f", value());
  EXPECT_EQ(0, editor.selected);
  scheme.buttonPressed("remove");
  EXPECT_EQ("", value());
  EXPECT_EQ(kPreference, smisc::permissionsParam.getPriority());
  EXPECT_EQ(-1, editor.selected);
  EXPECT_FALSE(editor.enabled("remove"));
  scheme.buttonPressed("remove");  // nothing selected: nothing happens
  scheme.buttonPressed(nullptr);
  EXPECT_EQ("", value());
}

TEST_F(SystemSchemeTest, TheAccountDatabaseSpellsNumericNames) {
  smisc::NameResolverSystemAuth accounts;
  SecurityPrincipal::resolver = &accounts;
  loadValue("");
  scheme.addTypedName("0", true);  // root's group by its number
  scheme.addTypedName("nobody", false);
  scheme.addTypedName("54321", false);  // no account's number: kept
  EXPECT_NE(std::string::npos, value().find("nobody:d")) << value();
  EXPECT_NE(std::string::npos, value().find("54321:d")) << value();
  EXPECT_NE(std::string::npos, value().find("%root:d")) << value();
}

TEST_F(SystemSchemeTest, AMissingParameterIsReported) {
  plat::Configuration empty("empty");
  FakeSchemeEditor other(&empty);
  EXPECT_THROW(smisc::PermissionsSchemeSystemAuth scheme(&other), plat::Exception);
}

// A refresh reads its text ahead to check it and loads those entries, names as then
// resolved, only when that text is the value in force; otherwise, or once dropped, the
// load reads the value in force with the names as they are now.
TEST_F(SystemSchemeTest, ALoadTakesTheEntriesReadAheadOnlyForTheValueInForce) {
  const struct {
    const char* policy;  // in force above the text, or null
    bool dropped;
    const char* row;
  } cases[] = {
      {nullptr, false, "Alice as read ahead"},
      {nullptr, true, "Alice now"},
      {"bob:f", false, "bob"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    resolver.names["alice"] = "Alice as read ahead";
    ASSERT_TRUE(scheme.readAhead("alice:d"));
    resolver.names["alice"] = "Alice now";
    if (c.dropped) scheme.dropReadAhead();
    if (c.policy) smisc::permissionsParam.setParam(c.policy, kPolicy);
    loadValue("alice:d");
    ASSERT_EQ(1u, editor.rows.size());
    EXPECT_EQ(c.row, editor.rows[0].text);
    smisc::permissionsParam.unsetParam(kPolicy, false);
    // Taken by the load: the next one reads again.
    editor.setScheme(&scheme);
    EXPECT_EQ("Alice now", editor.rows[0].text);
  }
  EXPECT_FALSE(scheme.readAhead("alice:d:x"));
  loadValue("alice:d");
  EXPECT_EQ("Alice now", editor.rows[0].text);
}
