// Check boxes and radio groups on the fake platform: group membership, the group's rule,
// the "click" action, and groups outliving members in any order.
#include <gtest/gtest.h>

#include <string>

#include "testing/mui/FakePlatform.h"
#include "mui/MuCheck.h"

using namespace mui;

namespace {

class Check : public ::testing::Test {
protected:
  // Declared before the dialog because members are destroyed in reverse order: the dialog and its
  // checks go while the toolkit still exists.
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);

  // A null `with` joins no existing check. The result is a bare pointer to a child of the dialog,
  // so it is good only until the check is removed or the dialog goes.
  MuCheck* radio(const char* name, MuCheck* with) {
    return MuCheck::create(dialog.get(), name, name, MuCheck::Radio, with, nullptr);
  }
  // One digit for each check in the order given, so "001" reads as only the third being on.
  std::string values(std::vector<MuCheck*> checks) {
    std::string s;
    for (MuCheck* c : checks) s += c->getValue() ? "1" : "0";
    return s;
  }
};

// Sees the other members already updated when it hears of the change.
class GroupWatcher : public MuObserver {
public:
  explicit GroupWatcher(std::vector<MuCheck*> checks) : checks_(checks) {}
  void valueChanged(MuElement* source) override {
    sources.push_back(source);
    // Appends rather than replaces: three checks add three digits for each notification, so a
    // total of "001" also shows that just one arrived.
    for (MuCheck* c : checks_) seen += c->getValue() ? "1" : "0";
  }
  std::vector<MuElement*> sources;
  std::string seen;

private:
  std::vector<MuCheck*> checks_;
};

TEST_F(Check, TheGroupKeepsExactlyTheLastChangedMemberOn) {
  MuCheck* a = radio("a", nullptr);
  MuCheck* b = radio("b", a);
  MuCheck* c = radio("c", a);
  GroupWatcher watcher({a, b, c});
  dialog->addObserver(&watcher, true);
  EXPECT_EQ(a->getGroup(), c->getGroup());

  // A change made by the program is silent. The watcher is already listening, yet only the user's
  // click on c below ends up in its records.
  a->setValue(true);
  static_cast<fake::FakeCheck*>(c)->userClick();
  EXPECT_EQ("001", values({a, b, c}));
  EXPECT_EQ("001", watcher.seen);
  ASSERT_EQ(1u, watcher.sources.size());
  EXPECT_EQ(c, watcher.sources[0]);

  // Reporting itself off through the action, a member is switched on again.
  EXPECT_TRUE(c->doAction("click", "0"));
  // c was already the member that was on. Told it is now off, the group turns it back on instead
  // of leaving nobody on.
  EXPECT_EQ("001", values({a, b, c}));
  EXPECT_TRUE(b->doAction("click", "1"));
  EXPECT_EQ("010", values({a, b, c}));
  // The watcher is a local and dies before the fixture's dialog, so it is taken off the dialog
  // first.
  dialog->addObserver(&watcher, false);
}

TEST_F(Check, ARadioJoiningACheckBoxOrNothingStaysAlone) {
  MuCheck* box = MuCheck::create(dialog.get(), "box", "Box", MuCheck::Normal, nullptr, nullptr);
  // The check passed as `with` is of type Normal, so no group is formed and neither side gets one.
  MuCheck* lone = radio("lone", box);
  MuCheck* other = radio("other", nullptr);
  EXPECT_EQ(nullptr, box->getGroup());
  EXPECT_EQ(nullptr, lone->getGroup());
  lone->setValue(true);
  static_cast<fake::FakeCheck*>(other)->userClick();
  // Both radios being on at once is what a shared group would forbid.
  EXPECT_EQ("11", values({lone, other}));
}

TEST_F(Check, ClickActionNeedsAnArgumentAndAShownEnabledCheck) {
  MuCheck* box = MuCheck::create(dialog.get(), "box", "Box", MuCheck::Normal, nullptr, nullptr);
  fake::EventLog events;
  box->addObserver(&events, true);
  struct Case {
    const char* arg;
    void (*prepare)(MuCheck*);
    bool done;
  } cases[] = {
      {"1", [](MuCheck* c) { c->setShown(false); }, false},
      {"1", [](MuCheck* c) { c->getParent()->setShown(false); }, false},
      {"1", [](MuCheck* c) { c->setEnabled(false); }, false},
      {"1", [](MuCheck* c) { c->setLocked(true); }, false},
      {nullptr, [](MuCheck*) {}, false},
      {"1", [](MuCheck*) {}, true},
  };
  for (const Case& c : cases) {
    // Each row leaves its state behind, so everything is put back first. Otherwise the dialog
    // hidden by the second row would make the later rows refuse for the wrong reason. The log is
    // cleared last so that it holds only what the action sends.
    box->setShown(true);
    box->getParent()->setShown(true);
    box->setEnabled(true);
    box->setLocked(false);
    box->setValue(false);
    events.clear();
    c.prepare(box);
    EXPECT_EQ(c.done, box->doAction("click", c.arg));
    EXPECT_EQ(c.done, box->getValue());
    EXPECT_EQ(c.done ? 1u : 0u, events.entries().size());
  }
  // Depends on the accepted click being the last row: the box is still on here, hence "value 1".
  std::string d = box->describe().buf;
  EXPECT_NE(std::string::npos, d.find("element Check\ntype Normal\nvalue 1\nindeterminate 0\n"))
      << d;
}

TEST_F(Check, MembersMayGoInAnyOrder) {
  int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}};
  for (auto& order : orders) {
    MuCheck* checks[3];
    // Each check joins through the one before it, so c enters the group by way of b and not
    // directly through a.
    checks[0] = radio("a", nullptr);
    checks[1] = radio("b", checks[0]);
    checks[2] = radio("c", checks[1]);
    for (int i : order) {
      MuCheck* going = checks[i];
      dialog->remove(going);
      // Blanks the removed check so that the loop below clicks survivors only. With order {2, 1,
      // 0}, a and b are clicked once c is gone, then a alone, then none. Each click makes the
      // group update its remaining members, which would touch a removed one if it were still
      // listed.
      for (MuCheck*& c : checks)
        if (c == going) c = nullptr;
      for (MuCheck* c : checks)
        if (c) c->doAction("click", "1");
    }
  }
}

}  // namespace
