/*
 * Asks for a user or group name and keeps the answer for the caller to read. Edits switch the OK
 * button and clear an old error; OK runs the scheme's name check, and a refusal is shown in the
 * dialog while it stays open. Only a passed check or Cancel closes it, after which isAccepted
 * tells the two apart.
 */
#include "smisc/SystemAuthAddDlg.h"

#include "smisc/smiscTranslations.h"

#include "loc/Localize.h"
#include "mui/InfoFrame.h"
#include "mui/MuButton.h"
#include "mui/MuChoice.h"
#include "mui/MuDialog.h"
#include "mui/MuEdit.h"
#include "mui/MuFrame.h"
#include "mui/MuLayout.h"
#include "plat/Exception.h"
#include "smisc/PermissionsSchemeSystemAuth.h"

static smisc::TranslationsInit translationsInit;

namespace smisc {

namespace {
const char* tr(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }
}  // namespace

// The dialog is created first because the layout, fields and buttons are built on it; as the first
// member it is also destroyed last.
SystemAuthAddDlg::SystemAuthAddDlg(mui::MuDialog* parent)
    : dialog_(
          createDialog("systemauthadd", tr("smisc_permissionssystemauth_dialog_title"), parent)),
      layout_(mui::MuLayout::create(dialog_.get(), nullptr, mui::MuLayout::Vertical)),
      type_(
          mui::MuChoice::create(layout_, "type", tr("smisc_permissionssystemauth_dialog_type"), 0)),
      name_(mui::MuEdit::create(layout_, "name", tr("smisc_permissionssystemauth_dialog_name"), 0,
                                0)),
      info_(new mui::InfoFrame(layout_, "info", nullptr, mui::MuFrame::Bordered)),
      buttons_(dialog_.get(), mui::MuButtonBar::Ok | mui::MuButtonBar::Cancel, true),
      accepted_(false) {
  dialog_->addObserver(this, true);
  type_->addItem(User, tr("smisc_permissionssystemauth_dialog_type_user"));
  type_->addItem(Group, tr("smisc_permissionssystemauth_dialog_type_group"));
  type_->select(User);
  alignLabels(type_, name_);
  // The name starts empty, so OK stays off until valueChanged sees text.
  buttons_.getButton(mui::MuButtonBar::Ok, nullptr)->setEnabled(false);
}

SystemAuthAddDlg::~SystemAuthAddDlg() { dialog_->addObserver(this, false); }

void SystemAuthAddDlg::show() {
  name_->setFocus();
  dialog_->layout();
  dialog_->setShown(true);
}

const char* SystemAuthAddDlg::typedName() { return name_->getText(); }

bool SystemAuthAddDlg::isGroup() { return type_->getSelected() == Group; }

void SystemAuthAddDlg::clicked(mui::MuElement* source) {
  unsigned id = buttons_.buttonId(source);
  if (id != mui::MuButtonBar::Ok && id != mui::MuButtonBar::Cancel) return;
  if (id == mui::MuButtonBar::Ok) {
    try {
      // Checked before closing; on an exception accepted_ remains false and the typed text stays
      // for correction.
      PermissionsSchemeSystemAuth::checkTypedName(typedName(), isGroup());
    } catch (plat::Exception& e) {
      showError(*info_, e.str());
      name_->setFocus();
      // Refitted: the error line makes the dialog taller.
      dialog_->relayout();
      return;
    }
  }
  // Set before close(), so isAccepted() is already right for code that runs during the close.
  accepted_ = id == mui::MuButtonBar::Ok;
  dialog_->close();
}

void SystemAuthAddDlg::valueChanged(mui::MuElement* source) {
  const char* text = name_->getText();
  buttons_.getButton(mui::MuButtonBar::Ok, nullptr)->setEnabled(text && *text);
  // The error was about the former name and kind, so a change of either one makes it stale.
  if (source != name_ && source != type_) return;
  info_->setMessage(0, nullptr, nullptr);
  dialog_->relayout();
}

}  // namespace smisc
