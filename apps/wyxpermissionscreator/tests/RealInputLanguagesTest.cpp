// The window in each language of the catalogues: the program started under the
// user's LANG shows its labels in that language (the test locales need not be
// installed: the language comes from the variable), and a screenshot of each is kept
// in build/screenshots/ to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LiveProgram.h"
#include "ProgramFixture.h"
#include "loc/Localize.h"
#include "plat/configFile.h"
#include "testing/gui/GuiCapture.h"

namespace wyxtest {
namespace {

const char kWindow[] = "wyxpermissionscreator";

TEST(LanguagesCatalogued, AreTheSixTheWindowIsShownIn) {
  const loc::Localize::Languages& languages = loc::Localize::instance()->getLanguages();
  for (const char* lang : {"de", "en", "es", "fr", "pt", "zh"})
    EXPECT_TRUE(languages.count(plat::String(lang))) << lang;
}

struct Language {
  const char* lang;
  const char* locale;
  // Built with localedef and found through LOCPATH, as on a machine that has it.
  bool installed;
};

// One program, with a fixture of its own, per language.
class RealInputLanguages : public ProgramFixture, public ::testing::WithParamInterface<Language> {};

TEST_P(RealInputLanguages, TheWindowShowsItsLabelsInTheUsersLanguage) {
  const Language& c = GetParam();
  const loc::Translation* label = loc::Localize::instance()->findEntry(c.lang, "edit_permissions");
  ASSERT_NE(nullptr, label);
  Env env = {{"LANG", c.locale}, {"LC_ALL", c.locale}};
  if (c.installed) {
    std::string dir = root() + "/locales";
    makeDirs(dir);
    std::string name(c.locale);
    std::string build = "localedef -i " + name.substr(0, name.find('.')) + " -f UTF-8 " + dir +
                        "/" + name + " >/dev/null 2>&1";
    ASSERT_EQ(0, system(build.c_str())) << build;
    env.push_back({"LOCPATH", dir});
  }
  std::unique_ptr<LiveProgram> p = startWindow({"-Permissions=张三:d,root:f"}, env);
  Layout l = p->layout();
  std::string escaped = plat::escapeConfigValue(label->text).c_str();
  bool shown = false;
  for (const Element& e : l.elements) shown = shown || e["label"] == escaped;
  EXPECT_TRUE(shown) << "the label of the edit field reads \"" << label->text << '"';
  EXPECT_EQ("张三:d,root:f", l.permissions);
  std::string shot = kttest::screenshotPath(std::string("wyxpermissionscreator_") + c.lang +
                                            (c.installed ? "_installed" : ""));
  EXPECT_TRUE(p->screenshot(kWindow, shot));
  EXPECT_TRUE(p->stop());
}

INSTANTIATE_TEST_SUITE_P(
    Catalogued, RealInputLanguages,
    ::testing::Values(Language{"de", "de_DE.UTF-8", false}, Language{"en", "en_US.UTF-8", false},
                      Language{"es", "es_ES.UTF-8", false}, Language{"fr", "fr_FR.UTF-8", false},
                      Language{"pt", "pt_BR.UTF-8", false}, Language{"zh", "zh_CN.UTF-8", false},
                      Language{"zh", "zh_CN.UTF-8", true}),
    [](const ::testing::TestParamInfo<Language>& info) {
      return std::string(info.param.lang) + (info.param.installed ? "_installed" : "");
    });

}  // namespace
}  // namespace wyxtest
