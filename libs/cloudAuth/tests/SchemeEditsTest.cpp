// Both schemes under the real permissions editor: what the user's edits write
// reads back as the same entries, and a value that loads can be edited.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/mui/FakePlatform.h"
#include "cloudAuth/PermissionsSchemeCloudSso.h"
#include "mui/MuCheck.h"
#include "mui/MuChoice.h"
#include "mui/MuList.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "smisc/PermissionsControl.h"
#include "smisc/PermissionsSchemeSystemAuth.h"
#include "sui/PermissionPresets.h"
#include "testing/sui/EditorPanel.h"
#include "testing/sysauth/TableResolver.h"
#include "testing/PermissionLetters.h"

using mui::fake::FakeCheck;
using mui::fake::FakeChoice;
using mui::fake::FakeList;
using sui::PermissionPresets;

namespace {

const int kPreference = plat::ConfigParameter::PreferencePriority;
const char kU1[] = "11111111-2222-3333-4444-555555555555";
const char kU2[] = "550e8400-e29b-41d4-a716-446655440000";

enum SchemeKind { System, Cloud };

class SchemeEditsTest : public SystemLetters {
protected:
  void SetUp() override {
    SystemLetters::SetUp();
    sysauth::SecurityPrincipal::resolver = &resolver;
    panel.reset(new EditorPanel(plat::Configuration::global()));
    system = new smisc::PermissionsSchemeSystemAuth(panel.get());
    cloud = new cloudAuth::PermissionsSchemeCloudSso(panel.get(), "Permissions");
    panel->registerScheme("System", system);
    panel->registerScheme("CloudSso", cloud);
  }
  void TearDown() override {
    panel.reset();
    sysauth::SecurityPrincipal::resolver = nullptr;
    smisc::permissionsParam.unsetParam(kPreference, false);
    SystemLetters::TearDown();
  }

  sui::PrincipalListScheme* scheme(SchemeKind kind) {
    return kind == System ? static_cast<sui::PrincipalListScheme*>(system)
                          : static_cast<sui::PrincipalListScheme*>(cloud);
  }
  void load(SchemeKind kind, const std::string& value) {
    smisc::permissionsParam.setParam(value.c_str(), kPreference);
    panel->setScheme(scheme(kind));
  }
  std::string value() const { return smisc::permissionsParam.getValue(); }
  FakeList* list() { return static_cast<FakeList*>(panel->list()); }
  FakeChoice* choice() { return static_cast<FakeChoice*>(panel->choice()); }
  FakeCheck* box(char letter, bool deny) {
    std::string path = std::string(1, letter) + (deny ? ".deny.check" : ".allow.check");
    return static_cast<FakeCheck*>(panel->permcustom()->find(path.c_str()));
  }
  // Entries offer no "No access": the items start with view-only.
  void pick(int id) { choice()->userPick(id - PermissionPresets::ViewOnly); }
  bool refusalShown() { return panel->layout->find("info")->isShown(); }
  void clickRemove() { panel->split()->find("buttons.remove")->doAction("click", nullptr); }

  // Each row's text, icon and letter states, as the list shows them.
  std::string entries(SchemeKind kind) {
    std::string out;
    for (int i = 0; i < list()->getRowCount(); i++) {
      bool readOnly = false, enabled = true, flag = false;
      ktauth::Permissions* p = scheme(kind)->getPermissions(i, &readOnly, &enabled, &flag);
      out += std::string(list()->getCell(i, 1)) + "/" + list()->getCell(i, 0) + "=";
      for (char c = 'a'; c <= 'z'; c++) out += char('0' + p->state(c));
      out += ";";
    }
    return out;
  }
  // "Refresh Parameter" as the scheme sees it.
  bool saved(SchemeKind kind) {
    try {
      scheme(kind)->save();
      return true;
    } catch (plat::Exception&) {
      return false;
    }
  }
  // What the stored value reads back as, for comparing with entries().
  std::string reloaded(SchemeKind kind) {
    load(kind, value());
    return entries(kind);
  }

  // One entry's letters edited as a user does, then read back.
  void expectEditReadsBack(SchemeKind kind, const std::string& value, int row,
                           const std::string& clicks, const char* stored) {
    SCOPED_TRACE(value + " " + clicks);
    load(kind, value);
    list()->userSelect(row);
    pick(PermissionPresets::Custom);
    for (size_t i = 0; i + 1 < clicks.size(); i += 2)
      box(clicks[i + 1], clicks[i] == '!')->userClick();
    EXPECT_FALSE(refusalShown());
    EXPECT_EQ(stored, this->value());
    std::string edited = entries(kind);
    EXPECT_EQ(edited, reloaded(kind));
    EXPECT_EQ(stored, this->value()) << "and is written back the same";
    list()->userSelect(row);
    EXPECT_EQ(PermissionPresets::Custom, choice()->getSelected());
  }

  mui::fake::FakeToolkit toolkit;
  TableResolver resolver;
  std::unique_ptr<EditorPanel> panel;
  smisc::PermissionsSchemeSystemAuth* system = nullptr;
  cloudAuth::PermissionsSchemeCloudSso* cloud = nullptr;
};

std::string cat(std::initializer_list<std::string> parts) {
  std::string s;
  for (const std::string& p : parts) s += p;
  return s;
}

}  // namespace

// The letters of the two cases start as "s"; "+x" ticks x's allow box (here:
// unticks it), "!x" ticks or unticks its deny box.
TEST_F(SchemeEditsTest, NothingAllowedReadsBackAsNothingAllowed) {
  const std::string allDenied = "!c!h!k!l!p!q!r!s!t!w!z";
  const struct {
    SchemeKind kind;
    std::string value;
    std::string clicks;
    std::string stored;
    int row = 0;
  } cases[] = {
      {Cloud, cat({kU2, ":Sales:s"}), "+s", cat({kU2, ":Sales:0"})},
      {Cloud, cat({kU2, ":Sales:s"}), "+s" + allDenied, cat({kU2, ":Sales:!chklpqrstwz"})},
      {Cloud, cat({kU2, ":Sales:s"}), "+s!q", cat({kU2, ":Sales:!q"})},
      {Cloud, cat({kU2, ":Sales:s"}), "!s!s", cat({kU2, ":Sales:0"})},  // denied, then neither
      {Cloud, cat({kU1, ":A:f,", kU2, "::s"}), "+s", cat({kU1, ":A:f,", kU2, "::0"}), 1},
      {System, "alice:s", "+s", "alice:0"},
      {System, "alice:s", "+s" + allDenied, "alice:!chklpqrstwz"},
      {System, "alice:s", "+s!q", "alice:!q"},
      {System, "alice:s,%staff:v", "+s", "alice:0,%staff:v"},
  };
  for (const auto& c : cases)
    expectEditReadsBack(c.kind, c.value, c.row, c.clicks, c.stored.c_str());
}

// The forms written by hand: an empty field means "d" in the cloud form and
// nothing in the system form; "0" means nothing in both.
TEST_F(SchemeEditsTest, EmptyLettersWrittenByHandKeepTheirMeaning) {
  const struct {
    SchemeKind kind;
    std::string value;
    int item;
    std::string saved;
  } cases[] = {
      {Cloud, cat({kU2, ":Sales:"}), PermissionPresets::Normal, cat({kU2, ":Sales:d"})},
      {Cloud, cat({kU2, ":"}), PermissionPresets::Normal, cat({kU2, "::d"})},
      {Cloud, cat({kU2, ":Sales:0"}), PermissionPresets::Custom, cat({kU2, ":Sales:0"})},
      {System, "alice:", PermissionPresets::Custom, "alice:"},
      {System, "alice", PermissionPresets::Custom, "alice:"},
      {System, "alice:0", PermissionPresets::Custom, "alice:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    load(c.kind, c.value);
    list()->userSelect(0);
    EXPECT_EQ(c.item, choice()->getSelected());
    bool empty = c.item == PermissionPresets::Custom;
    if (empty) {
      for (char l : registeredLetters()) EXPECT_FALSE(box(l, false)->getValue()) << l;
    }
    ASSERT_TRUE(panel->saveScheme());
    EXPECT_EQ(c.saved, value());
    if (!empty) continue;
    // Choosing custom for an empty set writes it so that it reads back empty.
    pick(PermissionPresets::Custom);
    std::string stored = value();
    EXPECT_EQ(stored.substr(0, stored.size() - 1), c.saved.substr(0, c.saved.rfind(':') + 1));
    EXPECT_EQ('0', stored.back()) << stored;
    EXPECT_EQ(entries(c.kind), reloaded(c.kind));
  }
}

// A value that cannot be written back is refused at load: loaded, it would
// refuse every edit. Among them strings that the random search below found.
TEST_F(SchemeEditsTest, AValueThatCannotBeWrittenBackIsRefusedAtLoad) {
  const char* const cases[] = {
      ", bob:f",
      ", bob",
      ",\tbob:f",
      ",, ",
      ", %Q:!q",
      " :v",
      ",\tx:0",
      ", :, %alice",
      ",\t%staff:0, :s!c",
      ", , alice:!q, ",
  };
  for (const char* bad : cases) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(system->canRead(bad));
    load(System, bad);
    EXPECT_EQ(0, list()->getRowCount());
    EXPECT_TRUE(refusalShown());
    EXPECT_TRUE(system->isReadOnly());
    clickRemove();
    EXPECT_TRUE(panel->saveScheme());  // "Refresh Parameter": writes nothing
    EXPECT_EQ(bad, value());
  }
}

// A removal that would leave only names that cannot stand first changes
// nothing and says why; the last two values were found by the search below.
TEST_F(SchemeEditsTest, ARemovalThatCannotBeWrittenChangesNothingAndSaysWhy) {
  const struct {
    const char* value;
    const char* removed;  // the row's text
  } cases[] = {{"alice:f, bob:d", "alice"}, {"Q:0, staff:0", "Q"}, {"\tx:v,,alice:d", "alice"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    load(System, c.value);
    ASSERT_EQ(2, list()->getRowCount());
    int row = strcmp(list()->getCell(0, 1), c.removed) == 0 ? 0 : 1;
    ASSERT_STREQ(c.removed, list()->getCell(row, 1));
    list()->userSelect(row);
    clickRemove();
    EXPECT_EQ(c.value, value());
    EXPECT_EQ(2, list()->getRowCount());
    EXPECT_EQ(row, list()->getSelected());
    EXPECT_TRUE(refusalShown());
    plat::DString shown = panel->layout->find("info.split.textLayout.text")->describe();
    EXPECT_NE(nullptr, strstr(shown.c_str(), "cannot be written")) << shown.c_str();
  }
  // The next change that can be saved takes the message away.
  load(System, "alice:f, bob:d");
  list()->userSelect(1);
  clickRemove();
  ASSERT_TRUE(refusalShown());
  pick(PermissionPresets::ViewOnly);
  EXPECT_EQ("alice:v, bob:d", value());
  EXPECT_FALSE(refusalShown());
  list()->userSelect(0);
  clickRemove();
  EXPECT_EQ("alice:v", value());
}

// Random values of both forms through load, edit and save. Whatever loads can
// be edited and saved, and what is saved reads back as what was shown.
TEST_F(SchemeEditsTest, RandomValuesThatLoadCanBeEditedAndReadBack) {
  const std::vector<std::string> names = {"alice", "bob", " bob", "\tx", "*", "",
                                          "staff", "a:b", "%x",   " ",   "Q"};
  const std::vector<std::string> letters = {"f", "d", "v", "0", "", "!q", "s!c", "-s", "Q", "+f"};
  const std::vector<std::string> uuids = {kU1, kU2, kU2, "alice", ""};
  const std::vector<std::string> separators = {",", ",", ",", ", ", ",,", ",\t"};
#ifdef __SANITIZE_ADDRESS__
  const int kValues = 100;  // each value costs some hundred times more there
#else
  const int kValues = 1500;
#endif
  const int kMaxEntries = 4;
  std::mt19937 random(30);
  auto any = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  std::vector<std::string> failures;
  for (SchemeKind kind : {System, Cloud}) {
    int loaded = 0;
    for (int n = 0; n < kValues; n++) {
      std::string v = random() % 4 ? "" : any(separators);
      for (int e = 0, count = 1 + int(random() % kMaxEntries); e < count; e++) {
        if (e) v += any(separators);
        if (kind == System)
          v += (random() % 3 ? "" : "%") + any(names) + (random() % 4 ? ":" + any(letters) : "");
        else
          v += any(uuids) + (random() % 3 ? ":" + any(names) : "") + ":" + any(letters);
      }
      auto fail = [&](const std::string& why) { failures.push_back("\"" + v + "\": " + why); };
      try {
        load(kind, v);
        if (!scheme(kind)->canRead(v.c_str())) {
          if (list()->getRowCount() != 0) fail("refused but shown");
          clickRemove();
          saved(kind);
          if (value() != v) fail("refused but overwritten");
          continue;
        }
        loaded++;
        std::string shown = entries(kind);
        if (!saved(kind) || reloaded(kind) != shown) {
          fail("does not save as loaded");
          continue;
        }
        int rows = list()->getRowCount();
        if (rows == 0) continue;
        int row = int(random() % rows);
        list()->userSelect(row);
        pick(PermissionPresets::Custom);
        const std::string registered = registeredLetters();
        if (random() % 3 == 0) {  // nothing allowed, then maybe some denied
          for (char l : registered)
            if (box(l, false)->getValue()) box(l, false)->userClick();
        }
        for (int i = 0, clicks = int(random() % 6); i < clicks; i++) {
          box(registered[random() % registered.size()], random() % 2)->userClick();
        }
        shown = entries(kind);
        if (refusalShown() || reloaded(kind) != shown) {
          fail("an edit does not read back: " + value());
          continue;
        }
        list()->userSelect(row);
        clickRemove();
        shown = entries(kind);
        if (list()->getRowCount() != rows - 1 && !refusalShown()) fail("removal silently lost");
        if (reloaded(kind) != shown) fail("a removal does not read back: " + value());
      } catch (plat::Exception& e) {
        fail(std::string("threw ") + e.str());
      }
    }
    EXPECT_GT(loaded, kValues / 10) << "the search must reach values that load";
  }
  std::string listed;
  for (size_t i = 0; i < failures.size() && i < 30; i++) listed += failures[i] + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " values:\n" << listed;
}
