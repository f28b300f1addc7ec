// Button bar: the order of the row, Return and Escape, custom buttons, paths, lookups,
// translated labels and a bar that outlives its dialog.
#include <gtest/gtest.h>

#include <string>

#include "testing/mui/FakePlatform.h"
#include "loc/LocaleSetter.h"
#include "mui/MuButton.h"
#include "mui/MuButtonBar.h"
#include "mui/MuDialog.h"
#include "mui/MuLayout.h"
#include "mui/MuSpacer.h"

using namespace mui;
using fake::peerOf;

namespace {

// Most tests put a bar into the fixture's dialog and compare its row as a string. The spacers have
// no names, so telling the stretch from a fixed gap takes a fixed order of calls: sizeButtons, a
// relayout of the dialog, stretchOf, then names. The toolkit is declared before the dialog because
// members are made in that order and the constructor already needs it to make the dialog.
class ButtonBar : public ::testing::Test {
protected:
  ButtonBar() : dialog(fake::FakeToolkit::dialog("dlg", 600, 300)) {}

  // The row from left to right: element names, "~" for the stretch spacer, "|" for others.
  static std::string names(MuButtonBar& bar, MuElement* stretch) {
    std::string s;
    MuLayout* layout = bar.layout();
    for (int i = 0; i < layout->getChildCount(); i++) {
      MuElement* e = layout->getChild(i);
      if (!s.empty()) s += " ";
      // The name is looked at first, so only nameless elements are compared with the stretch; a
      // nameless custom button would show as "|" too.
      s += e->getName() ? e->getName() : e == stretch ? "~" : "|";
    }
    return s;
  }
  // The stretch spacer is the one spacer that takes free space: the widest after layout.
  static MuElement* stretchOf(MuButtonBar& bar) {
    // Needs a finished layout, as it goes by width. Of equally wide spacers the first wins, and a
    // row of named elements alone gives null.
    MuLayout* layout = bar.layout();
    MuElement* widest = nullptr;
    for (int i = 0; i < layout->getChildCount(); i++) {
      MuElement* e = layout->getChild(i);
      if (e->getName()) continue;
      if (!widest || e->getSize().x > widest->getSize().x) widest = e;
    }
    return widest;
  }
  // Gives the buttons a known width that leaves the stretch plenty of room: even three buttons of
  // 80 take only 240 of the dialog's 600. Elements without a fake peer are passed over.
  static void sizeButtons(MuButtonBar& bar, int width) {
    MuLayout* layout = bar.layout();
    for (int i = 0; i < layout->getChildCount(); i++)
      if (fake::FakePeer* p = peerOf(layout->getChild(i))) p->setPreferredSize(width, 20);
  }

  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog;
};

TEST_F(ButtonBar, StandardButtonsStandInTheirFixedOrderAndAnswerReturnAndEscape) {
  struct Case {
    unsigned buttons;
    const char* row;
    const char* onReturn;  // null: nothing
    const char* onEscape;
  };
  // The row does not follow the order in which the bits are written: Ok | Cancel puts cancel to
  // the left of ok. Return goes to the main button and not to the rightmost, as save before open
  // shows. Without a No or Cancel button Escape stays unassigned.
  const Case cases[] = {
      {MuButtonBar::Ok | MuButtonBar::Cancel, "~ | cancel ok", "ok", "cancel"},
      {MuButtonBar::Yes | MuButtonBar::No, "~ no yes", "yes", "no"},
      {MuButtonBar::Back | MuButtonBar::Next | MuButtonBar::Cancel, "~ back next | cancel", "next",
       "cancel"},
      {MuButtonBar::Ok, "~ ok", "ok", nullptr},
      {MuButtonBar::Open | MuButtonBar::Save | MuButtonBar::Apply, "~ apply save open", "save",
       nullptr},
      {MuButtonBar::Continue | MuButtonBar::No | MuButtonBar::Cancel, "~ | cancel no continue",
       "continue", "cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // A new dialog for each case, so that no Return or Escape button is left from the last one.
    // The previous bar is gone by then, having ended with its round.
    dialog = fake::FakeToolkit::dialog("dlg", 600, 300);
    MuButtonBar bar(dialog.get(), c.buttons, true);
    sizeButtons(bar, 80);
    dialog->relayout();
    EXPECT_EQ(c.row, names(bar, stretchOf(bar)));
    MuElement* def = dialog->getButton(MuDialog::Return);
    MuElement* esc = dialog->getButton(MuDialog::Escape);
    EXPECT_EQ(c.onReturn ? std::string(c.onReturn) : "", def ? def->getName() : "");
    EXPECT_EQ(c.onEscape ? std::string(c.onEscape) : "", esc ? esc->getName() : "");

    fake::EventLog log;
    dialog->addObserver(&log, true);
    // 0xff0d and 0xff1b are the X11 keysyms of Return and Escape. handleKey must report the key as
    // unhandled when no button is set for it.
    EXPECT_EQ(c.onReturn != nullptr, dialog->handleKey(0xff0d));
    EXPECT_EQ(c.onEscape != nullptr, dialog->handleKey(0xff1b));
    // An ASSERT, because the first entry is read next. Return is pressed first, so its click is
    // entry 0.
    ASSERT_EQ(size_t((c.onReturn ? 1 : 0) + (c.onEscape ? 1 : 0)), log.entries().size());
    if (c.onReturn) {
      EXPECT_EQ(def, log.entries()[0].source);
    }
    // The log is destroyed before the bar, whose destructor still works on the dialog, so it must
    // be taken off here.
    dialog->addObserver(&log, false);
  }
}

TEST_F(ButtonBar, TheButtonsStandRightAlignedWithTheGapBeforeCancel) {
  MuButtonBar bar(dialog.get(), MuButtonBar::Ok | MuButtonBar::Cancel, true);
  sizeButtons(bar, 80);
  dialog->relayout();
  MuElement* ok = bar.getButton(MuButtonBar::Ok, nullptr);
  MuElement* cancel = bar.getButton(MuButtonBar::Cancel, nullptr);
  MuLayout* layout = bar.layout();
  int right = layout->getSize().x;
  EXPECT_EQ(right, ok->getPosition().x + ok->getSize().x);
  int spacing = layout->getSpacing();
  // Between cancel and ok there is only the layout's normal spacing; the extra gap lies to the
  // left of cancel.
  EXPECT_EQ(ok->getPosition().x, cancel->getPosition().x + 80 + spacing);
  // The bar is the dialog's bottom panel.
  MuElement* frame = dialog->find("buttons");
  ASSERT_NE(nullptr, frame);
  // 300 is the dialog's height, so the panel ends exactly at its lower edge.
  EXPECT_EQ(300, frame->getPosition().y + frame->getSize().y);
}

TEST_F(ButtonBar, CustomButtonsStandLeftInReverseOrderOfAdding) {
  MuButtonBar bar(dialog.get(), MuButtonBar::Ok, true);
  MuButton* a = bar.addButton(MuButtonBar::Custom, "a", "A");
  MuButton* b = bar.addButton(MuButtonBar::Custom, "b", "B");
  // Nothing has been laid out yet, so stretchOf cannot tell the spacer by its width; it is taken
  // by its place, after b and a.
  EXPECT_EQ("b a ~ ok", names(bar, bar.layout()->getChild(2)));
  EXPECT_EQ(a, bar.getButton(MuButtonBar::Custom, "a"));
  EXPECT_EQ(b, bar.getButton(MuButtonBar::Custom, "b"));
  // A null name matches only a nameless custom button, and there is none so far.
  EXPECT_EQ(nullptr, bar.getButton(MuButtonBar::Custom, nullptr));
  EXPECT_EQ(MuButtonBar::Custom, bar.buttonId(a));

  // Not a single known bit.
  for (unsigned bit : {0u, 3u, 1024u}) EXPECT_EQ(nullptr, bar.addButton(bit, "x", "X"));

  // A nameless custom button can be chosen for Return; a named one cannot.
  const unsigned customOnly[] = {MuButtonBar::Custom, 0};
  // The bar has made ok the Return button. Clearing it first makes the null below show that the
  // named buttons were not chosen.
  dialog->setButton(MuDialog::Return, nullptr);
  bar.chooseDialogButton(MuDialog::Return, customOnly);
  EXPECT_EQ(nullptr, dialog->getButton(MuDialog::Return));
  MuButton* plain = bar.addButton(MuButtonBar::Custom, nullptr, "Plain");
  bar.chooseDialogButton(MuDialog::Return, customOnly);
  EXPECT_EQ(plain, dialog->getButton(MuDialog::Return));

  // Rebuilding the row removes the custom buttons and releases the dialog's buttons.
  bar.setButtons(MuButtonBar::Yes, false);
  // The second argument is false here, so yes does not become the Return button and the reference
  // to the old one must simply be gone.
  EXPECT_EQ(nullptr, dialog->getButton(MuDialog::Return));
  EXPECT_EQ(nullptr, bar.getButton(MuButtonBar::Custom, "a"));
  // The stretch and yes: the old ok was removed along with the custom buttons.
  EXPECT_EQ(2, bar.layout()->getChildCount());
}

TEST_F(ButtonBar, ButtonsAreFoundByPathAndTellTheirBit) {
  // Must come before the bar, as the labels are translated when the buttons are made.
  loc::LocaleSetter english("en");
  MuButtonBar bar(dialog.get(), MuButtonBar::Ok | MuButtonBar::Cancel, true);
  MuElement* ok = dialog->find("buttons.layout.ok");
  ASSERT_NE(nullptr, ok);
  EXPECT_EQ(MuButtonBar::Ok, bar.buttonId(ok));
  EXPECT_EQ(MuButtonBar::Cancel, bar.buttonId(dialog->find("buttons.layout.cancel")));
  EXPECT_STREQ("OK", ok->getLabel());

  MuLayout* other = MuLayout::create(dialog.get(), "main", MuLayout::Vertical);
  // Has the same name as the bar's ok button but another parent, so a bar that went by names alone
  // would take it for its own.
  MuElement* stranger = fake::leaf(other, "ok", 10, 10);
  EXPECT_EQ(0u, bar.buttonId(stranger));
  EXPECT_EQ(0u, bar.buttonId(nullptr));

  // In a nested container the bar is a layout named "buttons" there.
  MuButtonBar nested(other, MuButtonBar::Save, false);
  EXPECT_NE(nullptr, dialog->find("main.buttons.save"));
  EXPECT_EQ(MuButtonBar::Save, nested.buttonId(dialog->find("main.buttons.save")));

  // Disabling reaches only this bar's buttons; the nested bar in the same dialog stays enabled.
  bar.setEnabled(false);
  EXPECT_FALSE(peerOf(ok)->enabled());
  EXPECT_TRUE(peerOf(dialog->find("main.buttons.save"))->enabled());
}

TEST_F(ButtonBar, LabelsAreTranslatedWhenTheButtonIsMade) {
  std::unique_ptr<MuButtonBar> bar;
  {
    loc::LocaleSetter german("de");
    bar.reset(new MuButtonBar(dialog.get(), MuButtonBar::Cancel, false));
    EXPECT_STREQ("Abbrechen", bar->getButton(MuButtonBar::Cancel, nullptr)->getLabel());
  }
  // The German locale has ended with the block, yet the label stays as it was made.
  EXPECT_STREQ("Abbrechen", bar->getButton(MuButtonBar::Cancel, nullptr)->getLabel());
}

TEST_F(ButtonBar, DestroyingTheBarTakesItsButtonsAndTheDialogsReferencesAway) {
  // On the heap, so that the bar can end while the dialog lives on and can be asked what is left.
  auto* bar = new MuButtonBar(dialog.get(), MuButtonBar::Ok | MuButtonBar::Cancel, true);
  EXPECT_NE(nullptr, dialog->getButton(MuDialog::Return));
  delete bar;
  EXPECT_EQ(nullptr, dialog->getButton(MuDialog::Return));
  EXPECT_EQ(nullptr, dialog->getButton(MuDialog::Escape));
  EXPECT_EQ(nullptr, dialog->find("buttons"));
  // The panel frame itself must go too, not just the buttons in it.
  EXPECT_EQ(0, dialog->getChildCount());
}

TEST_F(ButtonBar, ABarThatOutlivesItsDialogTouchesNothing) {
  // Under the address sanitizer a touch of the deleted dialog or buttons fails here.
  MuButtonBar bar(dialog.get(), MuButtonBar::Ok | MuButtonBar::Cancel, true);
  // Covers the second way a bar is built, as a layout in a container instead of the dialog's
  // bottom panel.
  MuButtonBar nested(MuLayout::create(dialog.get(), "main", MuLayout::Vertical), MuButtonBar::Yes,
                     true);
  // From here on both bars have lost their elements. Lookups must give null or 0, changes must do
  // nothing, and the two destructors at the end of the test run without a dialog as well.
  dialog.reset();
  EXPECT_EQ(nullptr, bar.getButton(MuButtonBar::Ok, nullptr));
  EXPECT_EQ(nullptr, bar.addButton(MuButtonBar::Ok, nullptr, nullptr));
  bar.setButtons(MuButtonBar::Yes, true);
  bar.setEnabled(false);
  EXPECT_EQ(0u, nested.buttonId(nullptr));
}

}  // namespace
