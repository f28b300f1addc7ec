#include "sysauth/SecurityPrincipal.h"

#include <gtest/gtest.h>

using sysauth::SecurityPrincipal;

// A null id is a failed internal check named "id".
TEST(EntryChecksDeathTest, NullIdIsFatal) {
  EXPECT_DEATH(SecurityPrincipal(nullptr, ktauth::Permissions("s"), false, nullptr), "Assertion 'id' failed");
}
