// The permission string reaches the server as the value of a configuration
// parameter, usually through a configuration file. A list the program writes
// must survive being stored there (escaped, then read back) as the same list,
// or be refused when it is written.
#include "sysauth/SecurityPrincipalList.h"

#include <string>

#include <gtest/gtest.h>

#include "plat/configFile.h"

using sysauth::SecurityPrincipal;
using sysauth::SecurityPrincipalList;

TEST(ConfigValueTest, WrittenListsSurviveAConfigurationFile) {
  for (const char* name : {" bob", "\tbob", "bob ", "a b", "back\\slash", "new\nline"}) {
    SecurityPrincipalList list;
    list.insertSorted(new SecurityPrincipal("alice", ktauth::Permissions("d"), false, nullptr));
    list.insertSorted(new SecurityPrincipal(name, ktauth::Permissions("s"), false, nullptr));
    plat::String written;
    try {
      written = list.write();
    } catch (SecurityPrincipal::UnwritableName&) {
      continue;  // refused: nothing misleading was written
    }
    plat::String stored = plat::escapeConfigValue(written.c_str());
    plat::unescapeConfigValue(stored.buf);
    SecurityPrincipalList back;
    back.parse(stored.c_str());
    EXPECT_NE(-1, back.find(name, false))
        << '"' << name << "\" written as \"" << written.c_str() << "\" reads back from a file as \""
        << stored.c_str() << '"';
  }
}
