// Element tree: bubbling notifications and their re-entrancy, paths, enabling, styles, children.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/mui/FakePlatform.h"
#include "mui/MuContainer.h"
#include "mui/MuDialog.h"
#include "mui/MuLayout.h"
#include "mui/MuSpacer.h"
#include "plat/Exception.h"

using namespace mui;
using fake::EventLog;
using fake::peerOf;

namespace {

// Runs an action from inside its notification, then records the call.
class Hook : public MuObserver {
public:
  // Keeps both pointers without copying. Hooks on different elements share one list, which is how
  // the tests see the order of calls across the tree.
  explicit Hook(std::vector<std::string>* calls, const char* name) : calls_(calls), name_(name) {}
  // Overrides the general entry point and not the handlers for single events, so it sees every
  // event whatever its number.
  void notify(MuElement* source, int event) override {
    // Recorded before the action runs, so a hook whose action throws or deletes the tree still
    // appears in the list.
    calls_->push_back(name_);
    if (action) action(source, event);
  }
  // Optional: an empty function is skipped, and the hook then only records.
  std::function<void(MuElement*, int)> action;

private:
  std::vector<std::string>* calls_;
  const char* name_;
};

class ElementTree : public ::testing::Test {
protected:
  fake::FakeToolkit toolkit;
  // Some tests reset this in the middle of a notification, so it can be null by the time the
  // fixture is torn down.
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
};

TEST_F(ElementTree, EventsBubbleFromTheSourceThroughEveryAncestor) {
  MuLayout* outer = MuLayout::create(dialog.get(), "outer", MuLayout::Vertical);
  // Has no name, which keeps it out of paths but not out of the bubbling.
  MuLayout* inner = MuLayout::create(outer, nullptr, MuLayout::Horizontal);
  MuElement* button = fake::leaf(inner, "ok");
  std::vector<std::string> calls;
  Hook onButton(&calls, "button"), onInner(&calls, "inner"), onOuter(&calls, "outer"),
      onDialog(&calls, "dialog");
  MuElement* seen = nullptr;
  onDialog.action = [&](MuElement* source, int) { seen = source; };
  button->addObserver(&onButton, true);
  inner->addObserver(&onInner, true);
  outer->addObserver(&onOuter, true);
  dialog->addObserver(&onDialog, true);

  button->notifyObservers(button, MuObserver::Clicked);
  EXPECT_EQ((std::vector<std::string>{"button", "inner", "outer", "dialog"}), calls);
  // The source stays the button at every level; an ancestor does not put itself in its place.
  EXPECT_EQ(button, seen);
}

TEST_F(ElementTree, AnObserverDeletingTheDialogEndsThePass) {
  MuLayout* layout = MuLayout::create(dialog.get(), "layout", MuLayout::Vertical);
  MuElement* button = fake::leaf(layout, "ok");
  std::vector<std::string> calls;
  Hook deleter(&calls, "deleter"), later(&calls, "later"), onLayout(&calls, "layout"),
      onDialog(&calls, "dialog");
  // Frees the button, the layout and the dialog while the button's pass is still running, so the
  // pass must find out before it reads another observer or climbs to a parent.
  deleter.action = [&](MuElement*, int) { dialog.reset(); };
  button->addObserver(&deleter, true);
  // The hooks cover each place the pass could wrongly go on: a later observer of the same element,
  // the parent, and the root.
  button->addObserver(&later, true);
  layout->addObserver(&onLayout, true);
  dialog->addObserver(&onDialog, true);

  // Under the sanitizer build any touch of the freed tree fails here.
  button->notifyObservers(button, MuObserver::Clicked);
  EXPECT_EQ(std::vector<std::string>{"deleter"}, calls);
  EXPECT_FALSE(dialog);
}

TEST_F(ElementTree, AParentObserverDeletingTheTreeStopsTheChildsPassToo) {
  MuElement* button = fake::leaf(dialog.get(), "ok");
  std::vector<std::string> calls;
  Hook onButton(&calls, "button"), deleter(&calls, "deleter"), after(&calls, "after");
  // Here the deletion happens one level up. Both the dialog's pass and the button's pass beneath
  // it on the stack have to stop, since both elements are gone.
  deleter.action = [&](MuElement*, int) { dialog.reset(); };
  button->addObserver(&onButton, true);
  dialog->addObserver(&deleter, true);
  dialog->addObserver(&after, true);
  button->notifyObservers(button, MuObserver::Clicked);
  EXPECT_EQ((std::vector<std::string>{"button", "deleter"}), calls);
}

TEST_F(ElementTree, RemovedObserversAreSkippedInEveryRunningPass) {
  struct Case {
    const char* what;
    bool nested;  // B is removed from inside a second event sent during the first
  } cases[] = {{"same pass", false}, {"nested pass", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MuElement* e = fake::leaf(dialog.get(), "e");
    std::vector<std::string> calls;
    Hook a(&calls, "a"), b(&calls, "b");
    // Lets the second event be sent only once. Without it, a would answer its own event with
    // another one without end.
    bool sentInner = false;
    a.action = [&](MuElement* source, int) {
      if (c.nested && !sentInner) {
        sentInner = true;
        source->notifyObservers(source, MuObserver::ValueChanged);  // a is called again here
        return;
      }
      // In the nested row this runs in the inner call of a. The inner pass must then skip b, and
      // so must the outer one, which resumes after a returns with b still ahead of it.
      source->addObserver(&b, false);
    };
    e->addObserver(&a, true);
    e->addObserver(&b, true);
    e->notifyObservers(e, MuObserver::Clicked);
    // b is never called: removed from the inner pass and from the outer one it hides.
    EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "b"));
    // Takes the element out while both hooks are still alive, and gives the next row a fresh one.
    dialog->remove(e);
  }
}

TEST_F(ElementTree, ObserversAddedTwiceAreCalledTwiceAndRemovedAtOnce) {
  MuElement* e = fake::leaf(dialog.get(), "e");
  EventLog log;
  e->addObserver(&log, true);
  e->addObserver(&log, true);
  e->notifyObservers(e, MuObserver::Clicked);
  EXPECT_EQ(2, log.count(MuObserver::Clicked));
  // One removal drops both registrations: the next event leaves the count at 2, where a single
  // leftover would make it 3.
  e->addObserver(&log, false);
  e->notifyObservers(e, MuObserver::Clicked);
  EXPECT_EQ(2, log.count(MuObserver::Clicked));
}

TEST_F(ElementTree, AnObserverAddedDuringAPassIsCalledFromTheNextOne) {
  MuElement* e = fake::leaf(dialog.get(), "e");
  std::vector<std::string> calls;
  Hook adder(&calls, "adder"), added(&calls, "added");
  adder.action = [&](MuElement* source, int) {
    // The call has already been recorded, so the size is 1 only during the first pass. Without the
    // test, the second pass would register the hook again.
    if (calls.size() == 1) source->addObserver(&added, true);
  };
  e->addObserver(&adder, true);
  e->notifyObservers(e, MuObserver::Clicked);
  EXPECT_EQ(std::vector<std::string>{"adder"}, calls);
  e->notifyObservers(e, MuObserver::Clicked);
  // The first pass gives one "adder". The second gives "adder" and then "added", since new
  // observers go to the end.
  EXPECT_EQ((std::vector<std::string>{"adder", "adder", "added"}), calls);
}

TEST_F(ElementTree, AnObserversExceptionPassesAndLeavesNoRunningPassBehind) {
  MuElement* e = fake::leaf(dialog.get(), "e");
  std::vector<std::string> calls;
  Hook thrower(&calls, "thrower"), later(&calls, "later"), onDialog(&calls, "dialog");
  thrower.action = [](MuElement*, int) { throw plat::Exception("observer failed"); };
  e->addObserver(&thrower, true);
  e->addObserver(&later, true);
  dialog->addObserver(&onDialog, true);
  // The exception ends the whole notification: neither the next observer nor the dialog hears of
  // the event.
  EXPECT_THROW(e->notifyObservers(e, MuObserver::Clicked), plat::Exception);
  EXPECT_EQ(std::vector<std::string>{"thrower"}, calls);
  // Removing walks the running passes: the dead one must be gone (checked by the sanitizer).
  e->addObserver(&thrower, false);
  calls.clear();
  e->notifyObservers(e, MuObserver::Clicked);
  // The element still works after the exception, and the event bubbles to the dialog as usual.
  EXPECT_EQ((std::vector<std::string>{"later", "dialog"}), calls);
}

TEST_F(ElementTree, DefaultDispatchNamesTheRootDialog) {
  // Overrides the separate handlers and leaves notify alone, so it tests how the default notify
  // sorts events to them.
  struct Recorder : MuObserver {
    std::vector<std::string> calls;
    MuDialog* dialog = nullptr;
    void clicked(MuElement*) override { calls.push_back("clicked"); }
    void valueChanged(MuElement*) override { calls.push_back("valueChanged"); }
    void dialogClosed(MuDialog* d) override { calls.push_back("closed"), dialog = d; }
    void dialogLaidOut(MuDialog* d) override { calls.push_back("laidOut"), dialog = d; }
  } r;
  MuLayout* layout = MuLayout::create(dialog.get(), "l", MuLayout::Vertical);
  MuElement* e = fake::leaf(layout, "e");
  e->addObserver(&r, true);
  // Sends every number from 0 to 8. Only four have a handler recorded here, and the rest must pass
  // without effect. The expected order of calls is therefore the numeric order of those events.
  for (int event = 0; event <= 8; event++) e->notifyObservers(e, event);
  EXPECT_EQ((std::vector<std::string>{"valueChanged", "clicked", "closed", "laidOut"}), r.calls);
  // The observer sits on a leaf two levels down, yet the handler receives the root dialog and not
  // the element that sent the event.
  EXPECT_EQ(dialog.get(), r.dialog);
}

// The root's name never appears and unnamed levels are left out, so "deep" has a path of one part
// although it lies two levels down. An unnamed leaf gets its parent's path.
TEST_F(ElementTree, PathsNameTheNamedLevelsBelowTheRootAndAreFoundAgain) {
  MuLayout* buttons = MuLayout::create(dialog.get(), "buttons", MuLayout::Vertical);
  MuLayout* layout = MuLayout::create(buttons, "layout", MuLayout::Horizontal);
  MuElement* ok = fake::leaf(layout, "ok");
  MuLayout* unnamed = MuLayout::create(dialog.get(), nullptr, MuLayout::Vertical);
  MuElement* deep = fake::leaf(unnamed, "deep");
  MuElement* anonymous = fake::leaf(layout, nullptr);

  struct Case {
    MuElement* element;
    const char* path;  // null: no path
  } cases[] = {
      {dialog.get(), nullptr}, {buttons, "buttons"}, {ok, "buttons.layout.ok"},
      {unnamed, nullptr},      {deep, "deep"},       {anonymous, "buttons.layout"},
  };
  for (const Case& c : cases) {
    plat::String path;
    path.adopt(c.element->getPath());
    SCOPED_TRACE(c.path ? c.path : "(null)");
    // EXPECT_STREQ takes two null pointers as equal and null as different from "", so the rows
    // without a path need no special case.
    EXPECT_STREQ(c.path, path.c_str());
    // The unnamed leaf is left out because its path, "buttons.layout", is the layout's own and
    // could not lead back to the leaf.
    if (c.path && c.element != anonymous) {
      EXPECT_EQ(c.element, dialog->find(path.c_str()));
    }
  }
  // No path means the element itself.
  EXPECT_EQ(dialog.get(), dialog->find(nullptr));
  // A named level cannot be skipped: ok lies below "layout", so "buttons.ok" matches nothing. The
  // next path fails because it goes on below a leaf.
  EXPECT_EQ(nullptr, dialog->find("buttons.ok"));
  EXPECT_EQ(nullptr, dialog->find("buttons.layout.ok.more"));
  EXPECT_EQ(nullptr, dialog->find("nothing"));
}

TEST_F(ElementTree, AnElementWithoutPeerAnswersNothing) {
  // Has neither parent nor peer. The setters must do nothing and the getters must answer false,
  // zero or null, without a crash.
  MuElement bare(nullptr, "bare", nullptr);
  bare.setShown(true);
  bare.setSize(rfb::Point(5, 5));
  EXPECT_FALSE(bare.isShown());
  EXPECT_FALSE(bare.hasFocus());
  EXPECT_EQ(rfb::Point(0, 0), bare.getSize());
  EXPECT_EQ(0, bare.getPreferredWidth(10));
  EXPECT_EQ(0, bare.getPreferredHeight(10));
  EXPECT_EQ(nullptr, bare.findFocused());
}

TEST_F(ElementTree, ThePeerIsEnabledExactlyWhenNeitherDisabledNorLocked) {
  struct Step {
    const char* op;  // "enable", "disable", "lock", "unlock"
    bool peerEnabled;
  } steps[] = {{"lock", false}, {"enable", false}, {"unlock", true}, {"disable", false},
               {"lock", false}, {"unlock", false}, {"enable", true}};
  MuElement* e = fake::leaf(dialog.get(), "e");
  // The steps build on one another, because the element remembers both flags. "enable" while
  // locked changes nothing for the peer, and "unlock" then enables it. Later "unlock" leaves it
  // off, since "disable" still holds until the last step.
  for (const Step& s : steps) {
    std::string op = s.op;
    if (op == "enable" || op == "disable")
      e->setEnabled(op == "enable");
    else
      e->setLocked(op == "lock");
    SCOPED_TRACE(op);
    EXPECT_EQ(s.peerEnabled, peerOf(e)->enabled());
  }
}

TEST_F(ElementTree, AContainerIsLockedByItsOwnFlagOrAShownLockedChild) {
  MuLayout* layout = MuLayout::create(dialog.get(), "l", MuLayout::Vertical);
  MuElement* child = fake::leaf(layout, "c");
  EXPECT_FALSE(layout->isLocked());
  child->setLocked(true);
  EXPECT_TRUE(layout->isLocked());
  // The lock is seen through more than one level: the dialog counts as locked because its layout
  // does.
  EXPECT_TRUE(dialog->isLocked());
  // Hiding the child keeps its lock flag but stops it from counting for the parent.
  child->setShown(false);
  EXPECT_FALSE(layout->isLocked());
  // With its only locked child hidden, the answer can come from the layout's own flag alone.
  layout->setLocked(true);
  EXPECT_TRUE(layout->isLocked());
}

TEST_F(ElementTree, ChildIndexesCountFromTheEndWhenNegative) {
  MuLayout* layout = MuLayout::create(dialog.get(), "l", MuLayout::Vertical);
  MuElement* a = fake::leaf(layout, "a");
  MuElement* b = fake::leaf(layout, "b");
  MuElement* c = fake::leaf(layout, "c");
  struct Case {
    int index;
    MuElement* expected;
  } cases[] = {{0, a}, {2, c}, {-1, c}, {-3, a}, {3, nullptr}, {-4, nullptr}};
  // With three children, -1 is index 2 and -3 is index 0. Numbers beyond either end, 3 and -4,
  // give null and do not wrap round.
  for (const Case& k : cases) EXPECT_EQ(k.expected, layout->getChild(k.index)) << k.index;
  (void)b;
}

TEST_F(ElementTree, TheSingleChildContainerHoldsOneChildAndDeletesTheOneItReplaces) {
  // Inherits the constructors, so the container can be made directly, without a factory. It is
  // then added to the dialog by hand.
  struct Single : MuContainerSingle {
    using MuContainerSingle::MuContainerSingle;
  };
  Single* single = new Single(dialog.get(), "single");
  dialog->addChild(single);
  MuElement* first = fake::leaf(single, "first");
  EXPECT_EQ(first, single->getChild(0));
  EXPECT_EQ(first, single->getChild(-1));
  EXPECT_EQ(nullptr, single->getChild(1));
  // From here on `first` dangles and may not be used, which is why the lookup below goes by name.
  MuElement* second = fake::leaf(single, "second");  // deletes first (checked by the sanitizer)
  EXPECT_EQ(1, single->getChildCount());
  EXPECT_EQ(second, dialog->find("single.second"));
  EXPECT_EQ(nullptr, dialog->find("single.first"));
  single->remove(second);
  EXPECT_EQ(0, single->getChildCount());
  // Neither the dialog nor null is the held child, and each fails a different check. Both run in a
  // child process.
  EXPECT_DEATH(single->remove(dialog.get()), "element == child.get\\(\\)");
  EXPECT_DEATH(single->remove(nullptr), "Assertion 'element' failed");
}

TEST_F(ElementTree, StylesComeFromTheNearestAncestorAndChangesReachEveryChildFirst) {
  MuLayout* layout = MuLayout::create(dialog.get(), "l", MuLayout::Vertical);
  MuElement* e = fake::leaf(layout, "e");
  // Compares addresses: without a style of its own, the leaf uses the dialog's very record and not
  // a copy.
  EXPECT_EQ(&dialog->style(), &e->effectiveStyle());
  layout->setColor("helpText");
  EXPECT_STREQ("helpText", e->effectiveStyle().color.c_str());
  // The leaf and the layout are each told exactly once about the one change.
  EXPECT_EQ(1, peerOf(e)->styleChanges());
  EXPECT_EQ(1, peerOf(layout)->styleChanges());
  layout->setColor("helpText");  // same name: stored once, but told again
  EXPECT_EQ(2, peerOf(e)->styleChanges());
  // The first own setting gives the leaf its own record, so it stops following the layout. The
  // layout's colour is not carried over, only the size is set.
  e->setTextSize(90);
  EXPECT_EQ(90, e->effectiveStyle().size);
  EXPECT_TRUE(e->effectiveStyle().color.isNull());  // its own record starts at the defaults
  // Null clears the setting and does not store an empty name.
  layout->setBackground(nullptr);
  EXPECT_TRUE(layout->style().background.isNull());
  MuElement orphan(nullptr, "orphan", nullptr);
  // With no style of its own and no parent to ask, the lookup has nowhere to go and fails its
  // check.
  EXPECT_DEATH(orphan.effectiveStyle(), "Assertion 'parent' failed");
}

TEST_F(ElementTree, AbsolutePositionsAddUpToTheRoot) {
  MuLayout* layout = MuLayout::create(dialog.get(), "l", MuLayout::Vertical);
  MuElement* e = fake::leaf(layout, "e");
  dialog->setPosition(rfb::Point(100, 50));
  layout->setPosition(rfb::Point(16, 20));
  e->setPosition(rfb::Point(3, 4));
  // The sums are 3 + 16 + 100 = 119 and 4 + 20 + 50 = 74: each position is relative to the parent,
  // and the dialog's own position counts too.
  EXPECT_EQ(rfb::Point(119, 74), e->getAbsolutePosition());
  MuElement orphan(nullptr, "orphan", nullptr);
  EXPECT_DEATH(orphan.getAbsolutePosition(), "Assertion 'parent' failed");
}

TEST_F(ElementTree, FocusIsReportedToTheDialogAndFoundThroughContainers) {
  MuLayout* layout = MuLayout::create(dialog.get(), "l", MuLayout::Vertical);
  MuElement* a = fake::leaf(layout, "a");
  MuElement* b = fake::leaf(layout, "b");
  // The leaf's direct parent is the layout, so the report has to reach the dialog at the root.
  b->setFocus();
  auto* fd = static_cast<fake::FakeDialog*>(dialog.get());
  // Exactly one report is expected, naming the leaf and not the layout around it.
  EXPECT_EQ(std::vector<MuElement*>{b}, fd->focusChanges());
  // The search goes down from the dialog through the layout to the leaf that has the focus.
  EXPECT_EQ(b, dialog->findFocused());
  (void)a;
}

}  // namespace
