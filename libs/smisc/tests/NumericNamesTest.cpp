// Only a name made wholly of decimal digits names an account by its number; a
// blank or sign in front makes it a name like any other.
#include "smisc/NameResolverSystemAuth.h"

#include <string>

#include <gtest/gtest.h>

TEST(NumericNamesTest, OnlyDigitsNameAUserByNumber) {
  smisc::NameResolverSystemAuth resolver;
  for (const char* name : {" 0", "+0", "\t0", "0 "}) {
    std::string shown = resolver.displayName(name, nullptr, false).c_str();
    EXPECT_EQ(std::string::npos, shown.find("=root")) << '"' << name << "\" shown as " << shown;
    EXPECT_STREQ(name, resolver.canonicalName(name, false).c_str()) << '"' << name << '"';
  }
  EXPECT_STREQ("root", resolver.canonicalName("0", false).c_str());
}
