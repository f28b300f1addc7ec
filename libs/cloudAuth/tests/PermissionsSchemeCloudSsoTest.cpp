/*
 * Loads strings into the UUID group scheme through a fake editor and checks the rows shown, the
 * error level and the text written back. The path is the same throughout: loadValue puts a string
 * into the global permissions parameter and sets the scheme, the test then adds, removes, edits or
 * saves, and value() reads the parameter again. Parameter and principal resolver are global, so
 * TearDown has to reset them for the next test.
 */
#include "cloudAuth/PermissionsSchemeCloudSso.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/useEnglish.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "smisc/PermissionsControl.h"
#include "smisc/PermissionsSchemeSystemAuth.h"
#include "testing/sui/FakeSchemeEditor.h"
#include "testing/sysauth/TableResolver.h"

namespace {

const int kPreference = plat::ConfigParameter::PreferencePriority;
const int kPolicy = plat::ConfigParameter::PolicyPriority;

const char kU1[] = "11111111-2222-3333-4444-555555555555";
const char kU2[] = "550e8400-e29b-41d4-a716-446655440000";
const char kU3[] = "aaaaaaaabbbbccccddddeeeeeeeeeeee";

// Takes std::string pieces because two char arrays, such as kU1 and a literal, cannot be joined
// with +.
std::string cat(std::initializer_list<std::string> parts) {
  std::string s;
  for (const std::string& p : parts) s += p;
  return s;
}

class CloudSchemeTest : public ::testing::Test {
protected:
  void SetUp() override {
    kttest::useEnglish();
    sysauth::SecurityPrincipal::resolver = &resolver;
  }
  void TearDown() override {
    // The static pointer refers to a member of this fixture, so it is cleared before that member
    // is destroyed.
    sysauth::SecurityPrincipal::resolver = nullptr;
    smisc::permissionsParam.unsetParam(kPreference, false);
    // The policy value goes too: left behind, it would override what the next test loads as a
    // preference.
    smisc::permissionsParam.unsetParam(kPolicy, false);
  }
  void loadValue(const std::string& value, int priority = kPreference) {
    smisc::permissionsParam.setParam(value.c_str(), priority);
    // Setting the scheme again is what makes the editor show the new value, so one test can load
    // several in turn.
    editor.setScheme(&scheme);
  }
  std::string value() const { return smisc::permissionsParam.getValue(); }

  TableResolver resolver;
  FakeSchemeEditor editor{plat::Configuration::global()};
  cloudAuth::PermissionsSchemeCloudSso scheme{&editor, "Permissions"};
};

}  // namespace

// The first colon ends the UUID and the last one starts the letters, which leaves "a:b" as the
// name in the third case. With a single colon there is no name: UUID:f is shown by its UUID and
// saved as UUID::f. Empty pieces between commas are dropped, and the order may change: the sixth
// value names kU2 first, yet kU1 is listed and saved first.
TEST_F(CloudSchemeTest, EntriesLoadAsGroupRowsAndSaveWithAllThreeFields) {
  const struct {
    std::string value;
    std::string rows;
    std::string saved;
  } cases[] = {
      {cat({kU2, ":f"}), kU2, cat({kU2, "::f"})},
      {cat({kU2, ":Sales:v"}), "Sales", cat({kU2, ":Sales:v"})},
      {cat({kU2, ":a:b:f"}), "a:b", cat({kU2, ":a:b:f"})},       // colons stay in the name
      {cat({kU2, ":Sales:"}), "Sales", cat({kU2, ":Sales:d"})},  // empty letters stand for d
      {cat({kU2, "::d"}), kU2, cat({kU2, "::d"})},
      {cat({",", kU2, ":B:d,,", kU1, ":A:f,"}), "A|B", cat({kU1, ":A:f,", kU2, ":B:d"})},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    loadValue(c.value);
    EXPECT_EQ(c.rows, editor.rowTexts());
    for (const auto& row : editor.rows) EXPECT_EQ("group", row.icon);
    EXPECT_EQ(0, editor.infoLevel);
    EXPECT_TRUE(editor.enabled("add"));
    scheme.save();
    EXPECT_EQ(c.saved, value());
  }
}

// Values this scheme cannot show as they are, among them every string of the
// system scheme: loading one shows what is wrong and leaves the value exactly
// as it is, whatever is clicked; switching back shows it unchanged.
TEST_F(CloudSchemeTest, AValueItCannotShowIsAnErrorAndNeverOverwritten) {
  // Begins with the quote that closes the text quoted before it, so "alice" plus this gives the
  // end of the message.
  const std::string notUuid = "\" is not a group UUID (e.g. 550e8400-e29b-41d4-a716-446655440000).";
  const struct {
    std::string value;
    std::string message;
  } cases[] = {
      {"alice:f", "The entry \"alice:f\" is not an IdP group: \"alice" + notUuid},
      {"%staff:d", "The entry \"%staff:d\" is not an IdP group: \"%staff" + notUuid},
      {"alice:f,%staff:d", "The entry \"alice:f\" is not an IdP group"},
      {cat({kU1, ":A:f,alice:f"}), "The entry \"alice:f\" is not an IdP group"},
      // bad letters after a good piece
      {cat({kU1, ":A:f,", kU2, ":B:fQ"}), "Invalid permissions string: fQ"},
      {"nocolon", "The entry \"nocolon\" is not an IdP group: \"nocolon" + notUuid},
      // no colon: it would vanish on save
      {cat({kU1}),
       cat({"The entry \"", kU1, "\" gives no permissions: an IdP group is written as"})},
      {":name:f", "The entry \":name:f\" is not an IdP group: \"" + notUuid},  // empty UUID
      {cat({kU1, "x:A:f"}), cat({"\"", kU1, "x", notUuid})},
      // one UUID, two names: one would be lost
      {cat({kU1, ":A:f,", kU1, ":B:v"}),
       cat({"The entry \"", kU1, ":B:v\" gives the group ", kU1, " a second display name"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    loadValue(c.value);
    EXPECT_TRUE(editor.showsLoadError(scheme, c.message));
    // kU3 is a valid UUID, so this add does nothing because the load failed and not because of its
    // text. If the add, the remove or the save wrote the empty list of rows, the unreadable value
    // would be lost.
    scheme.addGroup(kU3, "New");
    scheme.buttonPressed("remove");
    scheme.save();  // "Refresh Parameter"
    EXPECT_TRUE(editor.rows.empty());
    EXPECT_EQ(c.value, value());
  }
  // The system scheme reads a string that the cloud scheme left alone.
  smisc::PermissionsSchemeSystemAuth system(&editor);
  loadValue("alice:f,%staff:d");
  editor.setScheme(&system);
  // The percent sign belongs to the stored entry and is not part of the row's text.
  EXPECT_EQ("alice|staff", editor.rowTexts());
  EXPECT_EQ(0, editor.infoLevel);
}

// The first value has a good piece, kU1 with the name A, before the bad one. It must not survive
// the refusal, so the second load lists B alone. The group added afterwards gets the letter d and
// is stored at once, without a call of save.
TEST_F(CloudSchemeTest, AGoodLoadAfterABadOneWorksAgain) {
  loadValue(cat({kU1, ":A:f,", kU2, ":B:Q"}));
  loadValue(cat({kU2, ":B:v"}));
  EXPECT_EQ("B", editor.rowTexts());
  EXPECT_EQ(0, editor.infoLevel);
  scheme.addGroup(kU1, "A");
  EXPECT_EQ(cat({kU1, ":A:d,", kU2, ":B:v"}), value());
  EXPECT_EQ("A|B", editor.rowTexts());
}

TEST_F(CloudSchemeTest, DisplayNamesReadBackAsTheyWereTyped) {
  // Each name holds something that could be lost or misread: the field separator, a blank at
  // either end, the percent sign of the system form, letters outside ASCII, or a backslash
  // followed by n.
  const char* const names[] = {
      "Sales: EMEA", " lead", "trail ", "a:b:c", "%x", "Vertrieb \u00C4\u00D6\u00DC", "\\n"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    loadValue("");
    scheme.addGroup(kU2, name);
    EXPECT_EQ(name, editor.rowTexts());
    std::string saved = value();
    loadValue(saved);
    EXPECT_EQ(name, editor.rowTexts());
    // Saving straight after a load must reproduce the text, or merely opening and saving would
    // alter the entry.
    scheme.save();
    EXPECT_EQ(saved, value());
  }
  // A comma would split the entry: refused with the dialog's message.
  loadValue(cat({kU1, ":A:f"}));
  try {
    scheme.addGroup(kU2, "Sales, EMEA");
    ADD_FAILURE() << "accepted";
  } catch (plat::Exception& e) {
    EXPECT_STREQ("The display name may not contain a comma (\",\").", e.str());
  }
  EXPECT_EQ(cat({kU1, ":A:f"}), value());
  EXPECT_EQ("A", editor.rowTexts());
}

// A UUID needs exactly 32 hex digits in either case. Dashes are optional and need not stand in the
// usual 8-4-4-4-12 places, as the third case shows, but two in a row are refused.
TEST_F(CloudSchemeTest, UuidFormsAcceptedAndRefused) {
  const struct {
    const char* uuid;
    bool accepted;
  } cases[] = {
      {"550e8400e29b41d4a716446655440000", true},
      {"550e8400-e29b-41d4-a716-446655440000", true},
      {"-55-0e-84-00-e2-9b-41-d4-a7-16-44-66-55-44-00-00", true},
      {"550E8400-E29B-41D4-A716-446655440000", true},
      {"550e8400e29b41d4a71644665544000", false},    // 31 digits
      {"550e8400e29b41d4a7164466554400000", false},  // 33
      {"550e8400-e29b-41d4-a716-44665544000g", false},
      {"550e8400--e29b-41d4-a716-446655440000", false},
      {" 550e8400e29b41d4a716446655440000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uuid);
    loadValue("");
    if (c.accepted) {
      scheme.addGroup(c.uuid, "");
      // An empty display name is replaced by the UUID text, so the entry is UUID:UUID:d and not
      // UUID::d.
      EXPECT_EQ(cat({c.uuid, ":", c.uuid, ":d"}), value());  // stored as typed
      EXPECT_EQ(c.uuid, editor.rowTexts());
    } else {
      EXPECT_THROW(scheme.addGroup(c.uuid, "x"), plat::Exception);
      EXPECT_EQ("", value());
      // Nor is such an entry read from a value.
      loadValue(cat({c.uuid, ":x:d"}));
      EXPECT_EQ(sui::PermissionsSchemeEditor::InfoError, editor.infoLevel);
    }
  }
  // The last case left a value that failed to load, and in that state an add does nothing anyway.
  // A good empty value makes sure that the empty UUID is the reason here.
  loadValue("");
  scheme.addGroup("", "nothing");
  EXPECT_EQ("", value());
  EXPECT_TRUE(editor.rows.empty());
}

// Listed UUIDs are compared as text, not as the number they stand for. The same spelling keeps the
// old name B and the letter f and drops "Other"; the spelling in capitals becomes a second entry
// for the same UUID.
TEST_F(CloudSchemeTest, AddingAListedUuidSelectsItAndCapitalsMakeAnotherEntry) {
  loadValue(cat({kU2, ":B:f"}));
  scheme.addGroup(kU2, "Other");
  EXPECT_EQ(cat({kU2, ":B:f"}), value());
  EXPECT_EQ("B", editor.rowTexts());
  EXPECT_EQ(0, editor.selected);
  EXPECT_EQ(1, editor.entriesChangedCalls);
  std::string upper = "550E8400-E29B-41D4-A716-446655440000";
  scheme.addGroup(upper.c_str(), "Upper");
  EXPECT_EQ(2u, editor.rows.size());
  // Searches for the entry, so the test does not depend on which of the two is written first.
  EXPECT_NE(std::string::npos, value().find(upper + ":Upper:d")) << value();
}

TEST_F(CloudSchemeTest, EditsRemovalsAndTheLastRemovalAreSaved) {
  loadValue(cat({kU1, ":A:f,", kU2, ":B:v"}));
  editor.select(1);
  // The pointer leads to the permissions of the selected row, so assigning through it is the edit
  // that save then writes.
  ASSERT_NE(nullptr, editor.edited);
  *editor.edited = ktauth::Permissions("d");
  scheme.save();
  EXPECT_EQ(cat({kU1, ":A:f,", kU2, ":B:d"}), value());
  // Removing writes the parameter by itself and selects the remaining row, which is why the second
  // press needs no new selection.
  scheme.buttonPressed("remove");
  EXPECT_EQ(cat({kU1, ":A:f"}), value());
  EXPECT_EQ(0, editor.selected);
  scheme.buttonPressed("remove");
  EXPECT_EQ("", value());
  // Removing the last entry stores an empty text at preference priority and does not unset the
  // parameter.
  EXPECT_EQ(kPreference, smisc::permissionsParam.getPriority());
  EXPECT_EQ(-1, editor.selected);
}

TEST_F(CloudSchemeTest, PolicyLocksTheButtonsAndThePermissions) {
  loadValue(cat({kU1, ":A:f"}), kPolicy);
  EXPECT_FALSE(editor.enabled("add"));
  editor.select(0);
  EXPECT_FALSE(editor.enabled("remove"));
  EXPECT_TRUE(editor.readOnly);
  scheme.addGroup(kU2, "B");
  scheme.buttonPressed("remove");
  // While the policy is set it hides the preference below it. Only once it is gone does the empty
  // value show that neither the add nor the remove wrote anything.
  smisc::permissionsParam.unsetParam(kPolicy, false);
  EXPECT_EQ("", value());
  loadValue(cat({kU1, ":A:f"}));
  editor.select(0);
  EXPECT_TRUE(editor.enabled("add"));
  EXPECT_TRUE(editor.enabled("remove"));
  EXPECT_FALSE(editor.readOnly);
}
