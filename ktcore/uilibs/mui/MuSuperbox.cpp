/*
 * Common logic of a text field that owns a drop-down dialog. The constructor builds the dialog
 * under a name derived from the element's path, and showPopup() places it under the field each
 * time it opens. Keys enter through handleKey(), which asks the owner's callback first and
 * otherwise closes the popup on Tab, Return or Escape. doAction() reaches the same text and key
 * paths by action name.
 */
#include "mui/MuSuperbox.h"

#include <cstring>

#include "mui/MuFactory.h"
#include "plat/Assert.h"
#include "plat/configFile.h"
#include "rfb/keysym.h"

namespace mui {

MuSuperbox::Factory muSuperboxFactory = nullptr;

static const unsigned kTab = 0xff09;
static const unsigned kReturn = 0xff0d;
static const unsigned kEscape = 0xff1b;

MuSuperbox* MuSuperbox::create(MuContainer* parent, const char* name, const char* label,
                               Callback* callback, int popupHeight) {
  return createChild(muSuperboxFactory, "muSuperboxFactory", parent, name, label, callback,
                     popupHeight);
}

char* MuSuperbox::popupId(const char* dialogName, const char* path) {
  // An unnamed element, or one without a named ancestor, has no path.
  plat::DString id("%s_%s_popup", dialogName ? dialogName : "", path ? path : "");
  // Dots become underscores in the whole name: dialog "main" with path "a.b" gives
  // "main_a_b_popup".
  for (char* c = id.buf; c && *c; c++)
    if (*c == '.') *c = '_';
  return id.takeBuf();
}

MuSuperbox::MuSuperbox(MuContainer* parent, const char* name, const char* label, Callback* callback,
                       int popupHeight)
    : MuElement(parent, name, label), callback_(callback) {
  PLAT_ASSERT(callback);
  MuElement* root = parent ? MuDialog::getDialog(parent) : nullptr;
  plat::String path, id;
  path.adopt(getPath());
  id.adopt(popupId(root ? root->getName() : nullptr, path.c_str()));
  // The width of 1 is provisional: showPopup() takes the width from the field and keeps only this
  // height.
  rfb::Point size(1, popupHeight);
  popup_.reset(MuDialog::create(id.c_str(), "", &size, MuDialog::ChildWindow,
                                dynamic_cast<MuDialog*>(root), nullptr));
  popup_->setMargin(0);
}

MuSuperbox::~MuSuperbox() {}

MuElement* MuSuperbox::findPart(const char* name) { return name ? nullptr : this; }

void MuSuperbox::showPopup(bool show) {
  if (!show) {
    popup_->setShown(false);
    return;
  }
  rfb::Point p = getAbsolutePosition();
  rfb::Rect r = getFieldRect();
  // An element at (100, 50) with a field from (80, 0) to (280, 24) puts the popup at (180, 74),
  // 200 wide.
  popup_->setPosition(rfb::Point(p.x + r.tl.x, p.y + r.br.y));
  popup_->setSize(rfb::Point(r.br.x - r.tl.x, popup_->getSize().y));
  popup_->setShown(true);
}

void MuSuperbox::setPlaceholder(const char*) {}

const char* MuSuperbox::typeName() { return "superbox"; }

plat::DString MuSuperbox::describe() {
  plat::DString d = MuElement::describe();
  d.appendf("element Superbox\nvalue %s\npopup-dialogid %s\n",
            plat::escapeConfigValue(getText() ? getText() : "").c_str(), popup_->getName());
  return d;
}

bool MuSuperbox::doAction(const char* action, const char* arg) {
  if (getStateFlags() & (Disabled | Locked)) return false;
  if (!action) return false;
  if (strcmp(action, "settext") == 0 && arg) {
    setText(arg);
    // setText() sends no event, so observers are told here.
    notifyObservers(this, ValueChanged);
    return true;
  }
  if (strcmp(action, "pressenter") == 0) return handleKey(int(kReturn));
  return false;
}

bool MuSuperbox::handleKey(int keysym) {
  // Converted first, so the callback and the comparisons below see the same key value.
  unsigned key = rfb::canonicalKeysym(unsigned(keysym));
  if (callback_->keyPressed(this, int(key))) return true;
  if (key != kTab && key != kReturn && key != kEscape) return false;
  bool shown = popup_->isShown();
  popup_->setShown(false);
  // Tab and Return close the popup but stay unconsumed, so the caller can still act on them.
  // Escape is consumed only if it closed an open popup, which is why the state is read before
  // hiding; a second Escape returns false.
  return key == kEscape && shown;
}

}  // namespace mui
