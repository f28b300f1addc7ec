/*
 * Drives the dialog that adds a user or group to the system permissions list, on a fake toolkit,
 * and checks what ends up in the permissions parameter. Each case starts from "bob:f"; open
 * presses the scheme's "add" button, and the fake widgets then take typing and clicks as a user
 * would give them. A dialog that was closed or replaced goes when afterEvent runs, so the cases
 * call it once they are done with one.
 */
#include "smisc/SystemAuthAddDlg.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "testing/mui/FakePlatform.h"
#include "mui/MuChoice.h"
#include "mui/MuDialog.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "smisc/PermissionsControl.h"
#include "smisc/PermissionsSchemeSystemAuth.h"
#include "testing/sui/AddDialogSupport.h"
#include "testing/sui/FakeSchemeEditor.h"
#include "testing/sysauth/TableResolver.h"
#include "testing/useEnglish.h"

using mui::fake::FakeChoice;

namespace {

const int kPreference = plat::ConfigParameter::PreferencePriority;

class UpperCaseResolver : public TableResolver {
public:
  // The account database knows "ALICE" as "alice".
  plat::String canonicalName(const char* name, bool) override {
    return plat::String(strcmp(name, "ALICE") == 0 ? "alice" : name);
  }
};

class AddDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    kttest::useEnglish();
    sysauth::SecurityPrincipal::resolver = &resolver;
    smisc::permissionsParam.setParam("bob:f", kPreference);
    editor.setScheme(&scheme);
  }
  void TearDown() override {
    // The resolver is a global bare pointer to a member of this fixture, so it is cleared before
    // that member goes.
    sysauth::SecurityPrincipal::resolver = nullptr;
    smisc::permissionsParam.unsetParam(kPreference, false);
  }
  // Gives null when the button left the scheme without a dialog. The dialog belongs to the scheme:
  // its pointer is of no use once it has closed and afterEvent has run.
  mui::MuDialog* open() {
    scheme.buttonPressed("add");
    return scheme.addDialog() ? scheme.addDialog()->getDialog() : nullptr;
  }
  FakeEditField* name(mui::MuDialog* d) { return static_cast<FakeEditField*>(d->find("name")); }
  std::string value() const { return smisc::permissionsParam.getValue(); }

  void afterEvent() { timers.afterEvent(); }

  // First made, last gone.
  AddDialogTimers timers;
  mui::fake::FakeToolkit toolkit;
  FakeEditField::Hook editHook;
  UpperCaseResolver resolver;
  FakeSchemeEditor editor{plat::Configuration::global()};
  smisc::PermissionsSchemeSystemAuth scheme{&editor};
};

}  // namespace

TEST_F(AddDialogTest, OkStoresTheDatabasesSpellingWithNormalPermissions) {
  const struct {
    const char* typed;
    int type;
    const char* stored;
  } cases[] = {
      {"ALICE", smisc::SystemAuthAddDlg::User, "alice:d,bob:f"},
      {"staff", smisc::SystemAuthAddDlg::Group, "bob:f,%staff:d"},
      {"bob", smisc::SystemAuthAddDlg::User, "bob:f"},  // listed already: selected, nothing added
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The round before may have stored another entry, so the value is put back and loaded again.
    smisc::permissionsParam.setParam("bob:f", kPreference);
    editor.setScheme(&scheme);
    // One OK must tell the editor exactly once, also for "bob", where an entry is selected and
    // none is added.
    int told = editor.entriesChangedCalls;
    mui::MuDialog* d = open();
    ASSERT_NE(nullptr, d);
    EXPECT_TRUE(d->isShown());
    EXPECT_FALSE(isEnabled(okButton(d))) << "OK waits for a name";
    static_cast<FakeChoice*>(d->find("type"))->select(c.type);
    name(d)->userType(c.typed);
    EXPECT_TRUE(isEnabled(okButton(d)));
    okButton(d)->doAction("click", nullptr);
    EXPECT_EQ(nullptr, scheme.addDialog()) << "the closed dialog is let go";
    // Users are written before groups, so alice goes in front of bob and %staff behind him.
    EXPECT_EQ(c.stored, value());
    EXPECT_EQ(told + 1, editor.entriesChangedCalls);
    afterEvent();
  }
}

TEST_F(AddDialogTest, ANameTheStringCannotHoldIsRefusedInTheOpenDialog) {
  for (const char* typed : {"x:", "a,b", " carol"}) {
    SCOPED_TRACE(typed);
    mui::MuDialog* d = open();
    name(d)->userType(typed);
    okButton(d)->doAction("click", nullptr);
    ASSERT_EQ(d, scheme.addDialog() ? scheme.addDialog()->getDialog() : nullptr)
        << "the dialog stays open";
    EXPECT_TRUE(d->isShown());
    mui::MuElement* info = d->find("info");
    ASSERT_NE(nullptr, info);
    EXPECT_TRUE(info->isShown()) << "the refusal is shown in the dialog";
    EXPECT_EQ("bob:f", value());
    // The string can hold "carol", so the Cancel below drops a name that OK would have added.
    name(d)->userType("carol");
    EXPECT_FALSE(info->isShown()) << "typing clears the refusal";
    cancelButton(d)->doAction("click", nullptr);
    EXPECT_EQ("bob:f", value()) << "Cancel adds nothing";
    afterEvent();
  }
}

TEST_F(AddDialogTest, BlanksCountAsANameAndASecondAddReplacesTheOpenDialog) {
  mui::MuDialog* first = open();
  // Only an empty field disables OK; whether the string can hold the name is checked when OK is
  // pressed.
  name(first)->userType("  ");
  EXPECT_TRUE(isEnabled(okButton(first)));
  name(first)->userType("");
  EXPECT_FALSE(isEnabled(okButton(first)));
  mui::MuDialog* second = open();
  EXPECT_NE(first, second);
  afterEvent();  // the first one goes now, the second one stays
  ASSERT_NE(nullptr, scheme.addDialog());
  // The second dialog must still work after the first one's deletion, down to storing its entry.
  name(second)->userType("carol");
  okButton(second)->doAction("click", nullptr);
  EXPECT_EQ("bob:f,carol:d", value());
  afterEvent();
}
