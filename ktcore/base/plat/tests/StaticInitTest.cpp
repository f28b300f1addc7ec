// The platform base is linked as a whole archive: the static initialisers of
// units that nothing references must still have run before main.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "loc/Localize.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "plat/LogParameter.h"
#include "plat/LogSrc.h"
#include "plat/StringParameter.h"

namespace plat {
namespace {

TEST(StaticInit, ParametersOfUnreferencedUnitsAreRegistered) {
  Configuration* g = Configuration::global();
  for (const char* name : {"ppmm", "TextSizeFactor", "Log", "_BadUtf8Assert"})
    EXPECT_NE(nullptr, g->getParam(name)) << name;
  // The parameter is registered as "Log", so this lookup also shows that names ignore case.
  ConfigParameter* log = g->getParam("log");
  ASSERT_NE(nullptr, log);
  // The cast makes both sides pointers to the same base class, so the comparison is about object
  // identity.
  EXPECT_EQ(log, static_cast<ConfigParameter*>(logParameter()));
  EXPECT_STREQ("plat_param_log", log->getLocDesc());
  EXPECT_STREQ("", log->getValueStr().c_str());
  // Exactly one callback is expected; attaching it a second time would show up here as 2.
  EXPECT_EQ(1u, log->getCallbacks().size());
  ConfigParameter* bad = g->getParam("_BadUtf8Assert");
  EXPECT_TRUE(bad->isAdvanced());
  EXPECT_STREQ("0", bad->getValueStr().c_str());
}

TEST(StaticInit, LogSourcesOfUnreferencedUnitsExist) {
  std::set<std::string> names;
  // The set merges equal names, so a count of 1 below proves that a source exists, not that it is
  // unique.
  for (LogSrc* s = LogSrc::first(); s; s = s->nextSrc()) names.insert(s->getName());
  for (const char* name : {"Assertion", "ConfigParameter", "Configuration", "Threading"})
    EXPECT_EQ(1u, names.count(name)) << name;
}

TEST(StaticInit, PlatCatalogueIsRegistered) {
  loc::Localize* store = loc::Localize::instance();
  // Two different keys are looked up per language, and the failure message names the language
  // whose entry was not found.
  for (const char* lang : {"de", "es", "fr", "en", "pt", "zh"}) {
    EXPECT_NE(nullptr, store->findEntry(lang, "plat_param_log")) << lang;
    EXPECT_NE(nullptr, store->findEntry(lang, "plat_configuration_global_params")) << lang;
  }
}

}  // namespace
}  // namespace plat
