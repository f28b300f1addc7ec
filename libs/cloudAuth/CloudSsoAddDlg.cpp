/*
 * Runs the dialog that collects a group UUID and a display name. The constructor builds and
 * observes it, show() puts it up, and the user's edits and clicks come back through valueChanged
 * and clicked. OK closes it only once validate() has passed the texts. The texts are read from the
 * edit fields themselves, so the object must outlive the closing for its owner to fetch them.
 */
#include "cloudAuth/CloudSsoAddDlg.h"

#include "cloudAuth/cloudAuthTranslations.h"

#include "cloudAuth/PermissionsSchemeCloudSso.h"
#include "loc/Localize.h"
#include "mui/MuButton.h"
#include "mui/MuDialog.h"
#include "mui/MuEdit.h"
#include "mui/MuFrame.h"
#include "mui/MuLayout.h"
#include "plat/Exception.h"

static cloudAuth::TranslationsInit translationsInit;

namespace cloudAuth {

namespace {
const char* tr(const char* key) { return loc::translate(key, __FILE__, __LINE__, false); }
// Eighths of a millimetre: wide enough that a whole UUID shows in its field.
const int kDialogWidth = 900;
}  // namespace

CloudSsoAddDlg::CloudSsoAddDlg(mui::MuDialog* parent)
    : dialog_(
          createDialog("cloudssoadd", tr("cloudauth_cloudsso_dialog_title"), parent, kDialogWidth)),
      layout_(mui::MuLayout::create(dialog_.get(), nullptr, mui::MuLayout::Vertical)),
      groupUuid_(mui::MuEdit::create(layout_, "groupuuid",
                                     tr("cloudauth_cloudsso_dialog_groupuuid"), 0, 0)),
      displayName_(mui::MuEdit::create(layout_, "displayname",
                                       tr("cloudauth_cloudsso_dialog_displayname"), 0, 0)),
      info_(layout_, "info", nullptr, mui::MuFrame::Bordered),
      buttons_(dialog_.get(), mui::MuButtonBar::Ok | mui::MuButtonBar::Cancel, true),
      ok_(buttons_.getButton(mui::MuButtonBar::Ok, nullptr)),
      accepted_(false) {
  dialog_->addObserver(this, true);
  alignLabels(groupUuid_, displayName_);
  ok_->setEnabled(false);
}

// Unregistered while the members still live: dialog_ is destroyed only after this body.
CloudSsoAddDlg::~CloudSsoAddDlg() { dialog_->addObserver(this, false); }

void CloudSsoAddDlg::show() {
  groupUuid_->setFocus();
  dialog_->layout();
  dialog_->setShown(true);
}

const char* CloudSsoAddDlg::groupUuid() { return groupUuid_->getText(); }

const char* CloudSsoAddDlg::displayName() { return displayName_->getText(); }

bool CloudSsoAddDlg::validate() {
  const char* uuid = groupUuid();
  try {
    PermissionsSchemeCloudSso::checkGroup(uuid, displayName());
    return true;
  } catch (plat::Exception& e) {
    showError(info_, e.str());
    // The field to mend: the name once the UUID is right.
    if (uuid && *uuid && PermissionsSchemeCloudSso::isGroupUuid(uuid))
      displayName_->setFocus();
    else
      groupUuid_->setFocus();
    // Refitted: the error line makes the dialog taller.
    dialog_->relayout();
    return false;
  }
}

void CloudSsoAddDlg::clicked(mui::MuElement* source) {
  unsigned id = buttons_.buttonId(source);
  if (id != mui::MuButtonBar::Ok && id != mui::MuButtonBar::Cancel) return;
  if (id == mui::MuButtonBar::Ok && !validate()) return;
  // Cancel gets here without the check, so a wrong text never keeps the user in the dialog.
  accepted_ = id == mui::MuButtonBar::Ok;
  dialog_->close();
}

void CloudSsoAddDlg::valueChanged(mui::MuElement* source) {
  if (source != groupUuid_ && source != displayName_) return;
  // The error line spoke of the old text; relayout below fits the dialog again without it.
  info_.setMessage(0, nullptr, nullptr);
  const char* text = groupUuid();
  // Only emptiness counts here: "abc" enables OK and is refused by validate() on the click.
  ok_->setEnabled(text && *text);
  dialog_->relayout();
}

}  // namespace cloudAuth
