/*
 * Checks how a PermissionsControl turns the global "permissions" parameter into text: the preset
 * entries alone or, in raw mode, the whole value, with parse errors thrown to the caller and
 * changes told to a listener. The cases write the one process-wide parameter through
 * Configuration::set at preference priority. The fixture unsets that priority after each case, so
 * that the next one starts from the empty default again.
 */
#include "smisc/PermissionsControl.h"

#include <gtest/gtest.h>

#include "ktauth/Permissions.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"

namespace {

class CountingListener : public smisc::PermissionsControl::Listener {
public:
  int calls = 0;
  void permissionsChanged() override { calls++; }
};

const int kPreference = plat::ConfigParameter::PreferencePriority;

class PermissionsControlTest : public ::testing::Test {
protected:
  void TearDown() override { smisc::permissionsParam.unsetParam(kPreference, false); }
};

}  // namespace

TEST_F(PermissionsControlTest, ParameterIsRegisteredEmpty) {
  plat::StringParameter* p = plat::Configuration::global()->getStringParam("permissions");
  // The addresses are compared: the look-up by name must find the very object that smisc exports,
  // not a second parameter of that name.
  ASSERT_EQ(&smisc::permissionsParam, p);
  EXPECT_STREQ("", p->getValue());
  EXPECT_EQ(0, p->getPriority());
  EXPECT_FALSE(p->hasFlag("noPolicy"));
}

TEST_F(PermissionsControlTest, HandsOutPresetEntriesOrTheRawValue) {
  smisc::PermissionsControl control;
  ASSERT_TRUE(plat::Configuration::global()->set("Permissions", "alice:sk,%staff:d", kPreference));
  // "sk" is no preset, so alice's entry is dropped together with its comma; "d" is one and stays.
  EXPECT_STREQ("%staff:d", control.getPermissions().c_str());
  control.setRaw(true);
  EXPECT_STREQ("alice:sk,%staff:d", control.getPermissions().c_str());
}

TEST_F(PermissionsControlTest, EmptyAndAllCustomValuesGiveTheEmptyText) {
  smisc::PermissionsControl control;
  EXPECT_STREQ("", control.getPermissions().c_str());
  plat::Configuration::global()->set("Permissions", "alice:sk,%staff:!d", kPreference);
  EXPECT_STREQ("", control.getPermissions().c_str());
}

TEST_F(PermissionsControlTest, ParseErrorsReachTheCaller) {
  smisc::PermissionsControl control;
  plat::Configuration::global()->set("Permissions", "alice:s:k", kPreference);
  EXPECT_THROW(control.getPermissions(), ktauth::Permissions::ParseException);
}

TEST_F(PermissionsControlTest, TellsItsListenerOfChanges) {
  CountingListener listener;
  {
    smisc::PermissionsControl control;
    control.setListener(&listener);
    plat::Configuration::global()->set("Permissions", "bob:v", kPreference);
    EXPECT_EQ(1, listener.calls);
    control.setRaw(true);
    // Switching to raw counts as a change although the parameter stays the same: one call for the
    // set, one for the switch.
    EXPECT_EQ(2, listener.calls);
  }
  // The control is gone here but its listener is not; a count still at 2 shows that the control
  // stopped listening when it was destroyed.
  plat::Configuration::global()->set("Permissions", "bob:f", kPreference);
  EXPECT_EQ(2, listener.calls);
}

TEST_F(PermissionsControlTest, ABlankAfterACommaIsHandedOutUnchanged) {
  smisc::PermissionsControl control;
  plat::Configuration::global()->set("Permissions", "alice:d, bob:d", kPreference);
  EXPECT_STREQ("alice:d, bob:d", control.getPermissions().c_str());
  // Left alone once the custom entry before it is dropped: the text stays in memory.
  plat::Configuration::global()->set("Permissions", "alice:sk, bob:d", kPreference);
  EXPECT_STREQ(" bob:d", control.getPermissions().c_str());
}
