/*
 * Drives the permissions editor with simulated user actions on fake controls, against a scheme
 * held in memory. A test adds entries to the scheme, and load() hands the scheme to the panel,
 * whose list the scheme then fills. Actions on the list, the choice and the boxes edit the
 * scheme's own sets through the pointers it gives out, and end in save(), whose text the tests
 * compare. Entries have to be added before load(), because rows are inserted only there.
 */
#include "sui/PermissionsEditor.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/mui/FakePlatform.h"
#include "mui/MuCheck.h"
#include "mui/MuChoice.h"
#include "mui/MuDialog.h"
#include "mui/MuLayout.h"
#include "mui/MuList.h"
#include "mui/MuStatic.h"
#include "plat/Exception.h"
#include "sui/PermissionPresets.h"
#include "testing/sui/EditorPanel.h"
#include "testing/PermissionLetters.h"

using mui::fake::FakeCheck;
using mui::fake::FakeChoice;
using mui::fake::FakeList;
using sui::PermissionPresets;

namespace {

// Entries of letters only; what save writes is their texts joined by ",".
class ListScheme : public sui::PermissionsScheme {
public:
  explicit ListScheme(sui::PermissionsSchemeEditor* editor) : editor_(editor) {}
  // Rows are inserted in the order of entries, so a row's index is also its index in names and
  // entries.
  void load() override {
    for (size_t i = 0; i < entries.size(); i++)
      editor_->insertEntry(int(i), names[i].c_str(), "user");
    editor_->addButton("add", "&Add...", "Add one");
    editor_->addButton("remove", "&Remove", nullptr);
    editor_->select(-1);
  }
  // Hands out a pointer into entries, so an edit changes the scheme's set in place; adding or
  // erasing entries can leave such a pointer stale. An index of -1 makes at() throw.
  ktauth::Permissions* getPermissions(int index, bool* readOnly, bool*, bool* flag) override {
    *readOnly = locked;
    *flag = true;
    return &entries.at(size_t(index));
  }
  // Throws before it touches written or saves, so a refused save leaves the last good text and
  // count. Entries "d" and "v" would be written as "d,v".
  void save() override {
    if (refusal) throw plat::Exception(refusal);
    written.clear();
    for (size_t i = 0; i < entries.size(); i++)
      written += (i ? "," : "") + std::string(entries[i].toString());
    saves++;
  }
  void selectionChanged(int index) override { selections.push_back(index); }
  // A refused press is not recorded, so pressed lists only those that went through.
  void buttonPressed(const char* name) override {
    if (refusal) throw plat::Exception(refusal);
    pressed.push_back(name);
  }
  void activate() override { activations++; }
  bool isReadOnly() override { return locked; }

  void add(const char* name, const char* letters) {
    names.push_back(name);
    entries.push_back(ktauth::Permissions(letters));
  }

  // load() reads names[i] for each entry, so names must never be shorter than entries; add()
  // extends both.
  std::vector<std::string> names;
  std::vector<ktauth::Permissions> entries;
  std::vector<int> selections;
  std::vector<std::string> pressed;
  std::string written;
  // Tells a save that wrote the same text again from no save at all.
  int saves = 0;
  int activations = 0;
  bool locked = false;
  const char* refusal = nullptr;  // save and the buttons throw this

private:
  sui::PermissionsSchemeEditor* editor_;
};

class EditorTest : public SystemLetters {
protected:
  // The panel is made after the base is set up and, in TearDown, destroyed before the base is torn
  // down, so it lives wholly within what the base prepares.
  void SetUp() override {
    SystemLetters::SetUp();
    freshPanel();
  }
  void TearDown() override {
    unregistered_.reset();
    panel.reset();
    SystemLetters::TearDown();
  }
  // A new panel and a new scheme for it; the scheme of the old panel goes with it.
  void freshPanel() {
    unregistered_.reset();
    panel.reset(new EditorPanel);
    unregistered_.reset(new ListScheme(panel.get()));
    scheme = unregistered_.get();
  }
  // The fixture owns the scheme until the editor takes it here.
  void load() {
    // A second load() finds unregistered_ empty and only sets the scheme again. The plain pointer
    // in scheme stays usable after the release, as long as the panel that took the scheme lives.
    if (unregistered_) panel->registerScheme("list", unregistered_.release());
    panel->setScheme(scheme);
  }
  FakeList* list() { return static_cast<FakeList*>(panel->list()); }
  FakeChoice* choice() { return static_cast<FakeChoice*>(panel->choice()); }
  FakeCheck* box(char letter, bool deny) {
    // The letter names the row and the rest the box in it: 's' with deny set gives "s.deny.check".
    char path[] = {letter, '.', 0};
    std::string p = std::string(path) + (deny ? "deny.check" : "allow.check");
    return static_cast<FakeCheck*>(panel->permcustom()->find(p.c_str()));
  }
  // Disabled and Locked are separate flags, so a locked control can still count as enabled here.
  bool enabled(mui::MuElement* e) { return !(e->getStateFlags() & mui::MuElement::Disabled); }
  bool locked(mui::MuElement* e) { return (e->getStateFlags() & mui::MuElement::Locked) != 0; }
  // The letters whose allow box is ticked, in registry order.
  std::string allowTicked() {
    std::string out;
    for (char c : registeredLetters())
      if (box(c, false)->getValue()) out += c;
    return out;
  }
  std::string rowOrder() {
    std::string out;
    for (int i = 0; i < panel->permcustom()->getChildCount(); i++) {
      const char* name = panel->permcustom()->getChild(i)->getName();
      // Only children with a one-character name are letter rows; unnamed ones and longer names are
      // passed over.
      if (name && strlen(name) == 1) out += name;
    }
    return out;
  }

  // Declared before panel, so it is built first and destroyed last. The casts in list(), choice()
  // and box() count on the controls being its fakes.
  mui::fake::FakeToolkit toolkit;
  std::unique_ptr<EditorPanel> panel;
  ListScheme* scheme = nullptr;

private:
  std::unique_ptr<ListScheme> unregistered_;
};

}  // namespace

TEST_F(EditorTest, OneRowPerLetterWithQueryLastAndNothingSelectedLocksTheControls) {
  std::string letters = registeredLetters();
  // The expected order is the registry's with 'q' taken out of its place and put at the end.
  std::string expected;
  for (char c : letters)
    if (c != 'q') expected += c;
  EXPECT_EQ(expected + "q", rowOrder());

  scheme->add("alice", "d");
  load();
  EXPECT_EQ(1, list()->getRowCount());
  // Column 1 holds the entry's name; column 0 holds the "user" given to insertEntry().
  EXPECT_STREQ("alice", list()->getCell(0, 1));
  EXPECT_STREQ("user", list()->getCell(0, 0));
  EXPECT_EQ(-1, panel->getSelectedIndex());
  EXPECT_FALSE(enabled(choice()));
  EXPECT_EQ(5, choice()->getItemCount()) << "No access is offered with nothing selected";
  for (char c : letters) EXPECT_FALSE(enabled(box(c, false))) << c;
  EXPECT_FALSE(panel->customHelp()->isShown());
}

TEST_F(EditorTest, SelectingAnEntryShowsItsPresetAndBoxes) {
  const struct {
    const char* letters;
    int item;
    const char* ticked;  // allow boxes, registry order; null: the letters of the set
    bool boxesEnabled;
  } cases[] = {
      {"d", PermissionPresets::Normal, nullptr, false},
      {"v", PermissionPresets::ViewOnly, nullptr, false},
      {"f", PermissionPresets::Administrative, nullptr, false},
      {"ls", PermissionPresets::Custom, "sl", true},  // the letters of v spelled out
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letters);
    // Each case needs its own panel and scheme, so that the list has one row and saves starts at
    // 0.
    freshPanel();
    scheme->add("alice", c.letters);
    load();
    list()->userSelect(0);
    EXPECT_EQ(0, panel->getSelectedIndex());
    // getSelected() answers with the preset's id, while userPick() takes a position in the items
    // offered.
    EXPECT_EQ(c.item, choice()->getSelected());
    EXPECT_TRUE(enabled(choice()));
    std::string expected;
    ktauth::Permissions set(c.letters);
    // Built in registry order, as allowTicked() does, so the order in which the case writes its
    // letters does not matter.
    for (char l : registeredLetters())
      if (set.isAllowed(l)) expected += l;
    EXPECT_EQ(expected, allowTicked());
    for (char l : registeredLetters()) {
      EXPECT_EQ(c.boxesEnabled, enabled(box(l, false))) << l;
      EXPECT_FALSE(box(l, true)->getValue()) << l;
    }
    EXPECT_EQ(c.boxesEnabled, panel->customHelp()->isShown());
    EXPECT_EQ(0, scheme->saves) << "selecting writes nothing";
  }
}

TEST_F(EditorTest, PresetsAndBoxesWriteTheSetAtOnce) {
  scheme->add("alice", "d");
  load();
  list()->userSelect(0);
  // Entries are offered no "No access": the items start with view-only.
  auto pickItem = [&](int id) { choice()->userPick(id - PermissionPresets::ViewOnly); };
  // Custom has id 4 and view-only id 1, so this picks position 3.
  pickItem(PermissionPresets::Custom);
  EXPECT_EQ("chklprstwz", scheme->written) << "custom writes the canonical letters";
  EXPECT_TRUE(enabled(box('s', false)));
  EXPECT_TRUE(panel->customHelp()->isShown());

  box('q', true)->userClick();
  EXPECT_EQ("chklprstwz!q", scheme->written);
  // The second click takes the denial out again and leaves 'q' neither allowed nor denied.
  box('q', true)->userClick();
  EXPECT_EQ("chklprstwz", scheme->written);

  box('s', true)->userClick();  // deny a letter that was allowed
  EXPECT_FALSE(box('s', false)->getValue());
  EXPECT_TRUE(box('s', true)->getValue());
  box('s', false)->userClick();  // allowing it again unticks deny
  EXPECT_TRUE(box('s', false)->getValue());
  EXPECT_FALSE(box('s', true)->getValue());
  EXPECT_EQ("chklprstwz", scheme->written);

  pickItem(PermissionPresets::ViewOnly);
  EXPECT_EQ("v", scheme->written);
  EXPECT_FALSE(enabled(box('s', false)));
}

TEST_F(EditorTest, ALockedSchemeShowsItsEntriesButChangesNothing) {
  scheme->add("alice", "d");
  scheme->locked = true;
  load();
  list()->userSelect(0);
  EXPECT_TRUE(locked(choice()));
  // Position 2 is Administrative, which differs from the entry's "d", so a lock that did not hold
  // would show in the letters and in saves.
  choice()->userPick(2);
  box('s', false)->userClick();
  EXPECT_EQ(0, scheme->saves);
  EXPECT_STREQ("d", scheme->entries[0].toString());
}

TEST_F(EditorTest, RemovingTheFirstEntryClearsTheSelectionAndTheControls) {
  scheme->add("alice", "f");
  scheme->add("bob", "d");
  load();
  list()->userSelect(0);
  // The scheme drops its set before the editor drops the row, so that index 0 means bob on both
  // sides when the editor calls back. The selection must not pass to bob, although he now has the
  // index that was selected.
  scheme->entries.erase(scheme->entries.begin());
  panel->removeEntry(0);
  EXPECT_EQ(1, list()->getRowCount());
  EXPECT_EQ(-1, panel->getSelectedIndex());
  EXPECT_FALSE(enabled(choice()));
  EXPECT_EQ(-1, scheme->selections.back());
}

TEST_F(EditorTest, SchemeButtonsRowsAndDoubleClicksReachTheScheme) {
  scheme->add("alice", "d");
  load();
  panel->addButton("add", "Other label", nullptr);
  mui::MuElement* add = panel->split()->find("buttons.add");
  ASSERT_NE(nullptr, add);
  EXPECT_STREQ("&Add...", add->getLabel()) << "the first button of a name stays";
  // Two buttons are the "add" and "remove" of the scheme's load(); the repeated "add" brought no
  // third.
  EXPECT_EQ(2, static_cast<mui::MuContainer*>(panel->split()->find("buttons"))->getChildCount());
  add->doAction("click", nullptr);
  ASSERT_EQ(1u, scheme->pressed.size());
  EXPECT_EQ("add", scheme->pressed[0]);

  list()->userSelect(0);
  // A double click reaches the editor as a notification from the list, so the test sends that
  // itself.
  list()->notifyObservers(list(), mui::MuObserver::DoubleClicked);
  EXPECT_EQ(1, scheme->activations);
}

TEST_F(EditorTest, AMessageAboutTheValueShowsInTheInformationFrame) {
  load();
  mui::MuElement* info = panel->layout->find("info");
  ASSERT_NE(nullptr, info);
  EXPECT_FALSE(info->isShown());
  panel->setInfoMessage(sui::PermissionsSchemeEditor::InfoError, "Invalid permissions string: <x>");
  EXPECT_TRUE(info->isShown());
  // The text is shown as markup, so the angle brackets of the message must arrive escaped to be
  // seen as typed.
  plat::DString d = info->find("split.textLayout.text")->describe();
  EXPECT_NE(nullptr, strstr(d.c_str(), "Invalid permissions string: &lt;x&gt;")) << d.c_str();
  panel->setInfoMessage(sui::PermissionsSchemeEditor::InfoNone, nullptr);
  EXPECT_FALSE(info->isShown());
}

// What the scheme cannot write is undone and said, never thrown to the
// control's action bridge.
TEST_F(EditorTest, AChangeTheSchemeCannotWriteIsUndoneAndShown) {
  scheme->add("alice", "d");
  load();
  list()->userSelect(0);
  mui::MuElement* info = panel->layout->find("info");
  // Describes the text element anew at each call, so it gives the message of that moment.
  auto shown = [&] {
    plat::DString d = info->find("split.textLayout.text")->describe();
    return std::string(d.c_str());
  };
  // Set only after loading and selecting, so that the first thing refused is the edit below.
  scheme->refusal = "The list cannot be written.";
  choice()->userPick(PermissionPresets::Custom - PermissionPresets::ViewOnly);
  // Custom would have turned the set into "chklprstwz" in memory before save() threw, so the old
  // letters must be put back, and the choice and boxes with them.
  EXPECT_STREQ("d", scheme->entries[0].toString()) << "the edit is undone";
  EXPECT_EQ(PermissionPresets::Normal, choice()->getSelected());
  EXPECT_FALSE(enabled(box('s', false)));
  EXPECT_TRUE(info->isShown());
  EXPECT_NE(std::string::npos, shown().find("The list cannot be written.")) << shown();
  // A refusal is reported by the result here too, not by an exception.
  EXPECT_FALSE(panel->saveScheme());

  panel->split()->find("buttons.remove")->doAction("click", nullptr);
  EXPECT_TRUE(scheme->pressed.empty());
  EXPECT_TRUE(info->isShown());

  scheme->refusal = nullptr;
  // View-only is the first item offered, so the position comes to 0.
  choice()->userPick(PermissionPresets::ViewOnly - PermissionPresets::ViewOnly);
  EXPECT_EQ("v", scheme->written);
  EXPECT_FALSE(info->isShown()) << "a change that is saved takes the message away";
}

// An edit that leaves nothing allowed and nothing denied writes "0": an
// empty letters field may mean "d" to the scheme that reads it.
TEST_F(EditorTest, AnEntryEditedToNothingIsWrittenAsZero) {
  scheme->add("alice", "s");
  load();
  list()->userSelect(0);
  // 's' is the only letter allowed, so unticking it empties the set.
  box('s', false)->userClick();
  EXPECT_EQ("0", scheme->written);
  EXPECT_TRUE(scheme->entries[0].isEmpty());
  // An empty set still shows as Custom, because "No access" is not offered for an entry.
  EXPECT_EQ(PermissionPresets::Custom, choice()->getSelected());
  box('q', true)->userClick();
  // The "0" stands only for a set with nothing in it: a single denial is written without it.
  EXPECT_EQ("!q", scheme->written);
  box('q', true)->userClick();
  EXPECT_EQ("0", scheme->written);
  box('s', false)->userClick();
  EXPECT_EQ("s", scheme->written);
}

// The room kept for the hidden custom help is the help's height at the width the
// panel has when it is laid out, also after the window changed width: the list above
// keeps its height when the help appears.
TEST_F(EditorTest, TheListKeepsItsHeightWhenTheHelpAppearsAfterAResize) {
  const int kHelpTextWidth = 900, kLineHeight = 10;
  // Text 900 wide cannot stay on one line once the window is 400 wide, so the help's height
  // depends on the width.
  mui::fake::peerOf(panel->customHelp())->setWrappingText(kHelpTextWidth, kLineHeight);
  // The split takes the spare height, so a wrong reserve for the help would show in the height of
  // the list.
  panel->layout->setChildLayout(panel->split(), mui::MuLayout::Stretch, 1);
  scheme->add("alice", "ls");  // custom letters
  panel->dialog->layout();
  load();
  int wideHelp = panel->customHelp()->getPreferredHeight(panel->permcustom()->getSize().x);
  panel->dialog->setSize(rfb::Point(400, 800));
  int narrowHelp = panel->customHelp()->getPreferredHeight(panel->permcustom()->getSize().x);
  ASSERT_GT(narrowHelp, wideHelp) << "the help wraps to more lines when narrower";
  // Taken after the resize but before the selection, while the help is still hidden and only its
  // room is kept.
  int listHeight = panel->list()->getSize().y;
  list()->userSelect(0);
  ASSERT_TRUE(panel->customHelp()->isShown());
  // Room measured at the first width would be only wideHelp high, and the list would shrink by the
  // difference when the help appears.
  EXPECT_EQ(narrowHelp, panel->customHelp()->getSize().y);
  EXPECT_EQ(listHeight, panel->list()->getSize().y);
}
