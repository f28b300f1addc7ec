/*
 * Builds a row from a bit mask: a stretch spacer first, which pushes the rest to the right, then
 * Back and Next, a gap, and the other buttons. The map from button to bit is what lookups,
 * enabling and the choice of Return and Escape buttons work on. The elements belong to the
 * parent's tree, so the stretch spacer's destructor reports when that tree goes first. A null
 * layout_ then marks the bar as dead, and its methods do nothing.
 */
#include "mui/MuButtonBar.h"

#include <cstring>

#include "loc/Localize.h"
#include "mui/MuButton.h"
#include "mui/MuDialog.h"
#include "mui/MuFrame.h"
#include "mui/MuLayout.h"
#include "mui/MuSpacer.h"
#include "mui/Mui.h"
#include "plat/Assert.h"
#include "ui/uiTranslations.h"

namespace mui {

namespace {

// The bar's labels come from the shell's catalogue.
ui::TranslationsInit uiTranslationsInit;

struct StandardButton {
  unsigned bit;
  const char* name;
  const char* labelKey;
};

// Found by bit; the place in the row comes from kBeforeGap and kAfterGap, not from the order here.
const StandardButton kStandard[] = {
    {MuButtonBar::Ok, "ok", "ui_button_ok"},
    {MuButtonBar::Cancel, "cancel", "ui_button_cancel"},
    {MuButtonBar::Apply, "apply", "ui_button_apply"},
    {MuButtonBar::Yes, "yes", "ui_button_yes"},
    {MuButtonBar::No, "no", "ui_button_no"},
    {MuButtonBar::Back, "back", "ui_button_back"},
    {MuButtonBar::Next, "next", "ui_button_next"},
    {MuButtonBar::Continue, "continue", "ui_button_continue"},
    {MuButtonBar::Save, "save", "ui_button_save"},
    {MuButtonBar::Open, "open", "ui_button_open"},
};

const unsigned kBeforeGap[] = {MuButtonBar::Back, MuButtonBar::Next};
const unsigned kAfterGap[] = {MuButtonBar::Apply, MuButtonBar::Cancel,  MuButtonBar::No,
                              MuButtonBar::Save,  MuButtonBar::Open,    MuButtonBar::Ok,
                              MuButtonBar::Yes,   MuButtonBar::Continue};
// The first of these present in the bar answers Return. The closing 0 ends the loop in
// chooseDialogButton.
const unsigned kDefaultOrder[] = {MuButtonBar::Ok,
                                  MuButtonBar::Yes,
                                  MuButtonBar::Continue,
                                  MuButtonBar::Next,
                                  MuButtonBar::Save,
                                  MuButtonBar::Open,
                                  0};
const unsigned kCancelOrder[] = {MuButtonBar::Cancel, MuButtonBar::No, 0};

// Matches one exact bit: Ok | Cancel is 3, which equals no entry and gives null.
const StandardButton* standard(unsigned bit) {
  for (const StandardButton& b : kStandard)
    if (b.bit == bit) return &b;
  return nullptr;
}

bool sameName(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return strcmp(a, b) == 0;
}

}  // namespace

class MuButtonBar::Stretch : public MuSpacer {
public:
  Stretch(MuContainer* parent, MuButtonBar* bar) : MuSpacer(parent, 0, 0), bar_(bar) {}
  ~Stretch() override {
    if (bar_) bar_->elementsGone();
  }
  void detach() { bar_ = nullptr; }

private:
  MuButtonBar* bar_;
};

// Only forgets the pointers, as the tree is deleting the elements itself. Clearing the map leaves
// loops such as those in getButton and setEnabled nothing to visit.
void MuButtonBar::elementsGone() {
  frame_ = nullptr;
  layout_ = nullptr;
  stretch_ = nullptr;
  insertionPoint_ = nullptr;
  gap_ = nullptr;
  buttons_.clear();
}

MuButtonBar::MuButtonBar(MuContainer* parent, unsigned buttons, bool setDefaults)
    : parent_(parent),
      frame_(nullptr),
      layout_(nullptr),
      stretch_(nullptr),
      insertionPoint_(nullptr),
      gap_(nullptr) {
  // A custom button needs a name and label, which a mask cannot carry; addButton takes them.
  PLAT_ASSERT(!(buttons & Custom));
  // A parent that has no parent must be a MuDialog, because the cast below is unchecked.
  if (!parent->getParent()) {
    frame_ = MuFrame::create(parent, "buttons", nullptr, MuFrame::Footer);
    static_cast<MuDialog*>(parent)->setPanelKind(frame_, MuDialog::Bottom);
    layout_ = MuLayout::create(frame_, "layout", MuLayout::Horizontal);
  } else {
    layout_ = MuLayout::create(parent, "buttons", MuLayout::Horizontal);
  }
  setButtons(buttons, setDefaults);
}

MuButtonBar::~MuButtonBar() {
  if (!layout_) return;
  releaseDialogButtons();
  // Without this the spacer's destructor would call back into the bar while it is being torn down.
  stretch_->detach();
  if (frame_)
    parent_->removeChild(frame_);
  else
    layout_->getParent()->removeChild(layout_);
}

// Replaces the whole row, custom buttons included. For example, Back | Next | Cancel gives
// stretch, Back, Next, gap, Cancel, while Ok | Cancel gives stretch, gap, Cancel, Ok.
void MuButtonBar::setButtons(unsigned buttons, bool setDefaults) {
  if (!layout_) return;
  // Must come before the removal, or the dialog would keep pointers to buttons that have left the
  // row.
  releaseDialogButtons();
  for (auto& b : buttons_) layout_->removeChild(b.first);
  buttons_.clear();
  resetStretch();
  for (unsigned bit : kBeforeGap)
    if (buttons & bit) addButton(bit, nullptr, nullptr);
  // The old gap stands ahead of the buttons just added, so it is dropped and made anew behind
  // them.
  if (gap_) {
    layout_->removeChild(gap_);
    gap_ = nullptr;
  }
  if (buttons & (Cancel | Back | Next)) {
    gap_ = MuSpacer::create(layout_, 0, 0);
    layout_->setChildLayout(gap_, MuLayout::Fixed, metrics[Mui::Spacing]);
  }
  for (unsigned bit : kAfterGap)
    if (buttons & bit) addButton(bit, nullptr, nullptr);
  if (setDefaults) setDefaultButtons();
}

void MuButtonBar::resetStretch() {
  if (!layout_) return;
  if (stretch_) {
    // Detached first: otherwise deleting the old spacer would run elementsGone and clear layout_,
    // which is still needed below.
    stretch_->detach();
    layout_->removeChild(stretch_);
  }
  stretch_ = new Stretch(layout_, this);
  layout_->addChild(stretch_);
  layout_->setChildLayout(stretch_, MuLayout::Stretch, 1);
  insertionPoint_ = stretch_;
}

MuButton* MuButtonBar::addButton(unsigned bit, const char* name, const char* label) {
  MuButton* button = nullptr;
  if (!layout_) return nullptr;
  if (bit == Custom) {
    button = MuButton::create(layout_, name, label, 0, 0, 1);
    // The button is placed relative to insertionPoint_ and then becomes that point for the next
    // custom button. resetStretch sets the point back to the spacer.
    layout_->moveChild(button, MuLayout::Before, insertionPoint_);
    insertionPoint_ = button;
  } else if (const StandardButton* b = standard(bit)) {
    button = MuButton::create(layout_, b->name,
                              loc::translate(b->labelKey, __FILE__, __LINE__, false), 0, 0, 1);
  } else {
    return nullptr;
  }
  buttons_[button] = bit;
  return button;
}

void MuButtonBar::setDefaultButtons() {
  chooseDialogButton(MuDialog::Return, kDefaultOrder);
  chooseDialogButton(MuDialog::Escape, kCancelOrder);
}

// The outer loop runs over bits, so the caller's order decides and not the map's pointer order. If
// none is present, the dialog keeps the button it had.
void MuButtonBar::chooseDialogButton(int which, const unsigned* bits) {
  if (!layout_) return;
  MuDialog* dialog = static_cast<MuDialog*>(MuDialog::getDialog(layout_));
  for (; *bits; bits++) {
    for (auto& b : buttons_) {
      if (b.second != *bits) continue;
      const char* name = b.first->getName();
      // The bit alone cannot tell custom buttons apart, so named ones are passed over.
      if (*bits == Custom && name && *name) continue;
      dialog->setButton(which, b.first);
      return;
    }
  }
}

// 0 means that the element is not one of the bar's buttons. All custom buttons share one bit and
// must be told apart by pointer or name.
unsigned MuButtonBar::buttonId(MuElement* element) const {
  if (!element || !layout_ || element->getParent() != layout_) return 0;
  for (auto& b : buttons_)
    if (b.first == element) return b.second;
  return 0;
}

MuButton* MuButtonBar::getButton(unsigned bit, const char* name) const {
  for (auto& b : buttons_) {
    if (b.second != bit) continue;
    if (bit == Custom && !sameName(b.first->getName(), name)) continue;
    return b.first;
  }
  return nullptr;
}

void MuButtonBar::setEnabled(bool enabled) {
  for (auto& b : buttons_) b.first->setEnabled(enabled);
}

void MuButtonBar::releaseDialogButtons() {
  if (!layout_) return;
  MuElement* root = MuDialog::getDialog(layout_);
  // Only a parentless element of type "dialog" may be cast; any other root has no Return or Escape
  // button to release.
  if (root->getParent() || strcmp(root->typeName(), "dialog") != 0) return;
  MuDialog* dialog = static_cast<MuDialog*>(root);
  // Relies on Return and Escape being neighbouring values, Return the lower.
  for (int which = MuDialog::Return; which <= MuDialog::Escape; which++) {
    MuElement* button = dialog->getButton(which);
    // A button that someone else set for the key is left alone.
    for (auto& b : buttons_)
      if (b.first == button) dialog->setButton(which, nullptr);
  }
}

}  // namespace mui
