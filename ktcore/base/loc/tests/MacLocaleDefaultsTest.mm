#include <gtest/gtest.h>

#import <Foundation/Foundation.h>

#include "loc/systemLocale.h"
#include "platform/ScopedPool.h"

namespace {

NSDictionary* argumentDomain() {
  return [[NSUserDefaults standardUserDefaults] volatileDomainForName:NSArgumentDomain];
}

TEST(MacLocaleDefaults, PublishesTheLocaleAndTheNamesWithATerritory) {
  ScopedPool pool;
  std::vector<plat::String> list = {plat::String("de_DE"), plat::String("en_US"),
                                    plat::String("de")};
  loc::setMacLocaleDefaults(list);
  NSDictionary* domain = argumentDomain();
  EXPECT_TRUE([[domain objectForKey:@"AppleLocale"] isEqual:@"de_DE"]);
  NSArray* languages = [domain objectForKey:@"AppleLanguages"];
  ASSERT_EQ(2u, [languages count]);
  EXPECT_TRUE([[languages objectAtIndex:0] isEqual:@"de_DE"]);
  EXPECT_TRUE([[languages objectAtIndex:1] isEqual:@"en_US"]);
  EXPECT_TRUE(
      [[[NSUserDefaults standardUserDefaults] stringForKey:@"AppleLocale"] isEqual:@"de_DE"]);

  // Publishing again replaces the domain; an empty list leaves it alone.
  std::vector<plat::String> french = {plat::String("fr_FR")};
  loc::setMacLocaleDefaults(french);
  EXPECT_TRUE([[argumentDomain() objectForKey:@"AppleLocale"] isEqual:@"fr_FR"]);
  // Looked up through the defaults at once: no stale value from before.
  EXPECT_TRUE(
      [[[NSUserDefaults standardUserDefaults] stringForKey:@"AppleLocale"] isEqual:@"fr_FR"]);
  loc::setMacLocaleDefaults(std::vector<plat::String>());
  EXPECT_TRUE([[argumentDomain() objectForKey:@"AppleLocale"] isEqual:@"fr_FR"]);
}

}  // namespace
