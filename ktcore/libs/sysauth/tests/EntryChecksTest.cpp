#include "sysauth/SecurityPrincipal.h"

#include <gtest/gtest.h>

#include "sysauth/SecurityPrincipalList.h"

using sysauth::SecurityPrincipal;
using sysauth::SecurityPrincipalList;

// A null id is a failed internal check named "id".
TEST(EntryChecksDeathTest, NullIdIsFatal) {
  EXPECT_DEATH(SecurityPrincipal(nullptr, ktauth::Permissions("s"), false, nullptr),
               "Assertion 'id' failed");
}

// An entry made without arguments has no id until it is read; handing one to a
// list, or looking a null id up, is a failed check rather than a null dereference.
TEST(EntryChecksDeathTest, EntryWithoutIdIsRefusedByTheList) {
  SecurityPrincipalList list;
  list.parse("alice:s,%staff:d");
  EXPECT_DEATH(list.insertSorted(new SecurityPrincipal), "Assertion '");
  EXPECT_DEATH(list.insertSorted(nullptr), "Assertion '");
  EXPECT_DEATH(list.find(nullptr, false), "Assertion '");
}
