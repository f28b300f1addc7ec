/*
 * Drives the add dialog of the UUID group scheme through fake widgets: a button press opens it,
 * and a click on OK either stores one entry in the permissions parameter or leaves the dialog open
 * with an error line. Scheme and editor work on one global parameter, so each case empties it and
 * sets the scheme again before opening the dialog.
 */
#include "cloudAuth/CloudSsoAddDlg.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/mui/FakePlatform.h"
#include "cloudAuth/PermissionsSchemeCloudSso.h"
#include "mui/MuDialog.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "smisc/PermissionsControl.h"
#include "testing/sui/AddDialogSupport.h"
#include "testing/sui/FakeSchemeEditor.h"
#include "testing/useEnglish.h"

namespace {

const int kPreference = plat::ConfigParameter::PreferencePriority;
const char kUuid[] = "550e8400-e29b-41d4-a716-446655440000";

class CloudAddDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    kttest::useEnglish();
    smisc::permissionsParam.setParam("", kPreference);
    editor.setScheme(&scheme);
  }
  void TearDown() override { smisc::permissionsParam.unsetParam(kPreference, false); }
  mui::MuDialog* open() {
    scheme.buttonPressed("add");
    return scheme.addDialog() ? scheme.addDialog()->getDialog() : nullptr;
  }
  // The cast is unchecked, so name must be that of an edit field.
  FakeEditField* field(mui::MuDialog* d, const char* name) {
    return static_cast<FakeEditField*>(d->find(name));
  }
  std::string value() const { return smisc::permissionsParam.getValue(); }

  void afterEvent() { timers.afterEvent(); }

  // First made, last gone.
  AddDialogTimers timers;
  mui::fake::FakeToolkit toolkit;
  FakeEditField::Hook editHook;
  FakeSchemeEditor editor{plat::Configuration::global()};
  // Takes the address of editor, so it has to be declared after it.
  cloudAuth::PermissionsSchemeCloudSso scheme{&editor, "Permissions"};
};

}  // namespace

TEST_F(CloudAddDialogTest, OkWithAUuidStoresTheGroupAndRefusalsKeepTheDialogOpen) {
  const struct {
    const char* uuid;
    const char* name;
    const char* stored;  // null: refused, the dialog stays open
  } cases[] = {
      {kUuid, "Sales", "550e8400-e29b-41d4-a716-446655440000:Sales:d"},
      {"550E8400E29B41D4A716446655440000", "",
       "550E8400E29B41D4A716446655440000:550E8400E29B41D4A716446655440000:d"},
      {"550e8400-e29b-41d4-a716-44665544000", "x", nullptr},  // 31 digits
      {"not a uuid", "x", nullptr},
      {kUuid, "Sales, EMEA", nullptr},  // a comma would split the entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.uuid) + " / " + c.name);
    smisc::permissionsParam.setParam("", kPreference);
    editor.setScheme(&scheme);
    mui::MuDialog* d = open();
    ASSERT_NE(nullptr, d);
    EXPECT_FALSE(isEnabled(okButton(d)));
    field(d, "groupuuid")->userType(c.uuid);
    field(d, "displayname")->userType(c.name);
    // OK is enabled even for the texts that are refused below, so the UUID and the name are
    // checked on the click and not while typing.
    EXPECT_TRUE(isEnabled(okButton(d)));
    okButton(d)->doAction("click", nullptr);
    if (c.stored) {
      EXPECT_EQ(nullptr, scheme.addDialog());
      EXPECT_EQ(c.stored, value());
    } else {
      ASSERT_NE(nullptr, scheme.addDialog());
      EXPECT_TRUE(d->isShown());
      EXPECT_TRUE(d->find("info")->isShown());
      EXPECT_EQ("", value());
      // With a valid UUID now in the field, the empty value after Cancel shows that closing this
      // way stores nothing.
      field(d, "groupuuid")->userType(kUuid);
      EXPECT_FALSE(d->find("info")->isShown()) << "typing clears the error line";
      cancelButton(d)->doAction("click", nullptr);
      EXPECT_EQ("", value());
    }
    afterEvent();
  }
}
